// SPDX-License-Identifier: MIT
// The teacher's editor as a teacher meets it: keys typed into its fields, the
// texts and marks it shows read back, its preview against the test window's
// own pixels, and the files it leaves behind.

#include "crashedwrite.h"
#include "faultywrite.h"
#include "qfixture.h"
#include "windowdriver.h"

#include "editor/classentrydialog.h"
#include "editor/editorwindow.h"
#include "editor/filesession.h"
#include "editor/questionset.h"
#include "editor/recovery.h"
#include "logic/letters.h"
#include "platform/toolkit/forms.h"
#include "authoring/classentry.h"
#include "forms/frmtest.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using driver::control;

namespace {

const QString kLong =
    u"Какая из перечисленных рек впадает в Каспийское море и является самой длинной рекой Европы?"_s;
const QString kLongVariant = u"Река Волга, текущая через всю Европейскую часть"_s;

fixture::Question question(const QString &tekst, const QStringList &variants, const QString &letter)
{
    return {tekst, variants, letter};
}

QByteArray tenOf(const fixture::Question &first)
{
    QList<fixture::Question> all = fixture::numbered(u"АБВГАБВГАБ"_s);
    all[0] = first;
    return fixture::file(all);
}

// Answers the modal dialogs that the next steps open, in order: each answer
// gets the dialog and returns nothing. What the dialogs said is kept.
class Dialogs : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    explicit Dialogs(QList<Answer> answers)
        : answers_(std::move(answers))
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == last_ || answers_.isEmpty())
                return;
            last_ = modal;
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                said << box->text() + u'\n' + box->informativeText();
            titles << modal->windowTitle();
            answers_.takeFirst()(modal);
        });
        timer_.start();
    }
    bool allAnswered() const { return answers_.isEmpty(); }

    QStringList said;
    QStringList titles;  // of every dialog answered

private:
    QList<Answer> answers_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

Dialogs::Answer press(const QString &button)
{
    return [button](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY2(box, "a message box was expected");
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
        QFAIL(qPrintable(u"no button «%1»"_s.arg(button)));
    };
}

// Return, as a teacher answers a question without reading it: the default button.
Dialogs::Answer pressReturn()
{
    return [](QWidget *w) {
        QVERIFY2(qobject_cast<QMessageBox *>(w), "a message box was expected");
        QTest::keyClick(w, Qt::Key_Return);
    };
}

Dialogs::Answer choose(const QString &path)
{
    return [path](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY2(dialog, "a file dialog was expected");
        // selectFile leaves the name field as it is while that field has the
        // keyboard, which a shown dialog may already have given it; the
        // dialog would then be accepted with no name and stay open.
        if (QWidget *focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    };
}

// The class entry's dialog answered: the class typed, the entry for this
// account alone, and «Сделать ярлык».
Dialogs::Answer makeEntry(const QString &className)
{
    return [className](QWidget *w) {
        auto *dialog = qobject_cast<editor::ClassEntryDialog *>(w);
        QVERIFY2(dialog, "the class entry's dialog was expected");
        dialog->findChild<QLineEdit *>(u"className"_s)->setText(className);
        dialog->findChild<QRadioButton *>(u"onlyMe"_s)->setChecked(true);
        QTest::keyClick(dialog->findChild<QLineEdit *>(u"className"_s), Qt::Key_Return);
    };
}

QAction *fileAction(QWidget *window, const QString &name)
{
    for (QAction *a : window->findChild<QMenu *>(u"file"_s)->actions())
        if (a->text().remove(u'&') == name)
            return a;
    qFatal("no action %s", qPrintable(name));
}

using fixture::readFile;

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

qsizetype recoveryCopies()
{
    return QDir(editor::Recovery::folder()).entryList({u"*.json"_s}, QDir::Files).size();
}

// The title as the window manager shows it.
QString shownTitle(const QWidget *w)
{
    return w->windowHandle()->title();
}

struct Editor
{
    editor::EditorWindow window;

    Editor()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, fixture::scaled(5000)));
        window.activateWindow();
    }
    QLineEdit *field(int f) { return control<QLineEdit>(&window, u"field%1"_s.arg(f)); }
    QString limit(int f) { return control<QLabel>(&window, u"limit%1"_s.arg(f))->text(); }
    QString fit(int f) { return control<QLabel>(&window, u"fit%1"_s.arg(f))->text(); }
    // The note of what stops a save, shown apart from the warnings; empty when hidden.
    QString stop(int f)
    {
        const auto *label = control<QLabel>(&window, u"stop%1"_s.arg(f));
        return label->isVisible() ? label->text() : QString();
    }
    QComboBox *answer() { return control<QComboBox>(&window, u"answer"_s); }
    QString listItem(int n, int role = Qt::DisplayRole)
    {
        const QAbstractItemModel *model = control<QListView>(&window, u"questions"_s)->model();
        return model->data(model->index(n, 0), role).toString();
    }
    QString notes() { return control<QPlainTextEdit>(&window, u"notes"_s)->toPlainText(); }

    // Each key as the teacher sees it: with what the window shows after it,
    // the notes it settles after the paint included.
    void typeInto(int f, const QString &text)
    {
        field(f)->setFocus();
        QTest::keyClick(field(f), Qt::Key_End);
        driver::type(field(f), text);
        QCoreApplication::processEvents();
    }
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A dialog just closed may leave no window active, and shortcuts need one.
        if (!window.isActiveWindow()) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window, fixture::scaled(5000)));
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key(key),
                        mods);
        QCoreApplication::processEvents();
    }
};

// The pixels of one control, cut from its whole window as the window draws it.
QImage controlPixels(QWidget *window, QWidget *control)
{
    const QImage all = window->grab().toImage();
    const qreal dpr = all.devicePixelRatio();
    const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    return all.copy(QRect((r.topLeft() * dpr), r.size() * dpr));
}

// Whether an image holds the error colour's pixels: red well above the rest.
bool hasErrorColour(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 110 && c.red() > 2 * c.green() + 20 && c.red() > 2 * c.blue() + 20)
                return true;
        }
    return false;
}

// The permission bits of a file or folder.
int modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool runs(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(fixture::scaled(20000)) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A small file system of its own (tmpfs) that a test can fill or make
// read-only, as a teacher's full or read-only disk. Mounting needs root,
// which the tests have in CI.
struct SmallDisk
{
    QTemporaryDir dir;
    bool mounted = false;

    explicit SmallDisk(int kib)
    {
        mounted = ::geteuid() == 0
            && runs(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1k,mode=0755"_s.arg(kib), u"tmpfs"_s,
                                 dir.path()});
    }
    ~SmallDisk()
    {
        if (mounted)
            runs(u"umount"_s, {u"-l"_s, dir.path()});
    }
    QString path() const { return dir.path(); }
    bool readOnly() { return runs(u"mount"_s, {u"-o"_s, u"remount,ro"_s, dir.path()}); }
    // Writes until not one byte more fits.
    void fill()
    {
        QFile filler(dir.filePath(u"filler"_s));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }
};

// Without root no file system can be mounted: skipped on a desk, a failure in CI.
#define REQUIRE_MOUNT(disk)                                                                         \
    do {                                                                                            \
        if (!(disk).mounted) {                                                                      \
            if (qEnvironmentVariableIsSet("CI"))                                                    \
                QFAIL("could not mount a tmpfs (the tests run as root in CI)");                     \
            QSKIP("mounting a tmpfs needs root");                                                   \
        }                                                                                           \
    } while (false)

// The editor windows shown besides the one a test made.
QList<editor::EditorWindow *> otherEditors(const editor::EditorWindow *made)
{
    QList<editor::EditorWindow *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<editor::EditorWindow *>(w); e && e != made && e->isVisible())
            found << e;
    return found;
}

// As an editor that had file open, changed set and died: its recovery copy
// stays. withBase false leaves a copy that does not say what the file held,
// as an older editor wrote them.
void leaveCopy(const QString &file, const editor::QuestionSet &set, bool withBase = true)
{
    const pid_t child = fork();
    if (child == 0) {
        if (withBase) {
            auto *session = new editor::FileSession;
            session->take(session->read(file));
            session->writeRecovery(set);
        } else {
            (new editor::Recovery)->write(set, file);
        }
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QCOMPARE(editor::Recovery::leftOver().size(), 1);
}

QString longTime(const QDateTime &when)
{
    return QLocale(QLocale::Russian).toString(when, u"d MMMM yyyy 'г. в' HH:mm:ss"_s);
}

QString openMarks()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/open"_s;
}

}  // namespace

class TestEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void previewIsTheTestWindow_data();
    void previewIsTheTestWindow();
    void limitsAsYouType_data();
    void limitsAsYouType();
    void replaceCharactersByButton_data();
    void replaceCharactersByButton();
    void stopsLookApartFromWarnings();
    void undoAndRedoByKeys();
    void tenQuestionsFromEmpty();
    void damagedFileOpensUnchanged_data();
    void damagedFileOpensUnchanged();
    void textFormInAndOut();
    void importWithProblemsOpensMarked_data();
    void importWithProblemsOpensMarked();
    void openedTextWithProblemsIsMarkedToo();
    void importRefusesWhatIsNoText_data();
    void importRefusesWhatIsNoText();
    void incompleteSetAsksFirst();
    void unsavedWorkAsks_data();
    void unsavedWorkAsks();
    void openingOverUnsavedWorkAsksOnce();
    void longProblemListFitsTheScreen();
    void recoveryAfterACrash();
    void recoveryOlderThanTheFile_data();
    void recoveryOlderThanTheFile();
    void startAfterAWriteInPlace_data();
    void startAfterAWriteInPlace();
    void restoreOnStartGoesToItsOwnFile_data();
    void restoreOnStartGoesToItsOwnFile();
    void quizInATemporaryFolder();
    void keyboardAndNames();
    void writeFailuresKeepTheFile_data();
    void writeFailuresKeepTheFile();
    void saveOutcomesAreWorded_data();
    void saveOutcomesAreWorded();
    void recoveryCopyIsPrivate();
    void secondEditorIsTold();
    void startKeepsOnlyItsOwnMark_data();
    void startKeepsOnlyItsOwnMark();
    void changedOnDiskAsks();
    void returnKeepsNewerWork_data();
    void returnKeepsNewerWork();
    void pastedLineBreakBecomesASpace();
    void emptyFieldsAreMarked();
    void screenReaderNames();
    void classEntryFromTheMenu();
    void classEntryChoices_data();
    void classEntryChoices();
    void saveAsOverAnotherClassFile();

private:
    QTemporaryDir home_;
};

void TestEditor::initTestCase()
{
    // The recovery copies and the recent files go to folders of this run.
    QVERIFY(home_.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(u"data"_s)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(u"config"_s)));
    QApplication::setOrganizationName(u"itogtest"_s);
    QApplication::setApplicationName(u"itogtest-editor"_s);
    QVERIFY(editor::Recovery::folder().startsWith(home_.path()));
    driver::quietRaiseNotes();
}

void TestEditor::cleanup()
{
    driver::closeAll();
    QDir(editor::Recovery::folder()).removeRecursively();
    for (const QString &copy : crash::backups())
        QDir(QFileInfo(copy).path()).removeRecursively();
}

void TestEditor::previewIsTheTestWindow_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("cut");  // the fields the quiz cuts off

    const QStringList shortOnes{u"Дунай"_s, u"Волга"_s, u"Днепр"_s, u"Урал"_s};
    QTest::newRow("short question")
        << tenOf(question(u"Какая река самая длинная в Европе?"_s, shortOnes, u"Б"_s)) << QList<int>{};
    QTest::newRow("long question") << tenOf(question(kLong, shortOnes, u"Б"_s)) << QList<int>{0};
    QTest::newRow("long variants Б and Г")
        << tenOf(question(u"Какая река?"_s, {u"Дунай"_s, kLongVariant, u"Днепр"_s, kLongVariant}, u"Б"_s))
        << QList<int>{2, 4};
    QTest::newRow("ampersands and padding")
        << tenOf(question(u"  Q & A  "_s, {u"&"_s, u"&&"_s, u" Днепр"_s, u""_s}, u"Г"_s)) << QList<int>{};
}

// The preview shows question 1 with the same pixels as the test window that
// has just asked it, and marks in the list and beside each field exactly the
// texts the test window cuts off.
void TestEditor::previewIsTheTestWindow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, cut);

    fixture::WorkDir dir;
    dir.writeQ(bytes);
    windows::FrmTest *test = driver::openTest(u"Иванов Иван"_s);
    QVERIFY(test);
    driver::click(test, u"cmdBegin"_s);
    driver::click(test, u"cmdQuest"_s);
    control<QWidget>(test, u"cmdBegin"_s)->setFocus();

    Editor ed;
    QVERIFY(ed.window.openPath(dir.qtxt()));
    QWidget *stage = control<QWidget>(&ed.window, u"previewStage"_s);
    const QStringList names{u"Text1"_s, u"Op1"_s, u"Op2"_s, u"Op3"_s, u"Op4"_s};
    for (int f = 0; f < 5; ++f) {
        const QImage quiz = controlPixels(test, control<QWidget>(test, names[f]));
        const QImage shown = controlPixels(&ed.window, control<QWidget>(stage, names[f]));
        QVERIFY2(quiz == shown, qPrintable(names[f]));
        const bool isCut = cut.contains(f);
        QCOMPARE(ed.fit(f).startsWith(u"не помещается на экране: видно"_s), isCut);
    }
    QStringList listed;
    for (int f : cut)
        listed << (f == 0 ? u"текст"_s : letters::letter(f));
    QCOMPARE(ed.listItem(0).contains(u"не помещается: "_s + listed.join(u", "_s)), !cut.isEmpty());
    QVERIFY(!ed.listItem(1).contains(u"не помещается"_s));
    QCOMPARE(dir.readQ(), bytes);
}

void TestEditor::limitsAsYouType_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("note");  // how the warning beside the field begins; empty for none
    QTest::addColumn<QString>("stop");  // how the note of what stops a save begins; empty for none

    QTest::newRow("question") << 0 << u"Сколько будет 2+2?"_s << u"осталось 237 знаков из 255"_s << QString()
                              << QString();
    QTest::newRow("variant with ё and «»") << 1 << u"«Ёлка»"_s << u"осталось 44 знака из 50"_s << QString()
                                           << QString();
    QTest::newRow("variant, one over") << 2 << QString(51, u'ж') << u"на 1 знак длиннее поля (51 из 50)"_s
                                       << u"не помещается на экране: видно"_s << QString();
    QTest::newRow("a square") << 3 << u"x²"_s << u"осталось 48 знаков из 50"_s << QString()
                              << u"✖ Знак ² тест показать не может — напишите ^2"_s;
    QTest::newRow("a minus sign") << 4 << u"5 − 3"_s << u"осталось 45 знаков из 50"_s << QString()
                                  << u"✖ Знак − тест показать не может — напишите -"_s;
}

// Every key updates the count in code page bytes; a character the code page
// lacks is named at once with what to type instead, and stays in the field
// as typed. The texts of the question left empty are marked.
void TestEditor::limitsAsYouType()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, limit);
    QFETCH(QString, note);
    QFETCH(QString, stop);

    Editor ed;
    ed.typeInto(field, typed);
    QCOMPARE(ed.field(field)->text(), typed);
    QCOMPARE(ed.limit(field), limit);
    QVERIFY2(note.isEmpty() ? ed.fit(field).isEmpty() : ed.fit(field).startsWith(note), qPrintable(ed.fit(field)));
    QVERIFY2(stop.isEmpty() ? ed.stop(field).isEmpty() : ed.stop(field).startsWith(stop), qPrintable(ed.stop(field)));
    QCOMPARE(ed.fit(field == 1 ? 2 : 1), u"пусто: тест покажет пустой вариант"_s);
    QVERIFY(shownTitle(&ed.window).startsWith(u"Новый тест*"_s));
}

void TestEditor::replaceCharactersByButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");  // empty when no button shows
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("stillStops");

    QTest::newRow("a square") << u"x²"_s << u"Заменить на ^2"_s << u"x^2"_s << false;
    QTest::newRow("the same twice") << u"a² + b² = c²"_s << u"Заменить на ^2"_s << u"a^2 + b^2 = c^2"_s << false;
    QTest::newRow("two kinds") << u"a ≤ b − 1"_s << u"Заменить знаки"_s << u"a <= b - 1"_s << false;
    QTest::newRow("a word with a space") << u"√2"_s << u"Заменить на «корень из»"_s << u"корень из 2"_s << false;
    QTest::newRow("a thin space") << u"1\u2009000"_s << u"Заменить на обычный пробел"_s << u"1 000"_s << false;
    QTest::newRow("one without a replacement") << u"x² ✓"_s << u"Заменить на ^2"_s << u"x^2 ✓"_s << true;
    QTest::newRow("none has a replacement") << u"✓"_s << QString() << u"✓"_s << true;
}

// One click puts the usual replacements in, as one step of the history: one
// undo gives back the text as typed, and typing on is a step of its own.
void TestEditor::replaceCharactersByButton()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, after);
    QFETCH(bool, stillStops);

    Editor ed;
    ed.typeInto(1, typed);
    auto *replace = control<QPushButton>(&ed.window, u"replace1"_s);
    QVERIFY(!ed.stop(1).isEmpty());
    QCOMPARE(replace->isVisible(), !button.isEmpty());
    if (button.isEmpty())
        return;
    QCOMPARE(replace->text(), button);
    QTest::mouseClick(replace, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(ed.field(1)->text(), after);
    QCOMPARE(ed.stop(1).isEmpty(), !stillStops);
    QCOMPARE(replace->isVisible(), false);
    QCOMPARE(QApplication::focusWidget(), ed.field(1));

    ed.typeInto(1, u"!"_s);
    ed.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ed.field(1)->text(), after);
    ed.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ed.field(1)->text(), typed);
    QVERIFY(replace->isVisible());
    ed.key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ed.field(1)->text(), after);
}

// What stops a save is drawn in the error colour and bold, beside the field
// and in the list; a warning is drawn plain. What a screen reader gets of the
// field stays one description.
void TestEditor::stopsLookApartFromWarnings()
{
    Editor ed;
    ed.typeInto(1, u"x²"_s);
    ed.typeInto(2, QString(51, u'ж'));
    auto *stop = control<QLabel>(&ed.window, u"stop1"_s);
    auto *warning = control<QLabel>(&ed.window, u"fit2"_s);
    QVERIFY(!warning->text().isEmpty());
    QVERIFY(hasErrorColour(controlPixels(&ed.window, stop)));
    QVERIFY(QFontInfo(stop->font()).bold());
    QVERIFY(!hasErrorColour(controlPixels(&ed.window, warning)));
    QVERIFY(!QFontInfo(warning->font()).bold());
    QVERIFY(ed.field(1)->accessibleDescription().contains(u"Знак ² тест показать не может — напишите ^2"_s));
    // The count of a text too long for its field stops a save too.
    QVERIFY(hasErrorColour(controlPixels(&ed.window, control<QLabel>(&ed.window, u"limit2"_s))));
    QVERIFY(!hasErrorColour(controlPixels(&ed.window, control<QLabel>(&ed.window, u"limit1"_s))));

    // In the list: question 2 stops a save, question 3 is only cut off the
    // screen; question 1, being shown, is drawn selected.
    ed.window.select(1);
    ed.typeInto(0, u"Сколько будет 2 × 2?"_s);
    ed.window.select(2);
    ed.typeInto(0, kLong + kLong);
    QVERIFY(QString(kLong + kLong).size() <= 255);  // fits its field, only not the screen
    ed.window.select(0);
    QCoreApplication::processEvents();
    QVERIFY(ed.listItem(1).contains(u"✖ сохранить нельзя: текст"_s));
    QVERIFY(!ed.listItem(2).contains(u"сохранить нельзя"_s));
    QVERIFY(ed.listItem(2).contains(u"⚠ не помещается: текст"_s));
    auto *list = control<QListView>(&ed.window, u"questions"_s);
    const auto itemPixels = [&](int n) {
        const QRect r = list->visualRect(list->model()->index(n, 0));
        const QImage all = list->viewport()->grab().toImage();
        const qreal dpr = all.devicePixelRatio();
        return all.copy(QRect(r.topLeft() * dpr, r.size() * dpr));
    };
    QVERIFY(hasErrorColour(itemPixels(1)));
    QVERIFY(!hasErrorColour(itemPixels(2)));
}

void TestEditor::undoAndRedoByKeys()
{
    Editor ed;
    ed.typeInto(0, u"Столица"_s);
    ed.typeInto(1, u"Москва"_s);
    ed.answer()->setFocus();
    driver::type(ed.answer(), u"В"_s);
    QCOMPARE(ed.answer()->currentText(), u"В"_s);

    ed.field(0)->setFocus();
    ed.key(Qt::Key_Z, Qt::ControlModifier);  // the letter, though the focus is on the question
    QCOMPARE(ed.answer()->currentText(), u"не выбран"_s);
    ed.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ed.field(1)->text(), QString());
    ed.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ed.field(0)->text(), QString());
    QVERIFY(!shownTitle(&ed.window).contains(u'*'));
    ed.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ed.field(0)->text(), u"Столица"_s);
    ed.key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ed.field(1)->text(), u"Москва"_s);
    QCOMPARE(ed.limit(1), u"осталось 44 знака из 50"_s);
}

// A new teacher writes ten questions by keys alone, saves, and the file opens
// again with the same texts and the same bytes.
void TestEditor::tenQuestionsFromEmpty()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"q.txt"_s);
    QList<fixture::Question> typed;
    {
        Editor ed;
        for (int n = 0; n < 10; ++n) {
            fixture::Question q;
            q.tekst = n == 3 ? kLong : u"Вопрос номер %1: сколько будет %1 + %1?"_s.arg(n + 1);
            for (int k = 1; k <= 4; ++k)
                q.variants << u"%1 — ответ %2"_s.arg((n + 1) * k).arg(letters::letter(k));
            q.letter = letters::letter(1 + n % 4);
            typed << q;
            ed.typeInto(0, q.tekst);
            for (int k = 1; k <= 4; ++k) {
                ed.key(Qt::Key_Tab);
                driver::type(QApplication::focusWidget(), q.variants[k - 1]);
            }
            ed.key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), ed.answer());
            for (int k = 0; k < letters::index(q.letter); ++k)
                ed.key(Qt::Key_Down);
            ed.key(Qt::Key_PageDown, Qt::ControlModifier);
        }
        QVERIFY(ed.listItem(3).contains(u"не помещается: текст"_s));
        QVERIFY(shownTitle(&ed.window).startsWith(u"Новый тест*"_s));

        Dialogs dialogs({choose(path)});
        ed.key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(shownTitle(&ed.window),
                 u"q.txt — %1 — Редактор вопросов"_s.arg(QFileInfo(folder.path()).fileName()));
        QCOMPARE(readFile(path), fixture::file(typed));
        QCOMPARE(entries(folder.path()), QStringList{u"q.txt"_s});
    }
    Editor again;
    QVERIFY(again.window.openPath(path));
    for (int n = 0; n < 10; ++n) {
        again.window.select(n);
        QCOMPARE(again.field(0)->text(), typed[n].tekst);
        QCOMPARE(again.field(4)->text(), typed[n].variants[3]);
        QCOMPARE(again.answer()->currentText(), typed[n].letter);
    }
    QCOMPARE(again.notes(), u"нет"_s);
    QVERIFY(!shownTitle(&again.window).contains(u'*'));
    // Recent files name it.
    QMenu *recent = again.window.findChild<QMenu *>(u"recent"_s);
    QVERIFY(recent);
    emit recent->aboutToShow();
    QVERIFY(recent->actions().value(0) && recent->actions().value(0)->text().endsWith(path));
}

void TestEditor::damagedFileOpensUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("notes");

    const QByteArray whole = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    QByteArray latin = whole;
    latin[456 + 455] = 'B';
    QByteArray undefined = whole;
    undefined[255 + 2] = '\x98';
    QTest::newRow("short") << whole.left(456 * 9 + 100)
                           << QStringList{u"длина файла 4204 байта"_s, u"вопрос 10: запись обрезана"_s,
                                          u"вопрос 10, текст вопроса: поле обрезано концом файла"_s,
                                          u"вопрос 10, вариант «А»: пусто"_s,
                                          u"вопрос 10, вариант «Б»: пусто"_s,
                                          u"вопрос 10, вариант «В»: пусто"_s,
                                          u"вопрос 10, вариант «Г»: пусто"_s,
                                          u"вопрос 10, буква ответа"_s};
    QTest::newRow("long") << whole + "\r\n" << QStringList{u"длина файла 4562 байта"_s};
    QTest::newRow("Latin letter") << latin << QStringList{u"вопрос 2, буква ответа: «B» — латинская буква"_s};
    QTest::newRow("undefined byte") << undefined << QStringList{u"вопрос 1, вариант «А»"_s};
    QByteArray lineBreak = whole;
    lineBreak[456 * 2 + 255 + 50 + 3] = '\n';
    QTest::newRow("line break in a variant")
        << lineBreak << QStringList{u"вопрос 3, вариант «Б»: перенос строки в позиции 4: тест покажет"_s};
}

// A damaged q.txt opens as the quiz would show it, with one note a problem,
// and stays as it was, with nothing added beside it.
void TestEditor::damagedFileOpensUnchanged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, notes);

    fixture::WorkDir dir;
    dir.writeQ(bytes);
    const QDateTime before = QFileInfo(dir.qtxt()).lastModified();
    {
        Editor ed;
        QVERIFY(ed.window.openPath(dir.qtxt()));
        const QStringList lines = ed.notes().split(u'\n');
        QCOMPARE(lines.size(), notes.size());
        for (int i = 0; i < notes.size(); ++i)
            QVERIFY2(lines[i].contains(notes[i]), qPrintable(lines[i]));
        QVERIFY(!shownTitle(&ed.window).contains(u'*'));
        ed.window.close();
    }
    QCOMPARE(dir.readQ(), bytes);
    QCOMPARE(QFileInfo(dir.qtxt()).lastModified(), before);
    QCOMPARE(entries(dir.path()), QStringList{u"q.txt"_s});
}

void TestEditor::textFormInAndOut()
{
    QTemporaryDir folder;
    const QString text = folder.filePath(u"вопросы.txt"_s);
    const QString sample = qEnvironmentVariable("ITOG_SOURCE_DIR") + u"/sample/"_s;
    QVERIFY(QFile::copy(sample + u"questions.txt"_s, text));

    Editor ed;
    QVERIFY(ed.window.openPath(text));
    QCOMPARE(ed.field(1)->text(), u"Дунай"_s);
    const QString folderName = QFileInfo(folder.path()).fileName();
    QVERIFY(shownTitle(&ed.window).startsWith(u"вопросы.txt — %1 (текст)"_s.arg(folderName)));
    // Saving a text form asks where the q.txt goes; the text stays as it was.
    const QString q = folder.filePath(u"q.txt"_s);
    Dialogs dialogs({choose(q)});
    ed.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(readFile(q), readFile(sample + u"q.txt"_s));
    QCOMPARE(readFile(text), readFile(sample + u"questions.txt"_s));

    QMenu *file = ed.window.menuBar()->findChild<QMenu *>(u"file"_s);
    QVERIFY(file);
    auto action = [&](const QString &name) {
        for (QAction *a : file->actions())
            if (a->text().remove(u'&') == name)
                return a;
        qFatal("no action %s", qPrintable(name));
    };
    const QString exported = folder.filePath(u"экспорт.txt"_s);
    Dialogs exportDialogs({choose(exported)});
    action(u"Экспорт текста…"_s)->trigger();
    QVERIFY(exportDialogs.allAnswered());
    QByteArray changed = readFile(exported);
    QVERIFY(changed.contains(u"А) Дунай"_s.toUtf8()));
    changed.replace(u"А) Дунай"_s.toUtf8(), u"А) Нил"_s.toUtf8());
    QFile out(exported);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(changed);
    out.close();

    // Another class's file is open, with notes of its own; importing the text
    // makes a new test, and its first save asks for a name, leaving that file be.
    fixture::WorkDir other;
    const QByteArray shortFile = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)).left(4000);
    other.writeQ(shortFile);
    QVERIFY(ed.window.openPath(other.qtxt()));
    QVERIFY(ed.notes().contains(u"длина файла 4000 байт"_s));
    Dialogs importDialogs({choose(exported)});
    action(u"Импорт текста…"_s)->trigger();
    QVERIFY(importDialogs.allAnswered());
    QCOMPARE(ed.field(1)->text(), u"Нил"_s);
    QCOMPARE(ed.notes(), u"нет"_s);
    QVERIFY(shownTitle(&ed.window).startsWith(u"экспорт.txt — %1 (текст) — "_s.arg(folderName)));
    QVERIFY(ed.window.filePath().isEmpty());
    const QString named = folder.filePath(u"q8Б.txt"_s);
    Dialogs saveDialogs({choose(named)});
    ed.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(saveDialogs.allAnswered());
    QCOMPARE(other.readQ(), shortFile);
    QVERIFY(readFile(named).startsWith(readFile(q).left(255)));
    QVERIFY(readFile(named).contains("\xCD\xE8\xEB"));  // «Нил»
    QVERIFY(shownTitle(&ed.window).startsWith(u"q8Б.txt — %1 — "_s.arg(folderName)));

    // A q.txt chosen by mistake is not imported, and the message says what opens it.
    Dialogs wrongDialogs({choose(other.qtxt()), press(u"OK"_s)});
    action(u"Импорт текста…"_s)->trigger();
    QVERIFY(wrongDialogs.allAnswered());
    QVERIFY(wrongDialogs.said.value(0).contains(u"не текст вопросов, а файл вопросов теста"_s));
    QVERIFY(wrongDialogs.said.value(0).contains(u"«Файл → Открыть…»"_s));
    QCOMPARE(ed.field(1)->text(), u"Нил"_s);
}

namespace {

QByteArray sampleText(const QString &name)
{
    return readFile(qEnvironmentVariable("ITOG_SOURCE_DIR") + u"/sample/"_s + name);
}

QByteArray sampleWith(const QString &from, const QString &to)
{
    QByteArray text = sampleText(u"questions.txt"_s);
    const QByteArray was = from.toUtf8();
    if (!text.contains(was))
        qFatal("the sample has no «%s»", qPrintable(from));
    return text.replace(text.indexOf(was), was.size(), to.toUtf8());
}

// Where a field's note shows: what stops a save, the count, the warnings, the answer.
enum Where { Stop, Limit, Fit, Answer };

}  // namespace

void TestEditor::importWithProblemsOpensMarked_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("question");  // from 0, the one with the problem
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("mark");     // what the field's note, count or answer says
    QTest::addColumn<QString>("note");     // in the notes of the file
    QTest::addColumn<QString>("status");   // in the status bar after the import
    QTest::addColumn<QString>("refusal");  // what the first save says when it stops; empty for none
    QTest::addColumn<QString>("asks");     // what it asks when the test lacks something; empty for none
    QTest::addColumn<QString>("fix");      // the text typed over the field's (a letter: the answer chosen)

    const QString one = u"с ошибками в 1 вопросе из 10"_s;
    const QString stops = u"Сохранить нельзя, пока есть отметки «✖»."_s;
    QTest::newRow("a character the test cannot show")
        << sampleWith(u"Б) Волга"_s, u"Б) Волга²"_s) << 0 << 2 << int(Stop)
        << u"✖ Знак ² тест показать не может — напишите ^2"_s << u"строка 11: вариант «Б»: знак ²"_s
        << one + u": они перечислены в замечаниях к файлу. "_s + stops
        << u"вопрос 1, вариант «Б»: знак ²"_s << QString() << u"Волга"_s;
    QTest::newRow("a text too long for its field, in question 5")
        << sampleWith(u"Б) 180°"_s, u"Б) 180°"_s + QString(48, u'ж')) << 4 << 2 << int(Limit)
        << u"на 2 знака длиннее поля (52 из 50)"_s << u"строка 39: вариант «Б» не помещается в поле"_s
        << one + u": они перечислены в замечаниях к файлу. "_s + stops
        << u"вопрос 5, вариант «Б»: на 2 знака длиннее поля"_s << QString() << u"180°"_s;
    QTest::newRow("no answer line") << sampleWith(u"Ответ: Б\n"_s, QString()) << 0 << VoprosRec::kLetterField
                                    << int(Answer) << u"не выбран"_s
                                    << u"у вопроса 1 нет строки «Ответ: …»"_s << one << QString()
                                    << u"вопрос 1: нет правильного ответа"_s << u"Б"_s;
    QTest::newRow("a Latin letter for the answer")
        << sampleWith(u"Ответ: Б"_s, u"Ответ: B"_s) << 0 << VoprosRec::kLetterField << int(Answer)
        << u"не выбран (в файле «B»)"_s << u"строка 14: буква ответа: «B» — латинская буква"_s << one
        << QString() << u"вопрос 1: нет правильного ответа"_s << u"Б"_s;
    QTest::newRow("an empty question")
        << sampleWith(u"Вопрос: Какая река самая длинная в Европе?"_s, u"Вопрос:"_s) << 0 << 0 << int(Fit)
        << u"пусто: тест покажет вопрос без текста"_s << u"строка 9: текст вопроса: пусто"_s << one
        << QString() << u"вопрос 1: нет текста вопроса"_s << u"Какая река самая длинная в Европе?"_s;
    // Eleven questions: the first ten are taken, the rest stay in the text.
    const QByteArray text = sampleText(u"questions.txt"_s);
    QTest::newRow("eleven questions")
        << text + "\nВопрос: Лишний?\nА) 1\nБ) 2\nВ) 3\nГ) 4\nОтвет: А\n"_ba << 9 << 0 << int(Fit) << QString()
        << u"в редактор взяты первые 10 вопросов; остальные (со строки 79) остались только в тексте"_s
        << u"открыт с ошибками: они перечислены"_s << QString() << QString() << QString();
    // Nine: the tenth is empty (a blank question has no note of its own), and the test lacks it.
    QTest::newRow("nine questions")
        << text.left(text.lastIndexOf("Вопрос:"_ba)) << 9 << 0 << int(Fit)
        << QString() << u"в файле 9 вопросов, а нужно ровно 10"_s
        << u"открыт с ошибками: они перечислены"_s << QString() << u"вопрос 10: нет текста вопроса"_s
        << QString();
}

// A text with problems is opened as a new test with them marked: beside the
// field, in the list and in the notes of the file. A save that would write what
// the test cannot show is refused until the field is mended; a save of a test
// that lacks something asks first; mended, the save writes the sample's q.txt.
void TestEditor::importWithProblemsOpensMarked()
{
    QFETCH(QByteArray, text);
    QFETCH(int, question);
    QFETCH(int, field);
    QFETCH(int, where);
    QFETCH(QString, mark);
    QFETCH(QString, note);
    QFETCH(QString, status);
    QFETCH(QString, refusal);
    QFETCH(QString, asks);
    QFETCH(QString, fix);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"вопросы.txt"_s);
    fixture::writeFile(path, text);
    const QString q = folder.filePath(u"q.txt"_s);
    Editor ed;
    {
        // A refusal would be answered, and what it said shown.
        Dialogs importing({choose(path), press(u"OK"_s)});
        fileAction(&ed.window, u"Импорт текста…"_s)->trigger();
        QCOMPARE(importing.said, QStringList());
    }

    QVERIFY(shownTitle(&ed.window).startsWith(u"вопросы.txt — "_s));
    QVERIFY(shownTitle(&ed.window).contains(u"(текст)"_s));
    QVERIFY(ed.window.filePath().isEmpty());
    QVERIFY2(ed.notes().contains(note), qPrintable(ed.notes()));
    const QString said = ed.window.statusBar()->currentMessage();
    QVERIFY2(said.contains(status), qPrintable(said));
    // What was read right is there as written.
    QCOMPARE(ed.window.document().question(question == 0 ? 1 : 0).texts[0],
             question == 0 ? u"Кто написал роман в стихах «Евгений Онегин»?"_s
                           : u"Какая река самая длинная в Европе?"_s);

    ed.window.select(question);
    QCoreApplication::processEvents();
    const QString shown = where == Stop    ? ed.stop(field)
                        : where == Limit  ? ed.limit(field)
                        : where == Answer ? ed.answer()->currentText()
                                          : ed.fit(field);
    QVERIFY2(mark.isEmpty() ? shown.isEmpty() : shown.startsWith(mark), qPrintable(shown));
    const bool stopped = !refusal.isEmpty();
    QCOMPARE(ed.listItem(question).contains(u"✖ сохранить нельзя"_s), stopped);
    if (where == Limit)
        QVERIFY(hasErrorColour(controlPixels(&ed.window, control<QLabel>(&ed.window, u"limit%1"_s.arg(field)))));

    // The first save: refused, or asked about, or done.
    {
        Dialogs saving({stopped ? press(u"OK"_s) : asks.isEmpty() ? choose(q) : press(u"Отмена"_s)});
        ed.key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(saving.allAnswered());
        if (stopped) {
            QVERIFY2(saving.said.value(0).startsWith(u"Сохранить нельзя"_s), qPrintable(saving.said.value(0)));
            QVERIFY2(saving.said.value(0).contains(refusal), qPrintable(saving.said.value(0)));
        } else if (!asks.isEmpty()) {
            QVERIFY2(saving.said.value(0).contains(asks), qPrintable(saving.said.value(0)));
        }
    }
    if (!stopped && asks.isEmpty()) {
        QCOMPARE(readFile(q), sampleText(u"q.txt"_s));
        return;
    }
    QVERIFY(!QFile::exists(q));
    if (fix.isEmpty())
        return;

    // Mended as the teacher would, the save writes what the sample builds.
    if (field == VoprosRec::kLetterField) {
        ed.answer()->setFocus();
        for (int k = 0; k < letters::index(fix); ++k)
            QTest::keyClick(ed.answer(), Qt::Key_Down);
    } else {
        ed.field(field)->setFocus();
        ed.field(field)->selectAll();
        driver::type(ed.field(field), fix);
    }
    QCoreApplication::processEvents();
    if (field < editor::kTexts)
        QVERIFY(ed.stop(field).isEmpty());
    QVERIFY(!ed.listItem(question).contains(u"сохранить нельзя"_s));
    Dialogs saving({choose(q)});
    ed.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(saving.allAnswered());
    QCOMPARE(readFile(q), sampleText(u"q.txt"_s));
    QVERIFY(shownTitle(&ed.window).startsWith(u"q.txt — "_s));
}

// A text form opened as a file («Открыть», or named at the start) is read as
// an import is, its problems marked.
void TestEditor::openedTextWithProblemsIsMarkedToo()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"вопросы.txt"_s);
    fixture::writeFile(path, sampleWith(u"Б) Волга"_s, u"Б) Волга²"_s));
    Editor ed;
    {
        Dialogs refusal({press(u"OK"_s)});
        QVERIFY(ed.window.openPath(path));
        QCOMPARE(refusal.said, QStringList());
    }
    QVERIFY(ed.window.filePath().isEmpty());
    QVERIFY(ed.stop(2).startsWith(u"✖ Знак ² тест показать не может"_s));
    QVERIFY(ed.notes().contains(u"строка 11: вариант «Б»: знак ²"_s));
    QVERIFY(ed.window.statusBar()->currentMessage().startsWith(u"Текст открыт с ошибками в 1 вопросе из 10"_s));
}

void TestEditor::importRefusesWhatIsNoText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("why");
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") + QByteArray::fromRawData(
                                   reinterpret_cast<const char *>(u"Вопрос: Кто?\nА) 1\n"), 36)
                            << u"файл сохранён в кодировке UTF-16"_s;
    QTest::newRow("no question") << "Список дел на завтра:\n- купить мел\n- проверить тетради\n"_ba
                                 << u"В нём нет ни одного вопроса: каждый вопрос начинается строкой «Вопрос: …»."_s;
}

// What cannot be read as questions at all is refused with a plain message,
// and the test in the editor stays as it was.
void TestEditor::importRefusesWhatIsNoText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, why);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"заметки.txt"_s);
    fixture::writeFile(path, text);
    Editor ed;
    ed.typeInto(0, u"Своё"_s);
    Dialogs importing({press(u"Не сохранять"_s), choose(path), press(u"OK"_s)});
    fileAction(&ed.window, u"Импорт текста…"_s)->trigger();
    QVERIFY(importing.allAnswered());
    QVERIFY2(importing.said.value(1).startsWith(u"«заметки.txt — "_s), qPrintable(importing.said.value(1)));
    QVERIFY2(importing.said.value(1).contains(u"не прочитан как текст вопросов; ничего не изменено"_s),
             qPrintable(importing.said.value(1)));
    QVERIFY2(importing.said.value(1).contains(why), qPrintable(importing.said.value(1)));
    QCOMPARE(ed.field(0)->text(), u"Своё"_s);
}

void TestEditor::incompleteSetAsksFirst()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"q.txt"_s);
    Editor ed;
    ed.typeInto(0, u"Только вопрос"_s);
    {
        // The question comes first, so no name is asked for a test not saved.
        Dialogs dialogs({press(u"Отмена"_s)});
        ed.key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.said.size(), 1);
        QVERIFY(dialogs.said[0].contains(u"вопрос 1: нет варианта «А», варианта «Б», варианта «В», "
                                         u"варианта «Г», правильного ответа"_s));
        QVERIFY(dialogs.said[0].contains(u"вопрос 10: нет текста вопроса"_s));
        QVERIFY(!QFile::exists(path));
        QVERIFY(shownTitle(&ed.window).contains(u'*'));
    }
    Dialogs dialogs({press(u"Сохранить"_s), choose(path)});
    ed.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(readFile(path).size(), 4560);
    QVERIFY(!shownTitle(&ed.window).contains(u'*'));
}

void TestEditor::unsavedWorkAsks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Сохранить") << u"Сохранить"_s << true << true;
    QTest::newRow("Не сохранять") << u"Не сохранять"_s << true << false;
    QTest::newRow("Отмена") << u"Отмена"_s << false << false;
}

// Closing with unsaved changes asks; only the answer decides what happens to
// the file, and a recovery copy lives outside its folder meanwhile.
void TestEditor::unsavedWorkAsks()
{
    QFETCH(QString, button);
    QFETCH(bool, closed);
    QFETCH(bool, saved);

    fixture::WorkDir dir;
    const QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    dir.writeQ(bytes);
    Editor ed;
    QVERIFY(ed.window.openPath(dir.qtxt()));
    ed.typeInto(0, u" (изменён)"_s);
    QVERIFY(shownTitle(&ed.window).startsWith(u"q.txt — %1*"_s.arg(QFileInfo(dir.path()).fileName())));
    QVERIFY(fixture::waitUntil([] { return recoveryCopies() == 1; }, 5000));

    Dialogs dialogs({press(button)});
    ed.window.close();
    QVERIFY(dialogs.allAnswered());
    QVERIFY(dialogs.said.value(0).contains(
        u"В файле «q.txt — %1» есть несохранённые изменения"_s.arg(QFileInfo(dir.path()).fileName())));
    QCOMPARE(ed.window.isVisible(), !closed);
    const QByteArray now = dir.readQ();
    QCOMPARE(now != bytes, saved);
    if (saved)
        QVERIFY(now.startsWith(QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1 1 (\xE8\xE7\xEC\xE5\xED\xB8\xED)")));
    QCOMPARE(entries(dir.path()), QStringList{u"q.txt"_s});
    // The copy goes once the work is saved or given up, and stays while it is open.
    QCOMPARE(recoveryCopies(), closed ? 0 : 1);
}

// File → Open with unsaved changes asks once, before the file is chosen; the
// answer «Не сохранять» is not asked again once the other file is picked.
void TestEditor::openingOverUnsavedWorkAsksOnce()
{
    fixture::WorkDir dir, other;
    const QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    dir.writeQ(bytes);
    other.writeQ(fixture::file(fixture::numbered(u"ББББББББББ"_s)));
    Editor ed;
    QVERIFY(ed.window.openPath(dir.qtxt()));
    ed.typeInto(0, u" (изменён)"_s);

    // A second question, were it asked, would be cancelled and the file kept.
    Dialogs dialogs({press(u"Не сохранять"_s), choose(other.qtxt()), press(u"Отмена"_s)});
    ed.key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs.said.size(), 1);
    QVERIFY(dialogs.said.value(0).contains(u"есть несохранённые изменения"_s));
    QCOMPARE(ed.window.filePath(), QFileInfo(other.qtxt()).absoluteFilePath());
    QVERIFY(!shownTitle(&ed.window).contains(u'*'));
    QCOMPARE(dir.readQ(), bytes);
}

// An editor that ended without saving leaves its copy; the next one offers it,
// with the file it belonged to.
// Fifty texts too long for their fields: the box that refuses the save
// shows the start of the list and fits the screen; the whole list is in its
// details.
void TestEditor::longProblemListFitsTheScreen()
{
    Editor ed;
    for (int n = 0; n < editor::kQuestions; ++n)
        for (int f = 0; f < editor::kTexts; ++f)
            ed.window.document().setText(n, f, QString(300, u'ж'));
    int height = 0;
    int screen = 0;
    QString details;
    Dialogs dialogs({[&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        height = box->sizeHint().height();
        screen = box->screen()->availableGeometry().height();
        details = box->detailedText();
        box->buttons().constFirst()->click();
    }});
    ed.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(fixture::waitUntil([&dialogs] { return dialogs.allAnswered(); }, 5000));
    QVERIFY2(height > 0 && height <= screen, qPrintable(u"%1 of %2 px"_s.arg(height).arg(screen)));
    QCOMPARE(details.split(u'\n').size(), 50);
    QVERIFY(dialogs.said.value(0).contains(u"… и ещё 40; весь список — в подробностях."_s));
}

void TestEditor::recoveryAfterACrash()
{
    fixture::WorkDir dir;
    const QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    dir.writeQ(bytes);
    editor::QuestionSet set = editor::load(bytes).set;
    set[2].texts[1] = u"исправленный вариант"_s;

    const pid_t child = fork();
    if (child == 0) {
        // An editor's process that writes its copy and dies without cleaning up.
        auto *recovery = new editor::Recovery;
        recovery->write(set, dir.qtxt());
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QCOMPARE(editor::Recovery::leftOver().size(), 1);

    Editor ed;
    Dialogs dialogs({press(u"Восстановить"_s)});
    QVERIFY(ed.window.offerRecovery());
    QVERIFY(dialogs.said.value(0).contains(
        u"не сохранив изменения файла «q.txt — %1»"_s.arg(QFileInfo(dir.path()).fileName())));
    // The question names the file and the whole folder it restores into, and
    // its title is that file's, not the empty editor's.
    QVERIFY2(dialogs.said.value(0).contains(
                 u"Изменения вернутся в файл q.txt в папке «%1»."_s.arg(QDir::toNativeSeparators(dir.path()))),
             qPrintable(dialogs.said.value(0)));
    QCOMPARE(dialogs.titles.value(0), u"q.txt — %1 — Редактор вопросов"_s.arg(QFileInfo(dir.path()).fileName()));
    ed.window.select(2);
    QCOMPARE(ed.field(1)->text(), u"исправленный вариант"_s);
    QVERIFY(shownTitle(&ed.window).startsWith(u"q.txt — %1*"_s.arg(QFileInfo(dir.path()).fileName())));
    QCOMPARE(dir.readQ(), bytes);
    QVERIFY(editor::Recovery::leftOver().isEmpty());
    // The restored work is kept at once in this editor's own copy.
    QCOMPARE(recoveryCopies(), 1);
}

void TestEditor::startAfterAWriteInPlace_data()
{
    QTest::addColumn<int>("at");  // where the writer stopped
    QTest::addColumn<bool>("offered");
    QTest::newRow("killed midway") << int(crash::At::Midway) << true;
    QTest::newRow("finished") << int(crash::At::Nowhere) << false;
}

// A write of q.txt in place killed midway: the editor started next offers
// the copy of the old bytes, naming the file and when the copy was made.
// Return keeps the file on disk and the offer; «Восстановить» puts the old
// questions, unsaved, into a window for that file, writes nothing, and is not
// offered again; the teacher's save writes them. After a write that finished
// nothing is asked, and its copy stays.
void TestEditor::startAfterAWriteInPlace()
{
    QFETCH(int, at);
    QFETCH(bool, offered);

    fixture::WorkDir dir;
    const QByteArray old = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    QList<fixture::Question> changed = fixture::numbered(u"ББББББББББ"_s);
    changed[0].tekst = u"Вопрос 1 (новый)"_s;
    dir.writeQ(old);
    const crash::Writer writer = crash::writeInPlace(dir.qtxt(), fixture::file(changed), crash::At(at));
    QVERIFY(offered ? writer.killed() : writer.finished());
    QCOMPARE(crash::backups().size(), 1);
    const QByteArray onDisk = dir.readQ();
    const QString name = u"q.txt — %1"_s.arg(QFileInfo(dir.path()).fileName());

    Editor ed;
    if (!offered) {
        Dialogs dialogs({pressReturn()});
        ed.window.start({});
        QTest::qWait(100);
        QVERIFY2(!dialogs.allAnswered(), qPrintable(dialogs.said.join(u'\n')));
        QCOMPARE(crash::backups().size(), 1);
        return;
    }
    {
        Dialogs dialogs({pressReturn()});
        ed.window.start({});
        QVERIFY(dialogs.allAnswered());
        const QString said = dialogs.said.value(0);
        QVERIFY2(said.contains(u"Запись файла «%1» не завершилась"_s.arg(name)), qPrintable(said));
        QVERIFY2(said.contains(u"Копия прежнего файла сделана %1"_s.arg(
                     longTime(QFileInfo(crash::backups().value(0)).lastModified()))),
                 qPrintable(said));
        QCOMPARE(dir.readQ(), onDisk);
        QVERIFY(ed.window.filePath().isEmpty());
    }
    {
        Dialogs dialogs({press(u"Восстановить"_s)});
        ed.window.start({});
        QVERIFY(dialogs.allAnswered());
    }
    QVERIFY(otherEditors(&ed.window).isEmpty());
    QCOMPARE(ed.window.filePath(), QFileInfo(dir.qtxt()).absoluteFilePath());
    ed.window.select(0);
    QCOMPARE(ed.field(0)->text(), editor::load(old).set[0].texts[0]);
    QVERIFY(shownTitle(&ed.window).startsWith(name + u'*'));
    QCOMPARE(dir.readQ(), onDisk);
    QCOMPARE(crash::backups().size(), 1);
    {
        Dialogs dialogs({pressReturn()});
        ed.window.start({});
        QTest::qWait(100);
        QVERIFY(!dialogs.allAnswered());
    }
    ed.key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dir.readQ(), old);
    QVERIFY(!shownTitle(&ed.window).contains(u'*'));
}

void TestEditor::recoveryOlderThanTheFile_data()
{
    QTest::addColumn<bool>("withBase");
    QTest::addColumn<int>("changedAfter");  // seconds from the copy to the change on disk
    QTest::newRow("changed after the copy") << true << 90;
    QTest::newRow("changed after opening, before the copy") << true << -30;
    QTest::newRow("copy of an older editor") << false << 90;
}

// The file on disk changed since the copy's editor had it (another window
// saved it): the question says so with both times, and Return restores
// nothing and keeps the copy. Restored on purpose, its first save asks as
// over any change on disk, and so does closing; Return keeps the file.
void TestEditor::recoveryOlderThanTheFile()
{
    QFETCH(bool, withBase);
    QFETCH(int, changedAfter);

    fixture::WorkDir dir;
    const QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    dir.writeQ(bytes);
    editor::QuestionSet set = editor::load(bytes).set;
    set[2].texts[1] = u"исправленный вариант"_s;
    leaveCopy(dir.qtxt(), set, withBase);
    QList<fixture::Question> other = fixture::numbered(u"АБВГАБВГАБ"_s);
    other[0].tekst = u"Вопрос 1 (в другом окне)"_s;
    const QByteArray theirs = fixture::file(other);
    dir.writeQ(theirs);
    const QDateTime copied = editor::Recovery::leftOver().value(0).written;
    const QDateTime changed = copied.addSecs(changedAfter);
    {
        QFile q(dir.qtxt());
        QVERIFY(q.open(QIODevice::ReadWrite) && q.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    const QString name = u"q.txt — %1"_s.arg(QFileInfo(dir.path()).fileName());

    Editor ed;
    {
        Dialogs dialogs({pressReturn()});
        QVERIFY(!ed.window.offerRecovery());
        QVERIFY(dialogs.allAnswered());
        const QString said = dialogs.said.value(0);
        QVERIFY2(said.contains(u"не сохранив изменения файла «%1»"_s.arg(name)), qPrintable(said));
        QVERIFY2(said.contains(u"Файл на диске с тех пор изменён: %1, а копия сделана %2."_s.arg(
                     longTime(changed), longTime(copied))),
                 qPrintable(said));
        QCOMPARE(editor::Recovery::leftOver().size(), 1);
        QVERIFY(ed.window.filePath().isEmpty());
        QCOMPARE(dir.readQ(), theirs);
    }
    {
        Dialogs dialogs({press(u"Восстановить"_s)});
        QVERIFY(ed.window.offerRecovery());
        QVERIFY(otherEditors(&ed.window).isEmpty());
    }
    ed.window.select(2);
    QCOMPARE(ed.field(1)->text(), u"исправленный вариант"_s);
    QCOMPARE(ed.window.filePath(), QFileInfo(dir.qtxt()).absoluteFilePath());
    {
        Dialogs dialogs({pressReturn()});
        ed.key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(dialogs.allAnswered());
        QVERIFY2(dialogs.said.value(0).contains(u"«%1» изменён на диске"_s.arg(name)),
                 qPrintable(dialogs.said.value(0)));
        QCOMPARE(dir.readQ(), theirs);
        QVERIFY(shownTitle(&ed.window).contains(u'*'));
    }
    {
        Dialogs dialogs({pressReturn()});
        ed.window.close();
        QVERIFY(dialogs.allAnswered());
        QVERIFY(dialogs.said.value(0).contains(u"есть несохранённые изменения"_s));
        QVERIFY(ed.window.isVisible());
        QCOMPARE(dir.readQ(), theirs);
    }
    ed.window.document().markSaved();
}

void TestEditor::restoreOnStartGoesToItsOwnFile_data()
{
    QTest::addColumn<bool>("askedOwn");  // the file asked for is the copy's own
    QTest::newRow("another class's file asked for") << false;
    QTest::newRow("the copy's own file asked for") << true;
}

// Started on a file with a class's copy left: Return at the question restores
// the copy into the window of its own file, a new one unless that file was
// asked for, and neither file on disk changes, nor does the window of the
// file asked for.
void TestEditor::restoreOnStartGoesToItsOwnFile()
{
    QFETCH(bool, askedOwn);

    fixture::WorkDir left, asked;
    const QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    const QByteArray askedBytes = fixture::file(fixture::numbered(u"ББББББББББ"_s));
    left.writeQ(bytes);
    asked.writeQ(askedBytes);
    editor::QuestionSet set = editor::load(bytes).set;
    set[2].texts[1] = u"исправленный вариант"_s;
    leaveCopy(left.qtxt(), set);
    const QString leftName = u"q.txt — %1"_s.arg(QFileInfo(left.path()).fileName());

    Editor ed;
    // A second question, were one asked, would get Return too.
    Dialogs dialogs({pressReturn(), pressReturn()});
    ed.window.start(askedOwn ? left.qtxt() : asked.qtxt());
    QCOMPARE(dialogs.said.size(), 1);
    QVERIFY(dialogs.said[0].contains(u"не сохранив изменения файла «%1»"_s.arg(leftName)));

    const QList<editor::EditorWindow *> others = otherEditors(&ed.window);
    QCOMPARE(others.size(), askedOwn ? 0 : 1);
    editor::EditorWindow *own = askedOwn ? &ed.window : others[0];
    if (!askedOwn) {
        QCOMPARE(ed.window.filePath(), QFileInfo(asked.qtxt()).absoluteFilePath());
        QVERIFY(!shownTitle(&ed.window).contains(u'*'));
        ed.window.select(2);
        QCOMPARE(ed.field(1)->text(), u"Ответ 3.1"_s);
    }
    QCOMPARE(own->filePath(), QFileInfo(left.qtxt()).absoluteFilePath());
    QVERIFY(shownTitle(own).startsWith(leftName + u'*'));
    own->select(2);
    QCOMPARE(control<QLineEdit>(own, u"field1"_s)->text(), u"исправленный вариант"_s);
    QCOMPARE(left.readQ(), bytes);
    QCOMPARE(asked.readQ(), askedBytes);
    own->document().markSaved();
    if (own != &ed.window)
        own->close();
}

// The quiz runs on the questions as they are being edited, in a folder of its
// own that goes when the quiz ends; the teacher's file is not touched.
void TestEditor::quizInATemporaryFolder()
{
    fixture::WorkDir dir;
    const QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    dir.writeQ(bytes);
    Editor ed;
    QVERIFY(ed.window.openPath(dir.qtxt()));
    ed.typeInto(1, u"!"_s);
    ed.key(Qt::Key_F5);
    QProcess *quiz = ed.window.testProcess();
    QVERIFY(quiz);
    QVERIFY(quiz->waitForStarted(fixture::scaled(10000)));
    const QString folder = ed.window.testFolder();
    QVERIFY(!folder.isEmpty() && !folder.startsWith(dir.path()));
    QCOMPARE(quiz->workingDirectory(), folder);
    const QByteArray run = readFile(folder + u"/q.txt"_s);
    QCOMPARE(run.size(), 4560);
    QCOMPARE(run.mid(255, 12), QByteArray("\xCE\xF2\xE2\xE5\xF2 1.1!  "));
    QCOMPARE(dir.readQ(), bytes);

    quiz->terminate();  // the student closes the quiz
    QVERIFY(fixture::waitUntil([&folder] { return !QFileInfo::exists(folder); }, 5000));
    QVERIFY(ed.window.testFolder().isEmpty());
    QVERIFY(!ed.window.testProcess());
}

// Every control the keys reach has a name a screen reader says, and the
// menus carry the usual shortcuts.
void TestEditor::keyboardAndNames()
{
    Editor ed;
    ed.field(0)->setFocus();
    QWidget *stage = control<QWidget>(&ed.window, u"previewStage"_s);
    QList<QWidget *> reached;
    for (int i = 0; i < 30 && !reached.contains(QApplication::focusWidget()); ++i) {
        QWidget *w = QApplication::focusWidget();
        reached << w;
        QVERIFY2(!stage->isAncestorOf(w), "the preview takes no focus");
        QVERIFY2(!QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty(),
                 w->metaObject()->className());
        ed.key(Qt::Key_Tab);
    }
    QCOMPARE(reached.first(), ed.field(0));
    for (int f = 1; f < 5; ++f)
        QCOMPARE(reached.value(f), ed.field(f));
    QVERIFY(reached.contains(ed.answer()));
    QVERIFY(reached.contains(control<QWidget>(&ed.window, u"questions"_s)));
    QVERIFY(reached.contains(control<QWidget>(&ed.window, u"notes"_s)));

    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(ed.field(2));
    QCOMPARE(field->text(QAccessible::Name), u"Вариант Б"_s);
    // The field's description, which a screen reader may say again whenever
    // it changes, stays as it was while she types in the field; the count and
    // the note are in it when she comes to the field again.
    ed.field(2)->setFocus();
    const QString described = field->text(QAccessible::Description);
    ed.typeInto(2, kLongVariant);
    QCOMPARE(field->text(QAccessible::Description), described);
    ed.key(Qt::Key_Tab);
    QVERIFY(!ed.field(2)->hasFocus());
    ed.field(2)->setFocus();
    QVERIFY(field->text(QAccessible::Description).contains(u"не помещается на экране: видно"_s));

    // Access keys: one for each label and menu of the window, one for each item of a menu.
    auto accessKey = [](const QString &text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? QString(text.at(at + 1).toLower()) : QString();
    };
    QStringList windowKeys;
    for (QLabel *label : ed.window.findChildren<QLabel *>())
        if (label->buddy())
            windowKeys << accessKey(label->text());
    for (QAction *a : ed.window.menuBar()->actions()) {
        windowKeys << accessKey(a->text());
        QStringList itemKeys;
        for (QAction *item : a->menu()->actions())
            if (!item->isSeparator())
                itemKeys << accessKey(item->text());
        QCOMPARE(QSet<QString>(itemKeys.begin(), itemKeys.end()).size(), itemKeys.size());
    }
    QVERIFY(!windowKeys.contains(QString()));
    QCOMPARE(QSet<QString>(windowKeys.begin(), windowKeys.end()).size(), windowKeys.size());

    QStringList shortcuts;
    for (QAction *a : ed.window.menuBar()->actions())
        for (QAction *item : a->menu()->actions())
            if (!item->shortcut().isEmpty())
                shortcuts << item->shortcut().toString();
    for (const QString &s : {u"Ctrl+N"_s, u"Ctrl+O"_s, u"Ctrl+S"_s, u"Ctrl+Shift+S"_s, u"Ctrl+Q"_s,
                             u"Ctrl+Z"_s, u"F5"_s})
        QVERIFY2(shortcuts.contains(s), qPrintable(s));
}

void TestEditor::writeFailuresKeepTheFile_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << u"full"_s << u"на диске нет места"_s;
    QTest::newRow("read-only disk") << u"read-only"_s << u"только для чтения"_s;
    QTest::newRow("folder removed") << u"removed"_s << u"папк"_s;  // «папки … нет» and the like
}

// A save that cannot be made says why in Russian, leaves the file as it was
// and the work unsaved: the * stays, and so does the recovery copy.
void TestEditor::writeFailuresKeepTheFile()
{
    QFETCH(QString, disk);
    QFETCH(QString, reason);

    SmallDisk small(64);
    REQUIRE_MOUNT(small);
    const QString folder = small.path() + u"/8А"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString q = folder + u"/q.txt"_s;
    const QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    fixture::writeFile(q, bytes);
    Editor ed;
    QVERIFY(ed.window.openPath(q));
    ed.typeInto(0, u" (изменён)"_s);
    if (disk == u"full"_s)
        small.fill();
    else if (disk == u"read-only"_s)
        QVERIFY(small.readOnly());
    else
        QVERIFY(QDir(folder).removeRecursively());

    Dialogs dialogs({press(u"OK"_s)});
    ed.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialogs.allAnswered());
    const QString said = dialogs.said.value(0);
    QVERIFY2(said.startsWith(u"Файл «q.txt — 8А» не записан: "_s) && said.contains(reason), qPrintable(said));
    QCOMPARE(dialogs.titles.value(0), u"q.txt — 8А — Редактор вопросов"_s);
    QVERIFY2(said.contains(u"Изменения не сохранены"_s), qPrintable(said));
    if (disk != u"removed"_s) {
        QCOMPARE(readFile(q), bytes);
        QCOMPARE(entries(folder), QStringList{u"q.txt"_s});
    }
    QVERIFY(shownTitle(&ed.window).startsWith(u"q.txt — 8А*"_s));
    QVERIFY(fixture::waitUntil([] { return recoveryCopies() == 1; }, 5000));
}

void TestEditor::saveOutcomesAreWorded_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("detail");  // what the message adds to the reason; empty: no message
    QTest::newRow("written") << int(faults::Write::None) << QString();
    QTest::newRow("the write fails") << int(faults::Write::Fails)
                                     << u"Прежний файл не изменён. Изменения не сохранены и остаются в редакторе."_s;
    QTest::newRow("the put-back fails") << int(faults::Write::PutBackFails)
                                        << u"Изменения не сохранены и остаются в редакторе."_s;
    QTest::newRow("the folder goes") << int(faults::Write::FolderGoes)
                                     << u"Изменения не сохранены и остаются в редакторе."_s;
}

// Each way a save ends, as the safe write reports it: the teacher is told
// whether the old file is as it was only when it is, and unsaved work stays
// unsaved, with its recovery copy.
void TestEditor::saveOutcomesAreWorded()
{
    QFETCH(int, fault);
    QFETCH(QString, detail);

    QTemporaryDir root;
    const QString folder = root.filePath(u"8Б"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString q = folder + u"/q.txt"_s;
    const QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    fixture::writeFile(q, bytes);
    Editor ed;
    QVERIFY(ed.window.openPath(q));
    ed.typeInto(0, u" (изменён)"_s);
    QVERIFY(fixture::waitUntil([] { return recoveryCopies() == 1; }, 5000));
    ed.window.session().setWriter(faults::writer(faults::Write(fault)));

    Dialogs dialogs({press(u"OK"_s)});
    ed.key(Qt::Key_S, Qt::ControlModifier);
    if (detail.isEmpty()) {
        QVERIFY(dialogs.said.isEmpty());
        QVERIFY(readFile(q).startsWith(QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1 1 (\xE8\xE7\xEC\xE5\xED\xB8\xED)")));
        QVERIFY(!shownTitle(&ed.window).contains(u'*'));
        QCOMPARE(recoveryCopies(), 0);
        return;
    }
    QVERIFY(dialogs.allAnswered());
    const QStringList said = dialogs.said.value(0).split(u'\n');
    QCOMPARE(said.size(), 2);
    QVERIFY2(said[0].startsWith(u"Файл «q.txt — 8Б» не записан: "_s), qPrintable(said[0]));
    QCOMPARE(said[1], detail);
    if (faults::Write(fault) == faults::Write::Fails)
        QCOMPARE(readFile(q), bytes);
    QVERIFY(shownTitle(&ed.window).startsWith(u"q.txt — 8Б*"_s));
    QCOMPARE(recoveryCopies(), 1);
}

// One change reaches a recovery copy within seconds, readable by the teacher
// alone, and so are the editor's settings; a copy that cannot be written is
// said once and no empty copy is left.
void TestEditor::recoveryCopyIsPrivate()
{
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
    {
        Editor ed;
        QVERIFY(ed.window.openPath(dir.qtxt()));
        ed.typeInto(1, u"!"_s);  // the first change after opening
        QVERIFY(fixture::waitUntil([] { return recoveryCopies() == 1; }, 5000));
        const QString folder = editor::Recovery::folder();
        const QString copy = QDir(folder).filePath(QDir(folder).entryList({u"*.json"_s}).value(0));
        QCOMPARE(modeOf(copy), 0600);
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(QFileInfo(folder).path()), 0700);
        const QString settings = QSettings().fileName();
        QCOMPARE(modeOf(settings), 0600);
        QCOMPARE(modeOf(QFileInfo(settings).path()), 0700);
        ed.window.document().markSaved();
    }

    SmallDisk small(16);
    REQUIRE_MOUNT(small);
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(small.path()));
    {
        Editor ed;
        small.fill();
        ed.typeInto(0, u"Вопрос"_s);
        QVERIFY(fixture::waitUntil([&ed] {
            return ed.window.statusBar()->currentMessage().contains(
                u"Копия для восстановления не записана: на диске нет места"_s);
        }, 5000));
        QCOMPARE(recoveryCopies(), 0);
        ed.window.document().markSaved();
    }
    qputenv("XDG_DATA_HOME", dataHome);
}

// The same q.txt opened in a second editor: it is told, and may leave it. An
// editor that died leaves a mark that does not count.
void TestEditor::secondEditorIsTold()
{
    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
    QProcess first;
    first.start(QStringLiteral(EDITOR_BINARY), {dir.qtxt()});
    QVERIFY(first.waitForStarted(fixture::scaled(10000)));
    QVERIFY(fixture::waitUntil([] { return !QDir(openMarks()).entryList({u"*.lock"_s}).isEmpty(); }, 20000));

    fixture::WorkDir own;
    own.writeQ(fixture::file(fixture::numbered(u"ББББББББББ"_s)));
    Editor ed;
    QVERIFY(ed.window.openPath(own.qtxt()));
    {
        Dialogs dialogs({press(u"Отмена"_s)});
        QVERIFY(!ed.window.openPath(dir.qtxt()));
        QVERIFY(dialogs.allAnswered());
        const QString name = u"q.txt — %1"_s.arg(QFileInfo(dir.path()).fileName());
        QVERIFY(dialogs.said.value(0).contains(u"Файл «%1» уже открыт в другом окне редактора."_s.arg(name)));
        QCOMPARE(dialogs.titles.value(0), name + u" — Редактор вопросов"_s);
        QCOMPARE(ed.window.filePath(), own.qtxt());
    }
    {
        // Left open, the file it shows is still marked as open there.
        Editor third;
        Dialogs dialogs({press(u"Отмена"_s)});
        QVERIFY(!third.window.openPath(own.qtxt()));
        QVERIFY(dialogs.allAnswered());
    }
    first.kill();
    QVERIFY(first.waitForFinished(fixture::scaled(10000)));
    {
        Dialogs none({press(u"Отмена"_s)});
        QVERIFY(ed.window.openPath(dir.qtxt()));
        QVERIFY(none.said.isEmpty());
    }
    // And the window that has it open now tells the next one.
    Editor second;
    Dialogs dialogs({press(u"Открыть всё равно"_s)});
    QVERIFY(second.window.openPath(dir.qtxt()));
    QVERIFY(dialogs.allAnswered());
}

// At its start the editor takes its file's open mark on a thread while the
// window is made, and writes the recent files after the first paint: a q.txt
// it opens is marked and named in the recent files at once, the mark of a
// file it does not open as a q.txt goes, and another editor is told only of
// the first. Either the file is opened once the window shows, or, as the
// program starts, it is read before and what needs no word is taken then.
void TestEditor::startKeepsOnlyItsOwnMark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sample");  // copied in; empty for no file
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("prepared");
    for (const bool prepared : {false, true}) {
        const char *how = prepared ? ", read before the window shows" : "";
        QTest::addRow("q.txt%s", how) << u"q.txt"_s << u"q.txt"_s << true << prepared;
        QTest::addRow("text form%s", how) << u"вопросы.txt"_s << u"questions.txt"_s << false << prepared;
        QTest::addRow("no such file%s", how) << u"q.txt"_s << QString() << false << prepared;
    }
}

void TestEditor::startKeepsOnlyItsOwnMark()
{
    QFETCH(QString, name);
    QFETCH(QString, sample);
    QFETCH(bool, marked);
    QFETCH(bool, prepared);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    if (!sample.isEmpty())
        QVERIFY(QFile::copy(qEnvironmentVariable("ITOG_SOURCE_DIR") + u"/sample/"_s + sample, path));
    const QStringList before = QDir(openMarks()).entryList({u"*.lock"_s});
    {
        editor::OpenMark::takeAhead(path);
        editor::EditorWindow window;
        if (prepared) {
            window.prepare(path);
            // What can be read is in the window before it shows.
            QCOMPARE(window.document().question(0).texts[0].isEmpty(), sample.isEmpty());
            QCOMPARE(window.filePath().isEmpty(), !marked);
        }
        window.show();
        {
            Dialogs notRead({press(u"OK"_s)});
            if (prepared)
                window.start();
            else
                window.start(path);
            QCOMPARE(notRead.allAnswered(), sample.isEmpty());
        }
        QCOMPARE(QDir(openMarks()).entryList({u"*.lock"_s}).size(), before.size() + (marked ? 1 : 0));
        QMenu *recent = window.findChild<QMenu *>(u"recent"_s);
        emit recent->aboutToShow();
        QCOMPARE(recent->actions().value(0)->text().endsWith(path), marked);

        Editor other;
        Dialogs told({pressReturn()});
        QCOMPARE(other.window.openPath(path), !marked && !sample.isEmpty());
        QCOMPARE(told.said.filter(u"уже открыт в другом окне редактора"_s).size(), marked ? 1 : 0);
        other.window.document().markSaved();
    }
    QCOMPARE(QDir(openMarks()).entryList({u"*.lock"_s}), before);
    if (marked)
        QCOMPARE(QSettings().value(u"recentFiles"_s).toStringList().value(0), path);
}

// Saving over a file that changed on disk since it was opened asks first,
// saying when it changed; only «Записать поверх» writes.
void TestEditor::changedOnDiskAsks()
{
    fixture::WorkDir dir;
    const QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    dir.writeQ(bytes);
    Editor ed;
    QVERIFY(ed.window.openPath(dir.qtxt()));
    ed.typeInto(0, u" (здесь)"_s);
    QList<fixture::Question> other = fixture::numbered(u"АБВГАБВГАБ"_s);
    other[0].tekst = u"Вопрос 1 (в другом окне)"_s;
    const QByteArray theirs = fixture::file(other);
    dir.writeQ(theirs);
    {
        Dialogs dialogs({press(u"Отмена"_s)});
        ed.key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(dialogs.allAnswered());
        const QString when = QLocale(QLocale::Russian).toString(QFileInfo(dir.qtxt()).lastModified(),
                                                                u"d MMMM yyyy 'г. в' HH:mm"_s);
        QVERIFY2(dialogs.said.value(0).contains(u"изменён на диске "_s + when), qPrintable(dialogs.said.value(0)));
        QCOMPARE(dir.readQ(), theirs);
        QVERIFY(shownTitle(&ed.window).contains(u'*'));
    }
    {
        Dialogs dialogs({press(u"Записать поверх"_s)});
        ed.key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(dialogs.allAnswered());
        QVERIFY(dir.readQ().startsWith(QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1 1 (\xE7\xE4\xE5\xF1\xFC)")));
        QVERIFY(!shownTitle(&ed.window).contains(u'*'));
    }
    // What it saved itself is no change on disk.
    ed.typeInto(0, u"!"_s);
    Dialogs none({press(u"Отмена"_s)});
    ed.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(none.said.isEmpty());
    QVERIFY(!shownTitle(&ed.window).contains(u'*'));
}

void TestEditor::returnKeepsNewerWork_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("question");  // a part of the one question asked
    QTest::newRow("save") << u"Сохранить"_s << u"изменён на диске"_s;
    QTest::newRow("close") << u"Выход"_s << u"есть несохранённые изменения"_s;
    QTest::newRow("open") << u"Открыть…"_s << u"есть несохранённые изменения"_s;
    QTest::newRow("new") << u"Новый"_s << u"есть несохранённые изменения"_s;
    QTest::newRow("class entry") << u"Ярлык класса в меню…"_s << u"Сохранить изменения?"_s;
}

// Unsaved work on a file that changed on disk since (another window saved
// it): whatever command leads to a save, Return at its first question keeps
// the file on disk and the work in the editor, and nothing more is asked.
void TestEditor::returnKeepsNewerWork()
{
    QFETCH(QString, command);
    QFETCH(QString, question);

    fixture::WorkDir dir;
    dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
    Editor ed;
    QVERIFY(ed.window.openPath(dir.qtxt()));
    ed.typeInto(0, u" (здесь)"_s);
    QList<fixture::Question> other = fixture::numbered(u"АБВГАБВГАБ"_s);
    other[0].tekst = u"Вопрос 1 (в другом окне)"_s;
    const QByteArray theirs = fixture::file(other);
    dir.writeQ(theirs);

    // Any further dialog is closed without an answer, and counted.
    const Dialogs::Answer dismiss = [](QWidget *w) { static_cast<QDialog *>(w)->reject(); };
    Dialogs dialogs({pressReturn(), dismiss, dismiss});
    fileAction(&ed.window, command)->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.titles.size(), 1);
    QVERIFY2(dialogs.said.value(0).contains(question), qPrintable(dialogs.said.value(0)));
    QCOMPARE(dir.readQ(), theirs);
    QVERIFY(ed.window.isVisible());
    QVERIFY(shownTitle(&ed.window).contains(u'*'));
    QCOMPARE(ed.window.filePath(), QFileInfo(dir.qtxt()).absoluteFilePath());
    ed.window.document().markSaved();
}

// Text copied from a word processor: its line breaks and tabs become spaces in
// the field itself, and the space at the end is noted.
void TestEditor::pastedLineBreakBecomesASpace()
{
    Editor ed;
    QApplication::clipboard()->setText(u"первая строка\r\nвторая\tтретья\n"_s);
    ed.field(1)->setFocus();
    ed.key(Qt::Key_V, Qt::ControlModifier);
    const QString line = u"первая строка вторая третья "_s;
    QCOMPARE(ed.field(1)->text(), line);
    QCOMPARE(ed.window.document().question(0).texts[1], line);
    QCOMPARE(ed.field(1)->cursorPosition(), line.size());
    QVERIFY(ed.fit(1).contains(u"пробел в конце текста не сохранится"_s));
}

// A question being written marks its empty texts beside them and in the list,
// as they are typed; an untouched question marks nothing.
void TestEditor::emptyFieldsAreMarked()
{
    Editor ed;
    QVERIFY(ed.fit(1).isEmpty());
    QVERIFY(!ed.listItem(0).contains(u"пусто:"_s));
    ed.typeInto(0, u"Столица Франции?"_s);
    for (int f = 1; f < 5; ++f)
        QCOMPARE(ed.fit(f), u"пусто: тест покажет пустой вариант"_s);
    QVERIFY(ed.listItem(0).contains(u"пусто: А, Б, В, Г"_s));
    ed.typeInto(2, u"Париж"_s);
    QVERIFY(ed.fit(2).isEmpty());
    QCOMPARE(ed.fit(3), u"пусто: тест покажет пустой вариант"_s);
    QVERIFY(ed.listItem(0).contains(u"пусто: А, В, Г"_s));
    QVERIFY(!ed.listItem(1).contains(u"пусто:"_s));
}

// What a screen reader is given: the list's items whole, the preview's
// options as option buttons, the right answer's value.
void TestEditor::screenReaderNames()
{
    fixture::WorkDir dir;
    dir.writeQ(tenOf(question(kLong, {u"Дунай"_s, u"Волга"_s, u"Днепр"_s, u"Урал"_s}, u"Б"_s)));
    Editor ed;
    QVERIFY(ed.window.openPath(dir.qtxt()));
    QVERIFY(ed.listItem(0).contains(u'…'));
    QCOMPARE(ed.listItem(0, Qt::AccessibleTextRole),
             u"Вопрос 1: %1; не помещается: текст"_s.arg(kLong));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(control<QWidget>(&ed.window, u"questions"_s));
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    QVERIFY2(names.contains(u"Вопрос 1: %1; не помещается: текст"_s.arg(kLong)), qPrintable(names.join(u'|')));

    QWidget *stage = control<QWidget>(&ed.window, u"previewStage"_s);
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(QAccessible::queryAccessibleInterface(control<QWidget>(stage, u"Op%1"_s.arg(k)))->role(),
                 QAccessible::RadioButton);
    // The value is the box's text too, which is what Orca reads of a combo box
    // (tests/atspi/editor_speech.py hears it).
    QAccessibleInterface *answer = QAccessible::queryAccessibleInterface(ed.answer());
    QCOMPARE(answer->role(), QAccessible::ComboBox);
    QCOMPARE(answer->text(QAccessible::Value), u"Б"_s);
    QVERIFY(answer->textInterface());
    QCOMPARE(answer->textInterface()->text(0, -1), u"Б"_s);
}

// A class's menu entry made, listed and removed from the File menu, by the
// question tool's checks: the entry starts the quiz in the open file's folder.
void TestEditor::classEntryFromTheMenu()
{
    QTemporaryDir base;
    const QString folder = base.filePath(u"8А"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString q = folder + u"/q.txt"_s;
    {
        QFile out(q);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
    }
    Editor ed;
    QVERIFY(ed.window.openPath(q));
    {
        Dialogs dialogs({makeEntry(u"8А"_s), press(u"OK"_s)});
        fileAction(&ed.window, u"Ярлык класса в меню…"_s)->trigger();
        QVERIFY(dialogs.allAnswered());
        QVERIFY2(dialogs.said.value(0).startsWith(u"Ярлык «Итоговый тест — 8А» записан"_s),
                 qPrintable(dialogs.said.value(0)));
    }
    const QList<classentry::Entry> made = classentry::classEntries();
    QCOMPARE(made.size(), 1);
    QCOMPARE(made[0].folder, folder);
    QCOMPARE(made[0].className, u"8А"_s);
    QVERIFY(QFileInfo::exists(made[0].path));

    // A class name the menu cannot hold is refused with the tool's reason.
    {
        Dialogs dialogs({makeEntry(QString()), press(u"OK"_s)});
        fileAction(&ed.window, u"Ярлык класса в меню…"_s)->trigger();
        QVERIFY(dialogs.allAnswered());
        QVERIFY2(dialogs.said.value(0).startsWith(u"Название класса пусто"_s), qPrintable(dialogs.said.value(0)));
    }

    // Return in the list closes it and removes nothing.
    {
        Dialogs dialogs({[](QWidget *w) {
            QTest::keyClick(w->findChild<QListWidget *>(u"classEntries"_s), Qt::Key_Return);
            const bool closed = !w->isVisible();
            if (!closed)
                static_cast<QDialog *>(w)->reject();
            QVERIFY(closed);
        }});
        fileAction(&ed.window, u"Ярлыки классов…"_s)->trigger();
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(classentry::classEntries().size(), 1);
    }

    QStringList listed;
    QString result;
    Dialogs dialogs({[&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(u"classEntries"_s);
        QVERIFY(list);
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == u"&Удалить"_s)
                b->click();
        result = w->findChild<QLabel *>(u"classEntryResult"_s)->text();
        listed << list->item(0)->text();
        static_cast<QDialog *>(w)->reject();
    }});
    fileAction(&ed.window, u"Ярлыки классов…"_s)->trigger();
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(listed, (QStringList{u"Итоговый тест — 8А — "_s + folder, u"(ярлыков нет)"_s}));
    QVERIFY2(result.contains(u"Итоговый тест — 8А"_s), qPrintable(result));
    QVERIFY(classentry::classEntries().isEmpty());
    QVERIFY(!QFileInfo::exists(made[0].path));
}

// Who will see the entry: this account alone, or every account where this
// one may make entries for all; where it may not, the choice is there,
// closed, with the reason beside it.
void TestEditor::classEntryChoices_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("may make entries for all") << QString();
    QTest::newRow("may not") << u"ярлык для всех учётных записей делают только участники группы itogtest и root"_s;
}

void TestEditor::classEntryChoices()
{
    QFETCH(QString, refusal);
    editor::ClassEntryDialog dialog(u"/школа/9Б"_s, u"q.txt — 9Б"_s, refusal);
    dialog.show();
    auto *className = dialog.findChild<QLineEdit *>(u"className"_s);
    auto *onlyMe = dialog.findChild<QRadioButton *>(u"onlyMe"_s);
    auto *allUsers = dialog.findChild<QRadioButton *>(u"allUsers"_s);
    auto *audience = dialog.findChild<QLabel *>(u"audience"_s);
    QVERIFY(className && onlyMe && allUsers && audience);
    QCOMPARE(className->text(), u"9Б"_s);
    QCOMPARE(onlyMe->text().remove(u'&'), u"только мне"_s);
    QCOMPARE(allUsers->text().remove(u'&'), u"всем ученикам этого компьютера"_s);
    QVERIFY(onlyMe->isChecked());
    QVERIFY(!dialog.forAllUsers());
    QVERIFY2(audience->text().contains(u"только у"_s) && audience->text().contains(u"«Итоговый тест — 9Б»"_s),
             qPrintable(audience->text()));
    QCOMPARE(allUsers->isEnabled(), refusal.isEmpty());
    auto *why = dialog.findChild<QLabel *>(u"allUsersRefusal"_s);
    QCOMPARE(why != nullptr, !refusal.isEmpty());
    if (why)
        QVERIFY2(why->text().contains(refusal), qPrintable(why->text()));

    className->setText(u"  9В "_s);
    allUsers->click();
    QCOMPARE(dialog.forAllUsers(), refusal.isEmpty());
    QCOMPARE(dialog.className(), u"9В"_s);
    if (refusal.isEmpty())
        QVERIFY2(audience->text().contains(u"у всех учётных записей этого компьютера"_s)
                     && audience->text().contains(u"«Итоговый тест — 9В»"_s),
                 qPrintable(audience->text()));
    else
        QVERIFY2(audience->text().contains(u"только у"_s), qPrintable(audience->text()));
}

// Save As onto another class's q.txt: the question names its folder, since
// every class's file has the same name, and Return keeps that file. A new
// test is first offered the documents folder.
void TestEditor::saveAsOverAnotherClassFile()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString documents = base.filePath(u"Документы"_s);
    QVERIFY(QDir().mkpath(documents));
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/user-dirs.dirs"_s;
    QVERIFY(QDir().mkpath(QFileInfo(dirs).path()));
    {
        QFile f(dirs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
    }
    const auto noDirs = qScopeGuard([&] { QFile::remove(dirs); });
    const QString other = base.filePath(u"9Б/q.txt"_s);
    QVERIFY(QDir().mkpath(QFileInfo(other).path()));
    const QByteArray theirs = fixture::file(fixture::numbered(u"ГГГГГГГГГГ"_s));
    {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(theirs);
    }

    Editor ed;
    ed.window.document().replaceAll(editor::fromRecords(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s))).set,
                                    u"test"_s);
    QString offered;
    const auto chooseOther = [&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY2(dialog, "a file dialog was expected");
        offered = dialog->directory().absolutePath();
        dialog->selectFile(other);
        static_cast<QDialog *>(dialog)->accept();
    };
    {
        Dialogs dialogs({chooseOther, [](QWidget *w) {
                             QTest::keyClick(w, Qt::Key_Return);
                         }});
        ed.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(offered, QDir(documents).absolutePath());
        QCOMPARE(dialogs.said.size(), 1);
        QVERIFY2(dialogs.said[0].startsWith(u"В папке «%1» уже есть файл «q.txt». Заменить его?"_s.arg(
                     QDir::toNativeSeparators(QFileInfo(other).absolutePath()))),
                 qPrintable(dialogs.said[0]));
        QCOMPARE(readFile(other), theirs);
        QVERIFY(ed.window.filePath().isEmpty());
    }
    Dialogs dialogs({chooseOther, press(u"Заменить"_s)});
    ed.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(readFile(other), fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
