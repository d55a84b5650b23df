// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document.h"
#include "editor/fieldtrouble.h"
#include "editor/filesession.h"
#include "forms/questionarea.h"

#include <QDateTime>
#include <QMainWindow>

#include <array>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QProcess;
class QPushButton;
class QTimer;

namespace editor {

class QuestionList;
class QuizRun;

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
    // It is restored under its own file's name: here when this window is
    // blank or holds that file unchanged, otherwise in a new window.
    bool offerRecovery();
    // Offers the copy of a file's old bytes left by a write in place that
    // did not finish; true when taken. It is restored under its file's name
    // as offerRecovery restores, and the file is not written.
    bool offerBackup();
    // Takes the file named at start before the window shows, so that its
    // first paint shows the file, when that needs no word with the teacher
    // (it can be read, and no other editor has it open); start() then says
    // the rest.
    void prepare(const QString &path);
    // What the program does at its start: opens path (when given, or left
    // by prepare), then offers what an editor left unsaved and what a write
    // left unfinished.
    void start(const QString &path = {});

    Document &document() { return doc_; }
    int current() const { return current_; }
    void select(int n);
    QString filePath() const { return session_.path(); }
    // The file being edited, as it stands on disk.
    FileSession &session() { return session_; }
    // The quiz is running on the edited questions in this folder; empty when not.
    QString testFolder() const;
    QProcess *testProcess() const;

    // How long edits wait before the recovery copy is written.
    static constexpr int kRecoveryDelayMs = 1000;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    QWidget *buildEditor();
    QWidget *buildPreview();

    // What the window shows of the file after the session's file changed
    // (new, open, import, save).
    void fileChanged();
    // What the title and the dialogs call the file: «q.txt — 8А».
    QString shownName() const;

    void newFile();
    void open();
    // Opens path without asking about unsaved changes: the caller has asked.
    bool loadPath(const QString &path);
    // The rest of loadPath, on a file read.
    bool take(const Opened &opened);
    // Puts a file read (and marked, when it is a q.txt) into the window.
    void putOpened(const Opened &opened);
    // True when the file could be read; otherwise says why.
    bool readOrSay(const Opened &opened);
    // A text form taken in spite of its problems: says in the status bar,
    // and to a screen reader, how many questions have one.
    void sayProblems(const Opened &opened);
    bool save();
    bool saveAs();
    // Saves to path, asking for one when it is empty.
    bool saveTo(QString path);
    // The file was changed on disk since it was opened or saved: asks first.
    bool mayOverwrite(const QString &path);
    // Another file is there under the name chosen: asks first, naming its folder.
    bool mayReplace(const QString &path);
    void importText();
    void exportText();
    void runTest();
    // The desktop menu's entry of a class for the open file's folder, made by
    // the question tool's own checks; the entries there are, to remove one.
    void makeClassEntry();
    void showClassEntries();
    // Unsaved changes: Сохранить / Не сохранять / Отмена; false for Отмена.
    bool maybeSave();
    void writeRecovery();
    // Puts the copy's work into this window, on its file when that is there.
    void restore(const RecoveryOffer &offer);
    // The window a copy of file goes to: this one when it is blank or holds
    // that file unchanged, otherwise a new one.
    EditorWindow *windowFor(const QString &file);

    // Asks with buttons of our own words, in a box that names the file shown
    // (or about, the one being opened); returns the index of the one pressed,
    // the last when closed otherwise.
    int ask(int icon, const QString &text, const QString &detail, const QStringList &buttons,
            int defaultButton, const QString &about = {});
    void tell(const QString &text, const QString &detail = {}, const QString &about = {});

    void onChanged(int n, int field);
    // What a change leaves for after the next paint: the fit measured again,
    // the counts, notes and the list. Keys typed before it runs share it.
    void settleLater(int n, int field);
    void settle();
    void showQuestion();
    // The field's text, count and notes for the question shown.
    void refreshField(int f);
    void refreshText(int f);
    void refreshCount(int f);
    void refreshNote(int f);
    void describeField(int f);
    void refreshAnswer();
    void refreshTitle();
    void refreshNotes();
    void addRecent(const QString &path);
    // The recent files, those not yet written included.
    QStringList recentFiles() const;
    void writeRecent();
    void fillRecent();
    std::optional<QByteArray> bytesOrSay(const QString &what);

    Document doc_;
    QuestionList *questions_;
    FileSession session_;
    QTimer *recoveryTimer_;
    bool recoveryFailed_ = false;  // told in the status bar until a copy is written
    QuizRun *quiz_;

    int current_ = 0;
    bool painted_ = false;
    // Recent files that wait for the window's first paint to be written.
    std::optional<QStringList> unwrittenRecent_;
    // The file named at start, read by prepare; taken already when it
    // needed no word with the teacher.
    std::optional<Opened> startFile_;
    bool startFileTaken_ = false;
    // What the notes beside the fields of the shown question say.
    std::array<QString, kTexts> shownNotes_;
    // What each field of the shown question ran into when last told.
    std::array<FieldTrouble, kTexts> trouble_;
    // The texts changed since the last settle, as question * kTexts + field.
    QList<int> unsettled_;

    QListView *list_;
    std::array<QLineEdit *, kTexts> edits_{};
    std::array<QLabel *, kTexts> limits_{};
    std::array<QLabel *, kTexts> fits_{};
    // What stops a save, apart from the warnings, and the button that puts
    // the usual replacements in for the characters the test cannot show.
    std::array<QLabel *, kTexts> stops_{};
    std::array<QPushButton *, kTexts> replaces_{};
    QComboBox *answer_;
    QLabel *heading_;
    QPlainTextEdit *notesBox_;
    QWidget *stage_;
    windows::QuestionArea preview_;

    QMenu *recentMenu_;
    QAction *runTestAction_;
};

}  // namespace editor
