#pragma once

#include "editor/document.h"
#include "editor/recovery.h"
#include "windows/questionarea.h"

#include <QMainWindow>
#include <QPointer>
#include <QProcess>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;

class QTemporaryDir;
class QTimer;

namespace editor {

// The teacher's editor: the ten questions as a list, the five texts and the
// answer of the chosen one with their limits, what the quiz will show of it
// (drawn by the test window's own question area), and the file commands.
class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    EditorWindow();
    ~EditorWindow() override;

    // Opens a q.txt or a text form; false (with a message) when it cannot.
    bool openPath(const QString &path);
    // Offers the work an editor left unsaved when it ended; true when taken.
    bool offerRecovery();

    Document &document() { return doc_; }
    int current() const { return current_; }
    void select(int n);
    QString filePath() const { return path_; }
    // The quiz is running on the edited questions in this folder; empty when not.
    QString testFolder() const;
    QProcess *testProcess() const { return test_; }

    // How long edits wait before the recovery copy is written.
    static constexpr int kRecoveryDelayMs = 1000;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    QWidget *buildEditor();
    QWidget *buildPreview();

    void newFile();
    void open();
    // Opens path without asking about unsaved changes: the caller has asked.
    bool loadPath(const QString &path);
    // The bytes of the file at path; nothing (with a message) when it is no
    // regular file, cannot be read or is far larger than any question file.
    std::optional<QByteArray> readOrSay(const QString &path);
    bool save();
    bool saveAs();
    bool writeTo(const QString &path);
    void importText();
    void exportText();
    void runTest();
    void endTest();
    // Unsaved changes: Сохранить / Не сохранять / Отмена; false for Отмена.
    bool maybeSave();

    void onChanged(int n);
    void showQuestion();
    void refreshItem(int n);
    void refreshTitle();
    void refreshNotes();
    void addRecent(const QString &path);
    void fillRecent();
    std::optional<QByteArray> bytesOrSay(const QString &what);

    Document doc_;
    Recovery recovery_;
    QTimer *recoveryTimer_;
    QString path_;        // the q.txt being edited; empty for a new set
    QString shownName_;   // what the title calls it
    QList<qfile::Finding> notes_;  // problems of the file as it was opened or saved
    int current_ = 0;
    bool showing_ = false;
    std::array<std::array<bool, kTexts>, kQuestions> cut_{};

    QListWidget *list_;
    std::array<QLineEdit *, kTexts> edits_{};
    std::array<QLabel *, kTexts> limits_{};
    std::array<QLabel *, kTexts> fits_{};
    QComboBox *answer_;
    QLabel *heading_;
    QPlainTextEdit *notesBox_;
    QWidget *stage_;
    windows::QuestionArea preview_;

    QMenu *recentMenu_;
    QAction *runTestAction_;
    QPointer<QProcess> test_;
    std::unique_ptr<QTemporaryDir> testDir_;
};

}  // namespace editor
