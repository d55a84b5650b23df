#include "editorwindow.h"

#include "logic/letters.h"
#include "logic/questiontext.h"
#include "platform/forms.h"
#include "platform/text.h"
#include "windows/fitcheck.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

constexpr int kRecentMax = 8;
// Neither a q.txt nor a text form of ten questions comes near this.
constexpr qint64 kMaxFileBytes = 1 << 20;

const QString kTitle = u"Редактор вопросов"_s;

QString fieldLabel(int f)
{
    return f == 0 ? u"&Текст вопроса:"_s : u"Вариант &%1:"_s.arg(letters::letter(f));
}

QString fieldAccessible(int f)
{
    return f == 0 ? u"Текст вопроса"_s : u"Вариант %1"_s.arg(letters::letter(f));
}

void colour(QLabel *label, bool bad)
{
    label->setStyleSheet(bad ? u"color: #b00000;"_s : QString());
}

// Asks with buttons of our own words; returns the index of the one pressed,
// the last (the escape button) when the box is closed otherwise.
int ask(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &detail,
        const QStringList &buttons, int defaultButton)
{
    QMessageBox box(icon, kTitle, text, QMessageBox::NoButton, parent);
    box.setInformativeText(detail);
    QList<QPushButton *> made;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const auto role = i == 0 ? QMessageBox::AcceptRole
                        : i == buttons.size() - 1 && buttons.size() > 1 ? QMessageBox::RejectRole
                                                                        : QMessageBox::DestructiveRole;
        made << box.addButton(buttons[i], role);
    }
    box.setDefaultButton(made.value(defaultButton));
    box.setEscapeButton(made.last());
    box.exec();
    // The buttons go with the box, so only their place is handed back.
    const qsizetype pressed = made.indexOf(box.clickedButton());
    return int(pressed < 0 ? made.size() - 1 : pressed);
}

void tell(QWidget *parent, const QString &text, const QString &detail = {})
{
    ask(parent, QMessageBox::Warning, text, detail, {u"OK"_s}, 0);
}

}  // namespace

EditorWindow::EditorWindow()
{
    setAccessibleName(kTitle);
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(kRecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, [this] {
        if (doc_.isModified())
            recovery_.write(doc_.set(), path_);
    });

    auto *split = new QSplitter(this);
    list_ = new QListWidget(split);
    list_->setObjectName(u"questions"_s);
    list_->setAccessibleName(u"Вопросы теста"_s);
    for (int n = 0; n < kQuestions; ++n)
        list_->addItem(QString());
    list_->setMinimumWidth(230);
    split->addWidget(list_);

    auto *right = new QWidget(split);
    auto *column = new QVBoxLayout(right);
    column->addWidget(buildEditor());
    column->addWidget(buildPreview());
    notesBox_ = new QPlainTextEdit(right);
    notesBox_->setObjectName(u"notes"_s);
    notesBox_->setReadOnly(true);
    notesBox_->setAccessibleName(u"Замечания к файлу"_s);
    notesBox_->setMaximumHeight(110);
    notesBox_->setTabChangesFocus(true);
    auto *notesLabel = new QLabel(u"&Замечания к файлу:"_s, right);
    notesLabel->setBuddy(notesBox_);
    column->addWidget(notesLabel);
    column->addWidget(notesBox_);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    buildMenus();

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != current_) {
            current_ = row;
            showQuestion();
        }
    });
    connect(&doc_, &Document::changed, this, &EditorWindow::onChanged);
    connect(doc_.undoStack(), &QUndoStack::cleanChanged, this, [this](bool clean) {
        refreshTitle();
        if (clean) {
            recoveryTimer_->stop();
            recovery_.remove();
        }
    });

    doc_.reset({});
    list_->setCurrentRow(0);
    refreshTitle();
    resize(1000, 760);
}

EditorWindow::~EditorWindow()
{
    // The history outlives the other members and says it is clean as it goes.
    doc_.undoStack()->disconnect(this);
    doc_.disconnect(this);
    endTest();
}

QWidget *EditorWindow::buildEditor()
{
    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);
    heading_ = new QLabel(box);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    grid->addWidget(heading_, 0, 0, 1, 3);
    for (int f = 0; f < kTexts; ++f) {
        auto *label = new QLabel(fieldLabel(f), box);
        edits_[f] = new QLineEdit(box);
        edits_[f]->setObjectName(u"field%1"_s.arg(f));
        edits_[f]->setAccessibleName(fieldAccessible(f));
        edits_[f]->installEventFilter(this);
        label->setBuddy(edits_[f]);
        limits_[f] = new QLabel(box);
        limits_[f]->setObjectName(u"limit%1"_s.arg(f));
        fits_[f] = new QLabel(box);
        fits_[f]->setObjectName(u"fit%1"_s.arg(f));
        // One line that takes the room left and never widens the window;
        // the whole note is its tooltip and the field's description.
        fits_[f]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        const int row = 1 + 2 * f;
        grid->addWidget(label, row, 0);
        grid->addWidget(edits_[f], row, 1, 1, 2);
        // The count and the fit share a row of their own, so a long note of
        // one field does not widen the column of every other.
        auto *notes = new QHBoxLayout;
        notes->addWidget(limits_[f]);
        notes->addWidget(fits_[f], 1);
        grid->addLayout(notes, row + 1, 1, 1, 2);
        connect(edits_[f], &QLineEdit::textEdited, this, [this, f](const QString &text) {
            doc_.setText(current_, f, text);
        });
    }
    auto *answerLabel = new QLabel(u"Правильный &ответ:"_s, box);
    answer_ = new QComboBox(box);
    answer_->setObjectName(u"answer"_s);
    answer_->setAccessibleName(u"Правильный ответ"_s);
    answer_->addItem(u"не выбран"_s);
    for (int k = 1; k <= 4; ++k)
        answer_->addItem(letters::letter(k));
    answerLabel->setBuddy(answer_);
    const int row = 1 + 2 * kTexts;
    grid->addWidget(answerLabel, row, 0);
    grid->addWidget(answer_, row, 1);
    connect(answer_, &QComboBox::activated, this, [this](int index) {
        doc_.setLetter(current_, index == 0 ? u" "_s : letters::letter(index));
    });
    grid->setColumnStretch(2, 1);
    return box;
}

QWidget *EditorWindow::buildPreview()
{
    auto *box = new QGroupBox(u"Так вопрос увидит ученик"_s, this);
    auto *layout = new QVBoxLayout(box);
    // The test window's own question area, on a stand-in with its background
    // and font; only the part holding the area is shown.
    auto *frame = new QWidget(box);
    frame->setAccessibleName(u"Предпросмотр вопроса в окне теста"_s);
    stage_ = new QWidget(frame);
    stage_->setObjectName(u"previewStage"_s);
    stage_->setFont(platform::defaultFormFont());
    platform::setBackColor(stage_, windows::kTestBackColor);
    preview_ = windows::addQuestionArea(stage_);
    preview_.Text1->setObjectName(u"Text1"_s);
    preview_.Text1->setFocusPolicy(Qt::NoFocus);
    preview_.Text1->setAccessibleName(u"Вопрос в окне теста"_s);
    for (int k = 0; k < 4; ++k) {
        preview_.Op[k]->setObjectName(u"Op%1"_s.arg(k + 1));
        preview_.Op[k]->setFocusPolicy(Qt::NoFocus);
        preview_.Op[k]->setAutoExclusive(false);
        preview_.Op[k]->setAccessibleName(u"Вариант %1 в окне теста"_s.arg(letters::letter(k + 1)));
        platform::setBackColor(preview_.Op[k], windows::kOptionBackColor);
    }
    stage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect area = preview_.bounds();
    stage_->setGeometry(QRect(-area.topLeft(), QSize(area.right() + 1, area.bottom() + 1)));
    frame->setFixedSize(area.size());
    layout->addWidget(frame);
    return box;
}

void EditorWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(u"&Файл"_s);
    file->setObjectName(u"file"_s);
    file->addAction(u"&Новый"_s, QKeySequence::New, this, &EditorWindow::newFile);
    file->addAction(u"&Открыть…"_s, QKeySequence::Open, this, &EditorWindow::open);
    recentMenu_ = file->addMenu(u"Пос&ледние файлы"_s);
    recentMenu_->setObjectName(u"recent"_s);
    connect(recentMenu_, &QMenu::aboutToShow, this, &EditorWindow::fillRecent);
    file->addAction(u"&Сохранить"_s, QKeySequence::Save, this, &EditorWindow::save);
    file->addAction(u"Сохранить &как…"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, &EditorWindow::saveAs);
    file->addSeparator();
    file->addAction(u"&Импорт текста…"_s, this, &EditorWindow::importText);
    file->addAction(u"&Экспорт текста…"_s, this, &EditorWindow::exportText);
    file->addSeparator();
    runTestAction_ = file->addAction(u"&Проверить в тесте"_s, QKeySequence(Qt::Key_F5), this,
                                     &EditorWindow::runTest);
    file->addSeparator();
    file->addAction(u"В&ыход"_s, QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(u"&Правка"_s);
    QAction *undo = doc_.undoStack()->createUndoAction(this, u"&Отменить"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = doc_.undoStack()->createRedoAction(this, u"&Повторить"_s);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undo);
    edit->addAction(redo);

    QMenu *go = menuBar()->addMenu(u"Вопро&с"_s);
    go->addAction(u"&Следующий"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown), this,
                  [this] { select(std::min(current_ + 1, kQuestions - 1)); });
    go->addAction(u"&Предыдущий"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp), this,
                  [this] { select(std::max(current_ - 1, 0)); });
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Undo and redo belong to the whole set, not to one box's own history.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void EditorWindow::select(int n)
{
    list_->setCurrentRow(n);
}

void EditorWindow::onChanged(int n)
{
    if (n < 0) {
        for (int i = 0; i < kQuestions; ++i)
            refreshItem(i);
        showQuestion();
    } else {
        if (n != current_)
            select(n);  // undo shows the question it changes
        if (n == current_)
            showQuestion();
        else
            refreshItem(n);
    }
    if (doc_.isModified())
        recoveryTimer_->start();
}

void EditorWindow::showQuestion()
{
    const Question &q = doc_.question(current_);
    heading_->setText(u"Вопрос %1 из %2"_s.arg(current_ + 1).arg(kQuestions));
    const QuestionTexts shown = displayTexts(q);
    preview_.show(shown);
    // The question tool's rule of what fits, so both say the same of a text.
    const QList<qfile::Finding> fit = windows::fitFindings(current_ + 1, shown);
    std::array<QString, kTexts> fitNotes;
    for (const qfile::Finding &finding : fit)
        fitNotes[std::size_t(finding.field)] = finding.message;
    for (int f = 0; f < kTexts; ++f)
        cut_[std::size_t(current_)][f] = !fitNotes[std::size_t(f)].isEmpty();
    for (int f = 0; f < kTexts; ++f) {
        if (edits_[f]->text() != q.texts[f]) {
            const int cursor = edits_[f]->cursorPosition();
            edits_[f]->setText(q.texts[f]);
            edits_[f]->setCursorPosition(std::min<int>(cursor, int(q.texts[f].size())));
        }
        const FieldStatus status = fieldStatus(q.texts[f], f);
        limits_[f]->setText(describeStatus(status));
        colour(limits_[f], !status.ok());
        const bool cut = cut_[std::size_t(current_)][f];
        fits_[f]->setText(fitNotes[std::size_t(f)]);
        fits_[f]->setToolTip(fitNotes[std::size_t(f)]);
        colour(fits_[f], cut);
        edits_[f]->setAccessibleDescription(limits_[f]->text()
                                            + (cut ? u"; "_s + fits_[f]->text() : QString()));
    }
    const int k = letters::index(q.letter);
    answer_->setItemText(0, k == 0 && !platform::trim(q.letter).isEmpty()
                                ? u"не выбран (в файле «%1»)"_s.arg(q.letter)
                                : u"не выбран"_s);
    answer_->setCurrentIndex(k);
    refreshItem(current_);
}

void EditorWindow::refreshItem(int n)
{
    const Question &q = doc_.question(n);
    if (n != current_) {
        cut_[std::size_t(n)] = {};
        for (const qfile::Finding &finding : windows::fitFindings(n + 1, displayTexts(q)))
            cut_[std::size_t(n)][finding.field] = true;
    }
    QStringList cut;
    for (int f = 0; f < kTexts; ++f) {
        if (cut_[std::size_t(n)][f])
            cut << (f == 0 ? u"текст"_s : letters::letter(f));
    }
    QString title = platform::trim(q.texts[0]);
    if (title.size() > 28)
        title = title.left(27) + u'…';
    QString text = u"%1. %2"_s.arg(n + 1).arg(title.isEmpty() ? u"(пусто)"_s : title);
    if (!cut.isEmpty())
        text += u"\n    ⚠ не помещается: "_s + cut.join(u", "_s);
    list_->item(n)->setText(text);
    list_->item(n)->setToolTip(cut.isEmpty() ? QString()
                                             : u"На экране теста видно не всё: "_s + cut.join(u", "_s));
}

void EditorWindow::refreshTitle()
{
    const QString name = shownName_.isEmpty() ? u"Новый тест"_s : shownName_;
    setWindowTitle(name + u"[*] — "_s + kTitle);
    setWindowModified(doc_.isModified());
}

void EditorWindow::refreshNotes()
{
    QStringList lines;
    for (const qfile::Finding &f : notes_)
        lines << qfile::describe(f);
    notesBox_->setPlainText(lines.isEmpty() ? u"нет"_s : lines.join(u'\n'));
}

bool EditorWindow::maybeSave()
{
    if (!doc_.isModified())
        return true;
    const QString name = shownName_.isEmpty() ? u"новом тесте"_s : u"файле «%1»"_s.arg(shownName_);
    const QStringList buttons{u"Сохранить"_s, u"Не сохранять"_s, u"Отмена"_s};
    const int pressed = ask(this, QMessageBox::Question,
                            u"В %1 есть несохранённые изменения. Сохранить их?"_s.arg(name), {},
                            buttons, 0);
    if (pressed == 0)
        return save();
    if (pressed == 1) {
        recoveryTimer_->stop();
        recovery_.remove();
        return true;
    }
    return false;
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    endTest();
    recovery_.remove();
    event->accept();
}

void EditorWindow::newFile()
{
    if (!maybeSave())
        return;
    doc_.reset({});
    path_.clear();
    shownName_.clear();
    notes_.clear();
    refreshNotes();
    select(0);
    refreshTitle();
}

void EditorWindow::open()
{
    if (!maybeSave())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, u"Открыть вопросы"_s, QFileInfo(path_).path(),
        u"Вопросы теста (*.txt);;Все файлы (*)"_s);
    if (!path.isEmpty())
        loadPath(path);
}

bool EditorWindow::openPath(const QString &path)
{
    return maybeSave() && loadPath(path);
}

std::optional<QByteArray> EditorWindow::readOrSay(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // A pipe or device would block the reading, a folder has nothing to read.
    if (!info.exists() || !info.isFile()) {
        tell(this, u"Файл «%1» не открыт: %2."_s.arg(name,
             info.exists() ? u"это не обычный файл"_s : u"такого файла нет"_s));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tell(this, u"Файл «%1» не открыт: %2."_s.arg(name, file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        tell(this, u"Файл «%1» не открыт: он больше мегабайта, а файл вопросов занимает 4560 байт."_s.arg(name));
        return std::nullopt;
    }
    return bytes;
}

bool EditorWindow::loadPath(const QString &path)
{
    const auto bytes = readOrSay(path);
    if (!bytes)
        return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const Loaded loaded = load(*bytes);
    if (!loaded.errors.isEmpty()) {
        tell(this, u"В тексте вопросов «%1» есть ошибки; файл не открыт."_s.arg(name),
             loaded.errors.mid(0, 20).join(u'\n'));
        return false;
    }
    doc_.reset(loaded.set);
    // The text form is read, never written back as records: saving asks where.
    path_ = loaded.kind == Kind::Records ? info.absoluteFilePath() : QString();
    shownName_ = loaded.kind == Kind::Records ? name : name + u" (текст)"_s;
    notes_ = loaded.notes;
    refreshNotes();
    select(0);
    refreshTitle();
    addRecent(info.absoluteFilePath());
    return true;
}

std::optional<QByteArray> EditorWindow::bytesOrSay(const QString &what)
{
    const Encoded encoded = encode(doc_.set());
    if (encoded.problems.isEmpty())
        return encoded.bytes;
    tell(this, u"%1 нельзя: не все тексты можно записать в файл вопросов."_s.arg(what),
         encoded.problems.join(u'\n'));
    return std::nullopt;
}

bool EditorWindow::save()
{
    return path_.isEmpty() ? saveAs() : writeTo(path_);
}

bool EditorWindow::saveAs()
{
    // What cannot be written is said before a name is asked for.
    if (!bytesOrSay(u"Сохранить"_s))
        return false;
    const QString start = path_.isEmpty() ? QDir::home().filePath(u"q.txt"_s) : path_;
    const QString path = QFileDialog::getSaveFileName(this, u"Сохранить вопросы"_s, start,
                                                      u"Файл вопросов (*.txt);;Все файлы (*)"_s);
    return !path.isEmpty() && writeTo(path);
}

bool EditorWindow::writeTo(const QString &path)
{
    const auto bytes = bytesOrSay(u"Сохранить"_s);
    if (!bytes)
        return false;
    const QStringList lacking = missing(doc_.set());
    if (!lacking.isEmpty()) {
        const QStringList buttons{u"Сохранить"_s, u"Отмена"_s};
        const int pressed = ask(
            this, QMessageBox::Question,
            u"Тест не полон: пустые тексты тест покажет пустыми, а вопрос без правильного ответа "
            u"никогда не будет засчитан. Сохранить всё равно?"_s,
            lacking.join(u'\n'), buttons, 1);
        if (pressed != 0)
            return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !out.commit()) {
        tell(this, u"Файл «%1» не записан: %2. Прежний файл не изменён."_s.arg(
                       QFileInfo(path).fileName(), out.errorString()));
        return false;
    }
    path_ = QFileInfo(path).absoluteFilePath();
    shownName_ = QFileInfo(path).fileName();
    notes_ = qfile::check(*bytes);
    refreshNotes();
    doc_.markSaved();
    recovery_.remove();
    refreshTitle();
    addRecent(path_);
    return true;
}

void EditorWindow::importText()
{
    const QString path = QFileDialog::getOpenFileName(this, u"Импорт текста вопросов"_s,
                                                      QFileInfo(path_).path(),
                                                      u"Текст вопросов (*.txt);;Все файлы (*)"_s);
    if (path.isEmpty())
        return;
    const auto bytes = readOrSay(path);
    if (!bytes)
        return;
    const Loaded loaded = fromText(*bytes);
    if (!loaded.errors.isEmpty()) {
        tell(this, u"В тексте вопросов есть ошибки; ничего не изменено."_s,
             loaded.errors.mid(0, 20).join(u'\n'));
        return;
    }
    doc_.replaceAll(loaded.set, u"импорт текста"_s);
}

void EditorWindow::exportText()
{
    const auto bytes = bytesOrSay(u"Экспортировать"_s);
    if (!bytes)
        return;
    const QString path = QFileDialog::getSaveFileName(this, u"Экспорт текста вопросов"_s,
                                                      QDir::home().filePath(u"вопросы.txt"_s),
                                                      u"Текст вопросов (*.txt)"_s);
    if (path.isEmpty())
        return;
    QSaveFile out(path);
    const QByteArray text = qfile::dump(*bytes).toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        tell(this, u"Файл «%1» не записан: %2."_s.arg(QFileInfo(path).fileName(), out.errorString()));
}

QString EditorWindow::testFolder() const
{
    return testDir_ ? testDir_->path() : QString();
}

void EditorWindow::runTest()
{
    if (test_)
        return;
    const auto bytes = bytesOrSay(u"Проверить в тесте"_s);
    if (!bytes)
        return;
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(u"itogtest"_s);
    if (!QFileInfo(program).isExecutable()) {
        tell(this, u"Тест не запущен: рядом с редактором нет программы itogtest."_s);
        return;
    }
    testDir_ = std::make_unique<QTemporaryDir>();
    QFile q(testDir_->filePath(u"q.txt"_s));
    if (!testDir_->isValid() || !q.open(QIODevice::WriteOnly) || q.write(*bytes) != bytes->size()) {
        tell(this, u"Тест не запущен: не удалось подготовить временную папку."_s);
        testDir_.reset();
        return;
    }
    q.close();
    test_ = new QProcess(this);
    test_->setProgram(program);
    test_->setWorkingDirectory(testDir_->path());
    test_->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(test_, &QProcess::finished, this, &EditorWindow::endTest);
    connect(test_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            tell(this, u"Тест не запущен: %1."_s.arg(test_->errorString()));
            endTest();
        }
    });
    runTestAction_->setEnabled(false);
    test_->start();
}

void EditorWindow::endTest()
{
    if (test_) {
        QProcess *process = test_;
        test_ = nullptr;
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
        process->deleteLater();
    }
    testDir_.reset();  // removes the folder and its q.txt
    if (runTestAction_)
        runTestAction_->setEnabled(true);
}

bool EditorWindow::offerRecovery()
{
    const QList<Recovery::Left> left = Recovery::leftOver();
    if (left.isEmpty())
        return false;
    const Recovery::Left &last = left.first();
    const QString of = last.file.isEmpty() ? u"нового теста"_s
                                           : u"файла «%1»"_s.arg(QFileInfo(last.file).fileName());
    const QStringList buttons{u"Восстановить"_s, u"Удалить"_s, u"Позже"_s};
    const int pressed = ask(
        this, QMessageBox::Question,
        u"Редактор закрылся, не сохранив изменения %1 (%2). Восстановить их?"_s.arg(
            of, QLocale(QLocale::Russian).toString(last.written, QLocale::ShortFormat)),
        u"«Удалить» стирает эту копию навсегда."_s, buttons, 0);
    if (pressed == 1)
        Recovery::discard(last.path);
    if (pressed != 0)
        return false;
    if (!last.file.isEmpty() && QFileInfo(last.file).isFile())
        openPath(last.file);
    doc_.replaceAll(last.set, u"восстановление"_s);
    Recovery::discard(last.path);
    return true;
}

void EditorWindow::addRecent(const QString &path)
{
    QSettings settings;
    QStringList recent = settings.value(u"recentFiles"_s).toStringList();
    recent.removeAll(path);
    recent.prepend(path);
    settings.setValue(u"recentFiles"_s, recent.mid(0, kRecentMax));
}

void EditorWindow::fillRecent()
{
    recentMenu_->clear();
    const QStringList recent = QSettings().value(u"recentFiles"_s).toStringList();
    if (recent.isEmpty())
        recentMenu_->addAction(u"(нет)"_s)->setEnabled(false);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        recentMenu_->addAction(u"&%1 %2"_s.arg(i + 1).arg(path), this, [this, path] { openPath(path); });
    }
}

}  // namespace editor
