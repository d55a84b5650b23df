// SPDX-License-Identifier: MIT
#include "editorwindow.h"

#include "editor/answerbox.h"
#include "editor/classentrydialog.h"
#include "editor/heard.h"
#include "editor/questionlist.h"
#include "editor/quizrun.h"
#include "logic/letters.h"
#include "logic/questiontext.h"
#include "logic/wording.h"
#include "platform/toolkit/accessibility.h"
#include "platform/toolkit/forms.h"
#include "platform/qtcompat.h"
#include "platform/text/text.h"
#include "authoring/classentry.h"
#include "platform/system/menushortcut.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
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
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

constexpr int kRecentMax = 8;

const QString kTitle = u"Редактор вопросов"_s;
// The event that settles the notes of changes after the paint they caused.
const QEvent::Type kSettle = QEvent::Type(QEvent::registerEventType());

QString fieldLabel(int f)
{
    return f == 0 ? u"&Текст вопроса:"_s : u"Вариант &%1:"_s.arg(letters::letter(f));
}

QString fieldAccessible(int f)
{
    return f == 0 ? u"Текст вопроса"_s : u"Вариант %1"_s.arg(letters::letter(f));
}

// The colour and weight of a note that stops a save; a warning is plain.
const QString kStopLook = u"color: #b00000; font-weight: bold;"_s;

void look(QLabel *label, bool stops)
{
    // A style sheet set again polishes the label again, so only a change is set.
    const QString sheet = stops ? kStopLook : QString();
    if (label->styleSheet() != sheet)
        label->setStyleSheet(sheet);
}

// A replacement as a button names it: a space in it would not show.
QString typedAs(const QString &with)
{
    if (with == u" "_s)
        return u"обычный пробел"_s;
    return with.contains(u' ') ? u"«"_s + with.trimmed() + u'»' : with;
}

// What the replace button of a field says for the characters the code page
// lacks, and its tooltip; empty when none of them has a usual replacement.
std::pair<QString, QString> replaceWords(const QList<char32_t> &foreign)
{
    QStringList pairs, withs;
    for (const char32_t c : foreign) {
        const QString with = questions::codePageReplacement(c);
        if (with.isEmpty())
            continue;
        withs << typedAs(with);
        const QString shown = QChar::isPrint(c) && !QChar::isSpace(c) ? QString::fromUcs4(&c, 1)
                                                                       : u"невидимый знак"_s;
        pairs << shown + u" на "_s + typedAs(with);
    }
    if (withs.isEmpty())
        return {};
    const QString tip = u"Заменить в поле: "_s + pairs.join(u", "_s);
    return {withs.size() == 1 ? u"Заменить на "_s + withs.first() : u"Заменить знаки"_s, tip};
}

// «q.txt — 8А»: the file and the name of its folder, which is what tells two
// classes' files apart.
QString nameWithFolder(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).fileName();
    return folder.isEmpty() ? info.fileName() : info.fileName() + u" — "_s + folder;
}

// Where a new test is saved first: the documents folder, or the home folder
// where there is none.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString sentence(const QString &text)
{
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

// Puts text in edit with the caret at cursor, or at the end of a shorter text.
void putText(QLineEdit *edit, const QString &text, int cursor)
{
    edit->setText(text);
    edit->setCursorPosition(std::clamp(cursor, 0, int(text.size())));
}

// A detail of a few lines is shown whole; a long list (dozens of problems)
// would make the box taller than the screen, so its start is shown and the
// whole of it goes to the box's details, which scroll in a box of their own.
void setDetail(QMessageBox &box, const QString &detail)
{
    constexpr qsizetype kShownLines = 12;
    const QStringList lines = detail.split(u'\n');
    if (lines.size() <= kShownLines) {
        box.setInformativeText(detail);
        return;
    }
    const qsizetype rest = lines.size() - (kShownLines - 2);
    box.setInformativeText(lines.mid(0, kShownLines - 2).join(u'\n')
                           + u"\n… и ещё %1; весь список — в подробностях."_s.arg(rest));
    box.setDetailedText(detail);
}

QString russianTime(const QDateTime &when)
{
    return QLocale(QLocale::Russian).toString(when, u"d MMMM yyyy 'г. в' HH:mm:ss"_s);
}

}  // namespace

EditorWindow::EditorWindow()
{
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(kRecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, &EditorWindow::writeRecovery);
    quiz_ = new QuizRun(this);

    // The list of the questions, told of each change by the window.
    questions_ = new QuestionList(&doc_, this);
    auto *split = new QSplitter(this);
    list_ = new QListView(split);
    list_->setObjectName(u"questions"_s);
    list_->setAccessibleName(u"Вопросы теста"_s);
    list_->setModel(questions_);
    platform::tellCurrentItemOnFocus(list_);
    list_->setMinimumWidth(230);
    split->addWidget(list_);

    auto *right = new QWidget(split);
    auto *column = new QVBoxLayout(right);
    column->addWidget(buildEditor());
    column->addWidget(buildPreview());
    // The list measures in the preview's rooms: the test window's, in the style drawn in.
    questions_->measureIn(preview_.rooms());
    notesBox_ = new QPlainTextEdit(right);
    notesBox_->setObjectName(u"notes"_s);
    notesBox_->setReadOnly(true);
    notesBox_->setAccessibleName(u"Замечания к файлу"_s);
    notesBox_->setMaximumHeight(110);
    notesBox_->setTabChangesFocus(true);
    // A long note wraps, even inside a long file name, instead of running off the edge.
    notesBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    notesBox_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    notesBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *notesLabel = new QLabel(u"&Замечания к файлу:"_s, right);
    notesLabel->setBuddy(notesBox_);
    column->addWidget(notesLabel);
    column->addWidget(notesBox_);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    buildMenus();

    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid() && index.row() != current_) {
                    current_ = index.row();
                    showQuestion();
                }
            });
    connect(&doc_, &Document::changed, this, &EditorWindow::onChanged);
    QUndoStack *history = doc_.undoStack();
    // Every step, the first after opening or saving included, reaches the copy.
    connect(history, &QUndoStack::indexChanged, recoveryTimer_, qOverload<>(&QTimer::start));
    connect(history, &QUndoStack::cleanChanged, this, [this](bool clean) {
        refreshTitle();
        if (clean) {
            recoveryTimer_->stop();
            session_.dropRecovery();
        }
    });

    // Settings an older editor left readable by others are made private.
    const QString settings = QSettings().fileName();
    if (QFileInfo::exists(settings))
        keepPrivate(settings);

    doc_.reset({});
    select(0);
    showQuestion();
    fileChanged();
    resize(1000, 760);
}

EditorWindow::~EditorWindow()
{
    writeRecent();
    // The history outlives the other members and says it is clean as it goes.
    doc_.undoStack()->disconnect(this);
    doc_.undoStack()->disconnect(recoveryTimer_);
    doc_.disconnect(this);
    quiz_->stop();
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
        // Tab brings the focus without selecting the text, so a screen
        // reader reads it once, whole, and has no selection to drop on exit.
        edits_[f] = new platform::TextBox(box);
        edits_[f]->setObjectName(u"field%1"_s.arg(f));
        edits_[f]->setAccessibleName(fieldAccessible(f));
        edits_[f]->installEventFilter(this);
        // The field fills its own corners with the box's colour, so a key
        // repaints the field alone and not the group box behind it.
        edits_[f]->setBackgroundRole(QPalette::Window);
        edits_[f]->setAutoFillBackground(true);
        label->setBuddy(edits_[f]);
        limits_[f] = new QLabel(box);
        limits_[f]->setObjectName(u"limit%1"_s.arg(f));
        fits_[f] = new QLabel(box);
        fits_[f]->setObjectName(u"fit%1"_s.arg(f));
        stops_[f] = new QLabel(box);
        stops_[f]->setObjectName(u"stop%1"_s.arg(f));
        replaces_[f] = new QPushButton(box);
        replaces_[f]->setObjectName(u"replace%1"_s.arg(f));
        replaces_[f]->setAutoDefault(false);
        replaces_[f]->hide();
        // The notes take the room left and wrap, never widening the window;
        // the whole note is also the field's description.
        for (QLabel *note : {fits_[f], stops_[f]}) {
            note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            note->setWordWrap(true);
            note->setTextFormat(Qt::PlainText);
        }
        stops_[f]->hide();
        const int row = 1 + 2 * f;
        grid->addWidget(label, row, 0);
        grid->addWidget(edits_[f], row, 1, 1, 2);
        // The count and the notes have rows of their own, so a long note of
        // one field does not widen the column of every other: first the
        // count and the warnings, then what stops a save with its button.
        auto *notes = new QVBoxLayout;
        auto *warnings = new QHBoxLayout;
        warnings->addWidget(limits_[f], 0, Qt::AlignTop);
        warnings->addWidget(fits_[f], 1);
        auto *stops = new QHBoxLayout;
        stops->addWidget(stops_[f], 1);
        stops->addWidget(replaces_[f], 0, Qt::AlignTop);
        notes->addLayout(warnings);
        notes->addLayout(stops);
        grid->addLayout(notes, row + 1, 1, 1, 2);
        connect(replaces_[f], &QPushButton::clicked, this, [this, f] {
            const QString &text = doc_.question(current_).texts[f];
            doc_.replaceText(current_, f, questions::withReplacements(text), u"замена знаков"_s);
            edits_[f]->setFocus();
        });
        connect(edits_[f], &QLineEdit::textEdited, this, [this, f](const QString &text) {
            // A line break or tab (pasted from a word processor) cannot show on
            // the quiz's one line: the field itself holds a space instead.
            const QString line = oneLine(text);
            if (line != text)
                putText(edits_[f], line, edits_[f]->cursorPosition() - int(text.size() - line.size()));
            doc_.setText(current_, f, line);
        });
    }
    auto *answerLabel = new QLabel(u"Правильный &ответ:"_s, box);
    answer_ = new AnswerBox(box);
    answer_->setObjectName(u"answer"_s);
    answer_->setAccessibleName(u"Правильный ответ"_s);
    answer_->addItem(u"не выбран"_s);
    for (int k = 1; k <= 4; ++k)
        answer_->addItem(letters::letter(k));
    answerLabel->setBuddy(answer_);
    const int row = 1 + 2 * kTexts;
    grid->addWidget(answerLabel, row, 0);
    grid->addWidget(answer_, row, 1);
    connect(answer_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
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
    platform::addMenuAction(file, u"&Новый"_s, QKeySequence::New, this, &EditorWindow::newFile);
    platform::addMenuAction(file, u"&Открыть…"_s, QKeySequence::Open, this, &EditorWindow::open);
    recentMenu_ = file->addMenu(u"Пос&ледние файлы"_s);
    recentMenu_->setObjectName(u"recent"_s);
    connect(recentMenu_, &QMenu::aboutToShow, this, &EditorWindow::fillRecent);
    platform::addMenuAction(file, u"&Сохранить"_s, QKeySequence::Save, this, &EditorWindow::save);
    platform::addMenuAction(file, u"Сохранить &как…"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, &EditorWindow::saveAs);
    file->addSeparator();
    file->addAction(u"&Импорт текста…"_s, this, &EditorWindow::importText);
    file->addAction(u"&Экспорт текста…"_s, this, &EditorWindow::exportText);
    file->addSeparator();
    runTestAction_ = platform::addMenuAction(file, u"&Проверить в тесте"_s, QKeySequence(Qt::Key_F5), this,
                                     &EditorWindow::runTest);
    connect(quiz_, &QuizRun::ended, this, [this](const QString &failed) {
        runTestAction_->setEnabled(true);
        if (!failed.isEmpty())
            tell(u"Тест не запущен: %1."_s.arg(failed));
    });
    file->addSeparator();
    file->addAction(u"Я&рлык класса в меню…"_s, this, &EditorWindow::makeClassEntry);
    file->addAction(u"Ярлыки кл&ассов…"_s, this, &EditorWindow::showClassEntries);
    file->addSeparator();
    platform::addMenuAction(file, u"В&ыход"_s, QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(u"&Правка"_s);
    QAction *undo = doc_.undoStack()->createUndoAction(this, u"&Отменить"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = doc_.undoStack()->createRedoAction(this, u"&Повторить"_s);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undo);
    edit->addAction(redo);

    QMenu *go = menuBar()->addMenu(u"Вопро&с"_s);
    platform::addMenuAction(go, u"&Следующий"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown), this,
                  [this] { select(std::min(current_ + 1, kQuestions - 1)); });
    platform::addMenuAction(go, u"&Предыдущий"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp), this,
                  [this] { select(std::max(current_ - 1, 0)); });
    // The preview for a teacher who does not see it: read as the quiz says it.
    platform::addMenuAction(go, u"Прочитать, как &услышит ученик"_s, QKeySequence(Qt::Key_F6), this, [this] {
        const QuestionTexts texts = displayTexts(doc_.question(current_));
        platform::announce(this, heardByStudent(current_ + 1, texts, windows::visibleLengths(texts, preview_.rooms())));
    });
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (int f = 0; f < kTexts; ++f)
            if (watched == edits_[f])
                describeField(f);
    }
    // Undo and redo belong to the whole set, not to one box's own history.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

int EditorWindow::ask(int icon, const QString &text, const QString &detail, const QStringList &buttons,
                      int defaultButton, const QString &about)
{
    QMessageBox box(QMessageBox::Icon(icon), (about.isEmpty() ? shownName() : about) + u" — "_s + kTitle, text,
                    QMessageBox::NoButton, this);
    setDetail(box, detail);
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
    const qsizetype pressed = made.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return int(pressed < 0 ? made.size() - 1 : pressed);
}

void EditorWindow::tell(const QString &text, const QString &detail, const QString &about)
{
    ask(QMessageBox::Warning, text, detail, {u"OK"_s}, 0, about);
}

void EditorWindow::select(int n)
{
    list_->setCurrentIndex(questions_->index(n));
}

void EditorWindow::onChanged(int n, int field)
{
    if (n < 0) {
        unsettled_.clear();
        questions_->refresh(-1, -1);
        showQuestion();
    } else if (field == VoprosRec::kLetterField) {
        if (n != current_)
            select(n);  // undo shows the question it changes
        else
            refreshAnswer();
    } else {
        settleLater(n, field);
        if (n != current_) {
            select(n);  // undo shows the question it changes, and showing it is all
        } else {
            // A keystroke: what the student would see first, the rest after the paint.
            preview_.showText(field, displayTexts(doc_.question(n)).text(field));
            refreshText(field);
        }
    }
}

void EditorWindow::settleLater(int n, int field)
{
    const int key = n * kTexts + field;
    if (unsettled_.contains(key))
        return;
    // Posted after the request to paint, which has the same low priority.
    if (unsettled_.isEmpty())
        QCoreApplication::postEvent(this, new QEvent(kSettle), Qt::LowEventPriority);
    unsettled_.append(key);
}

bool EditorWindow::event(QEvent *event)
{
    if (event->type() == kSettle) {
        settle();
        return true;
    }
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, &EditorWindow::writeRecent);  // once the frame is out
    }
    return QMainWindow::event(event);
}

void EditorWindow::settle()
{
    const QList<int> changed = std::exchange(unsettled_, {});
    for (const int key : changed) {
        const int n = key / kTexts, f = key % kTexts;
        questions_->refresh(n, f);
        if (n == current_)
            preview_.offerWhole(f, displayTexts(doc_.question(n)).text(f), questions_->cut(n, f));
    }
    for (int f = 0; f < kTexts; ++f) {
        refreshCount(f);
        refreshNote(f);
        // A trouble is told as an edit brings it or ends it, once.
        const FieldTrouble now = troubleOf(doc_.question(current_).texts[f], f, questions_->fit(current_));
        platform::announce(this, troubleChange(fieldAccessible(f), std::exchange(trouble_[f], now), now));
    }
}

void EditorWindow::showQuestion()
{
    heading_->setText(u"Вопрос %1 из %2"_s.arg(current_ + 1).arg(kQuestions));
    preview_.show(displayTexts(doc_.question(current_)));
    for (int f = 0; f < kTexts; ++f) {
        refreshField(f);
        trouble_[f] = troubleOf(doc_.question(current_).texts[f], f, questions_->fit(current_));
    }
    refreshAnswer();
}

void EditorWindow::refreshField(int f)
{
    refreshText(f);
    refreshCount(f);
    refreshNote(f);
}

void EditorWindow::refreshText(int f)
{
    const QString &text = doc_.question(current_).texts[f];
    if (edits_[f]->text() != text)
        putText(edits_[f], text, edits_[f]->cursorPosition());
}

void EditorWindow::refreshCount(int f)
{
    // The count alone, which stays short; what else there is to say goes to
    // the note beside it, which never widens the window.
    const FieldStatus status = fieldStatus(doc_.question(current_).texts[f], f);
    const QString said = describeCount(status);
    if (limits_[f]->text() != said) {
        limits_[f]->setText(said);
        shownNotes_[std::size_t(f)] = u"\x01"_s;  // the description says the count too
    }
    // Too long a text stops a save; the foreign characters are said in a note.
    look(limits_[f], !status.fits());
}

void EditorWindow::refreshNote(int f)
{
    // The question tool's rule of what fits, so both say the same of a text;
    // then what the shared check notes of the text itself.
    const Question &q = doc_.question(current_);
    QStringList notes;
    if (emptyFields(q)[std::size_t(f)])
        notes << (f == 0 ? u"пусто: тест покажет вопрос без текста"_s : u"пусто: тест покажет пустой вариант"_s);
    for (const questions::Finding &finding : questions_->fit(current_))
        if (finding.field == f)
            notes << finding.message;
    const FieldStatus status = fieldStatus(q.texts[f], f);
    const QString foreign = describeForeign(status);
    notes += status.notes;
    const QString warned = notes.join(u"; "_s);
    if (!foreign.isEmpty())
        notes.prepend(foreign);
    const QString note = notes.join(u"; "_s);
    if (note == shownNotes_[std::size_t(f)])
        return;
    shownNotes_[std::size_t(f)] = note;
    // What stops a save stands apart from the warnings, in the error colour,
    // bold and marked, with the button that mends what it can.
    fits_[f]->setText(warned);
    fits_[f]->setToolTip(warned);
    stops_[f]->setText(foreign.isEmpty() ? QString() : u"✖ "_s + foreign);
    stops_[f]->setVisible(!foreign.isEmpty());
    look(stops_[f], true);
    const auto [replace, tip] = replaceWords(status.foreign);
    replaces_[f]->setText(replace);
    replaces_[f]->setToolTip(tip);
    replaces_[f]->setVisible(!replace.isEmpty());
    // The field's description is read when the teacher comes to it; a change
    // of it while she types in it some screen readers say again on every key,
    // over the note announced once when it arises.
    if (!edits_[f]->hasFocus())
        describeField(f);
}

void EditorWindow::describeField(int f)
{
    // The notes as the labels show them: what stops a save, then the warnings.
    QStringList notes;
    if (!stops_[f]->text().isEmpty())
        notes << stops_[f]->text().mid(2);  // without its mark
    if (!fits_[f]->text().isEmpty())
        notes << fits_[f]->text();
    const QString note = notes.join(u"; "_s);
    edits_[f]->setAccessibleDescription(limits_[f]->text() + (note.isEmpty() ? QString() : u"; "_s + note));
}

void EditorWindow::refreshAnswer()
{
    const QString &letter = doc_.question(current_).letter;
    const int k = letters::index(letter);
    answer_->setItemText(0, k == 0 && !platform::trim(letter).isEmpty()
                                ? u"не выбран (в файле «%1»)"_s.arg(letter)
                                : u"не выбран"_s);
    answer_->setCurrentIndex(k);
}

QString EditorWindow::shownName() const
{
    if (!session_.path().isEmpty())
        return nameWithFolder(session_.path());
    return session_.textSource().isEmpty() ? u"Новый тест"_s
                                            : nameWithFolder(session_.textSource()) + u" (текст)"_s;
}

void EditorWindow::fileChanged()
{
    // What was said of the file before goes with it; a copy not written is still said.
    if (!recoveryFailed_)
        statusBar()->clearMessage();
    refreshNotes();
    refreshTitle();
    if (!session_.path().isEmpty())
        addRecent(session_.path());
}

void EditorWindow::refreshTitle()
{
    setWindowTitle(shownName() + u"[*] — "_s + kTitle);
    setWindowModified(doc_.isModified());
}

void EditorWindow::refreshNotes()
{
    QStringList lines;
    for (const questions::Finding &f : session_.notes())
        lines << questions::describe(f);
    notesBox_->setPlainText(lines.isEmpty() ? u"нет"_s : lines.join(u'\n'));
}

bool EditorWindow::maybeSave()
{
    if (!doc_.isModified())
        return true;
    const QString name = session_.path().isEmpty() && session_.textSource().isEmpty()
                             ? u"новом тесте"_s
                             : u"файле «%1»"_s.arg(shownName());
    const QStringList buttons{u"Сохранить"_s, u"Не сохранять"_s, u"Отмена"_s};
    // Over newer work on disk, Return keeps both the file and the changes.
    const std::optional<QDateTime> changed = session_.changedOnDisk();
    const QString detail = changed ? u"Файл на диске изменён %1, после того как редактор его открыл или "
                                     u"сохранил."_s.arg(russianTime(*changed))
                                   : QString();
    const int pressed = ask(QMessageBox::Question, u"В %1 есть несохранённые изменения. Сохранить их?"_s.arg(name),
                            detail, buttons, changed ? 2 : 0);
    if (pressed == 0)
        return save();
    if (pressed == 1) {
        recoveryTimer_->stop();
        session_.dropRecovery();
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
    quiz_->stop();
    session_.dropRecovery();
    event->accept();
}

void EditorWindow::newFile()
{
    if (!maybeSave())
        return;
    doc_.reset({});
    session_.clear();
    fileChanged();
    select(0);
}

void EditorWindow::open()
{
    if (!maybeSave())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, u"Открыть вопросы"_s, QFileInfo(session_.path()).path(),
        u"Вопросы теста (*.txt);;Все файлы (*)"_s);
    if (!path.isEmpty())
        loadPath(path);
}

bool EditorWindow::openPath(const QString &path)
{
    return maybeSave() && loadPath(path);
}

bool EditorWindow::readOrSay(const Opened &opened)
{
    if (opened.result != Opened::Unreadable)
        return true;
    const QString name = nameWithFolder(opened.path);
    tell(u"Файл «%1» не открыт: %2."_s.arg(name, opened.reason), {}, name);
    return false;
}

bool EditorWindow::loadPath(const QString &path)
{
    return take(session_.read(path));
}

bool EditorWindow::take(const Opened &opened)
{
    if (!readOrSay(opened))
        return false;
    const QString &path = opened.path;
    const QString name = nameWithFolder(path);
    if (opened.result == Opened::Invalid) {
        tell(u"«%1» не прочитан как текст вопросов; файл не открыт."_s.arg(name),
             sentence(opened.loaded.errors.join(u'\n')) + u'.', name);
        return false;
    }
    if (opened.result != Opened::Read || !opened.records())
        OpenMark::dropAhead();  // never marked
    if (opened.records() && !session_.mark(path)) {
        const int pressed = ask(
            QMessageBox::Warning, u"Файл «%1» уже открыт в другом окне редактора."_s.arg(name),
            u"Если сохранять его в обоих окнах, одно сохранение запишет поверх другого. Перед тем "
            u"как записать поверх изменений, сделанных на диске, редактор спросит."_s,
            {u"Открыть всё равно"_s, u"Отмена"_s}, 1, name);
        if (pressed != 0)
            return false;
        session_.unmark();
    }
    putOpened(opened);
    sayProblems(opened);
    return true;
}

void EditorWindow::putOpened(const Opened &opened)
{
    doc_.reset(opened.loaded.set);
    session_.take(opened);
    fileChanged();
    select(0);
}

void EditorWindow::sayProblems(const Opened &opened)
{
    const Loaded &loaded = opened.loaded;
    if (!loaded.withProblems)
        return;
    const qint64 n = loaded.troubled;
    // The title names the file; this stays short enough for the status bar.
    QString said = n == 0 ? u"Текст открыт с ошибками"_s
                          : u"Текст открыт с ошибками в %1 %2 из %3"_s.arg(n).arg(
                                questions::wording::plural(n, u"вопросе"_s, u"вопросах"_s, u"вопросах"_s)).arg(kQuestions);
    said += u": они перечислены в замечаниях к файлу."_s;
    if (!encode(doc_.set()).problems.isEmpty())
        said += u" Сохранить нельзя, пока есть отметки «✖»."_s;
    statusBar()->showMessage(said);
    platform::announce(this, said);
}

std::optional<QByteArray> EditorWindow::bytesOrSay(const QString &what)
{
    const Encoded encoded = encode(doc_.set());
    if (encoded.problems.isEmpty())
        return encoded.bytes;
    tell(u"%1 нельзя: не все тексты можно записать в файл вопросов."_s.arg(what),
         encoded.problems.join(u'\n'));
    return std::nullopt;
}

bool EditorWindow::save()
{
    return saveTo(session_.path());
}

bool EditorWindow::saveAs()
{
    return saveTo({});
}

bool EditorWindow::saveTo(QString path)
{
    // What cannot be written, and what the test would lack, is said before a
    // name is asked for.
    const auto bytes = bytesOrSay(u"Сохранить"_s);
    if (!bytes)
        return false;
    const QStringList lacking = missing(doc_.set());
    if (!lacking.isEmpty()) {
        const int pressed = ask(
            QMessageBox::Question,
            u"Тест не полон: пустые тексты тест покажет пустыми, а вопрос без правильного ответа "
            u"никогда не будет засчитан. Сохранить всё равно?"_s,
            lacking.join(u'\n'), {u"Сохранить"_s, u"Отмена"_s}, 1);
        if (pressed != 0)
            return false;
    }
    if (path.isEmpty()) {
        const QString start = session_.path().isEmpty() ? QDir(documentsFolder()).filePath(qtxt::fileName())
                                                        : session_.path();
        path = QFileDialog::getSaveFileName(this, u"Сохранить «%1» как"_s.arg(shownName()), start,
                                            u"Файл вопросов (*.txt);;Все файлы (*)"_s, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty() || !mayReplace(path))
            return false;
    }
    if (!mayOverwrite(path))
        return false;
    const Written written = session_.save(path, *bytes);
    if (!written.done) {
        tell(u"Файл «%1» не записан: %2."_s.arg(nameWithFolder(path), written.reason),
             (written.oldKept ? u"Прежний файл не изменён. "_s : QString())
                 + u"Изменения не сохранены и остаются в редакторе."_s);
        return false;
    }
    fileChanged();
    doc_.markSaved();
    platform::announce(this, u"Сохранено: "_s + shownName());
    if (written.inUse)
        ask(QMessageBox::Information,
            u"Файл «%1» сохранён. По этому файлу сейчас идёт тест: оставшиеся вопросы ученик получит из новой версии."_s
                .arg(nameWithFolder(path)),
            {}, {u"OK"_s}, 0);
    return true;
}

bool EditorWindow::mayReplace(const QString &path)
{
    // The open file is asked about by mayOverwrite, and only when it changed.
    const QFileInfo info(path);
    if (!info.exists() || info.absoluteFilePath() == session_.path())
        return true;
    // Every class's file is called q.txt: the folder is what tells them apart.
    const int pressed = ask(QMessageBox::Question,
                            u"В папке «%1» уже есть файл «%2». Заменить его?"_s.arg(
                                QDir::toNativeSeparators(info.absolutePath()), info.fileName()),
                            u"То, что в нём сейчас, пропадёт."_s, {u"Заменить"_s, u"Отмена"_s}, 1, path);
    return pressed == 0;
}

bool EditorWindow::mayOverwrite(const QString &path)
{
    const std::optional<QDateTime> changed = session_.changedOnDisk(path);
    if (!changed)
        return true;
    const int pressed = ask(
        QMessageBox::Warning,
        u"Файл «%1» изменён на диске %2, после того как редактор его открыл или сохранил."_s.arg(
            shownName(), russianTime(*changed)),
        u"Если записать, изменения, сделанные в файле на диске (например, в другом окне "
        u"редактора), пропадут. Записать поверх них?"_s,
        {u"Записать поверх"_s, u"Отмена"_s}, 1);
    return pressed == 0;
}

void EditorWindow::importText()
{
    if (!maybeSave())
        return;
    const QString path = QFileDialog::getOpenFileName(this, u"Импорт текста вопросов"_s,
                                                      QFileInfo(session_.path()).path(),
                                                      u"Текст вопросов (*.txt);;Все файлы (*)"_s);
    if (path.isEmpty())
        return;
    const Opened opened = session_.readText(path);
    if (!readOrSay(opened))
        return;
    const QString name = nameWithFolder(path);
    if (opened.result == Opened::NotText) {
        tell(u"«%1» — не текст вопросов, а файл вопросов теста; ничего не изменено."_s.arg(name),
             u"Такой файл открывает «Файл → Открыть…» (Ctrl+O)."_s);
        return;
    }
    if (opened.result == Opened::Invalid) {
        tell(u"«%1» не прочитан как текст вопросов; ничего не изменено."_s.arg(name),
             sentence(opened.loaded.errors.join(u'\n')) + u'.');
        return;
    }
    doc_.reset(opened.loaded.set);
    session_.takeImported(opened);
    fileChanged();
    select(0);
    sayProblems(opened);
}

void EditorWindow::exportText()
{
    const auto bytes = bytesOrSay(u"Экспортировать"_s);
    if (!bytes)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, u"Экспорт текста вопросов «%1»"_s.arg(shownName()),
        QDir(session_.path().isEmpty() ? documentsFolder() : QFileInfo(session_.path()).path())
            .filePath(u"вопросы.txt"_s),
        u"Текст вопросов (*.txt)"_s, nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty() || !mayReplace(path))
        return;
    const Written written = session_.exportText(path, *bytes);
    if (!written.done)
        tell(u"Файл «%1» не записан: %2."_s.arg(nameWithFolder(path), written.reason));
}

QString EditorWindow::testFolder() const
{
    return quiz_->folder();
}

QProcess *EditorWindow::testProcess() const
{
    return quiz_->process();
}

void EditorWindow::runTest()
{
    if (quiz_->running())
        return;
    const auto bytes = bytesOrSay(u"Проверить в тесте"_s);
    if (!bytes)
        return;
    const QString failed = quiz_->start(*bytes);
    if (!failed.isEmpty()) {
        tell(u"Тест не запущен: %1."_s.arg(failed));
        return;
    }
    runTestAction_->setEnabled(false);
}

void EditorWindow::makeClassEntry()
{
    if (session_.path().isEmpty()) {
        tell(u"Ярлык класса запускает тест в папке файла вопросов, а у этого теста его ещё нет."_s,
             u"Сначала сохраните тест как q.txt в папке класса («Файл → Сохранить как…»)."_s);
        return;
    }
    // The entry checks the q.txt as it is on disk, so the work goes there first.
    if (doc_.isModified()) {
        // Over newer work on disk, Return keeps the file.
        const bool changed = session_.changedOnDisk().has_value();
        const int pressed = ask(QMessageBox::Question,
                                u"Ярлык проверяет файл «%1», каким он записан на диске. Сохранить изменения?"_s.arg(
                                    shownName()),
                                {}, {u"Сохранить"_s, u"Отмена"_s}, changed ? 1 : 0);
        if (pressed != 0 || !save())
            return;
    }
    const QString folder = QFileInfo(session_.path()).absolutePath();
    if (QFileInfo(session_.path()).fileName() != qtxt::fileName()) {
        tell(u"Тест читает из папки класса файл q.txt, а открыт «%1»."_s.arg(shownName()),
             u"Сохраните вопросы как q.txt в папке класса, тогда ярлык запустит тест на них."_s);
        return;
    }
    ClassEntryDialog dialog(folder, shownName(), platform::allUsersRefusal(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const classentry::Result made = classentry::makeClassEntry(folder, dialog.className(), dialog.forAllUsers());
    if (made.ok())
        ask(QMessageBox::Information, made.message, {}, {u"OK"_s}, 0);
    else
        tell(sentence(made.message));
}

void EditorWindow::showClassEntries()
{
    editor::showClassEntries(this, kTitle);
}

void EditorWindow::writeRecovery()
{
    if (!doc_.isModified())
        return;
    const QString failed = session_.writeRecovery(doc_.set());
    if (!failed.isEmpty()) {
        // Said once and left standing until a copy is written again.
        if (!recoveryFailed_)
            statusBar()->showMessage(u"Копия для восстановления не записана: %1. Сохраните работу."_s.arg(failed));
        recoveryFailed_ = true;
    } else if (recoveryFailed_) {
        statusBar()->clearMessage();
        recoveryFailed_ = false;
    }
}

bool EditorWindow::offerRecovery()
{
    const std::optional<RecoveryOffer> offer = FileSession::recoveryOffer();
    if (!offer)
        return false;
    const Recovery::Left &last = offer->left;
    const QString of = last.file.isEmpty() ? u"нового теста"_s
                                           : u"файла «%1»"_s.arg(nameWithFolder(last.file));
    const QString when = QLocale(QLocale::Russian).toString(last.written, QLocale::ShortFormat);
    // Where the work goes back to, said whole: two classes' files share a name.
    const QString into = last.file.isEmpty()
        ? u"Изменения вернутся в новый тест, у которого ещё нет файла."_s
        : u"Изменения вернутся в файл %1 в папке «%2»."_s.arg(
              QFileInfo(last.file).fileName(), QDir::toNativeSeparators(QFileInfo(last.file).absolutePath()));
    const QStringList buttons{u"Восстановить"_s, u"Удалить"_s, u"Позже"_s};
    QString text = u"Редактор закрылся, не сохранив изменения %1 (%2). Восстановить их?"_s.arg(of, when);
    QString detail = into + u" «Удалить» стирает эту копию навсегда."_s;
    if (offer->newerOnDisk) {
        // Newer work on disk: the question says whose is newer, and Return leaves both.
        text = u"Редактор закрылся, не сохранив изменения %1. Файл на диске с тех пор изменён: %2, а "
               u"копия сделана %3. Восстановить изменения?"_s.arg(
                   of, russianTime(offer->changed), russianTime(last.written));
        detail = u"Изменения, сделанные в файле на диске, в копии не учтены: если восстановить её и "
                 u"сохранить, редактор сначала спросит, записать ли поверх них. "_s + detail;
    }
    const int pressed = ask(QMessageBox::Question, text, detail, buttons, offer->newerOnDisk ? 2 : 0,
                            last.file.isEmpty() ? u"Новый тест"_s : nameWithFolder(last.file));
    if (pressed == 1)
        FileSession::discard(*offer);
    if (pressed != 0)
        return false;
    windowFor(last.file)->restore(*offer);
    return true;
}

EditorWindow *EditorWindow::windowFor(const QString &file)
{
    const bool ownFile = !file.isEmpty() && session_.path() == QFileInfo(file).absoluteFilePath();
    const bool blank = session_.path().isEmpty() && session_.textSource().isEmpty();
    if (!doc_.isModified() && (blank || ownFile))
        return this;
    auto *into = new EditorWindow;
    into->setAttribute(Qt::WA_DeleteOnClose);
    into->show();
    return into;
}

bool EditorWindow::offerBackup()
{
    const std::optional<BackupOffer> offer = FileSession::backupOffer();
    if (!offer)
        return false;
    const QString name = nameWithFolder(offer->write.target);
    const QString text = u"Запись файла «%1» не завершилась: файл на диске может быть испорчен. Копия прежнего "
                         u"файла сделана %2. Восстановить её?"_s.arg(name, russianTime(offer->write.made));
    const QString detail =
        (offer->changed.isValid() ? u"Файл на диске изменён %1. "_s.arg(russianTime(offer->changed))
                                  : u"Файла на диске нет. "_s)
        + u"«Восстановить» открывает копию в окне редактора; файл на диске не изменится, пока вы её не "
          u"сохраните. «Удалить» стирает копию навсегда. Копия: «%1»."_s.arg(
              QDir::toNativeSeparators(offer->write.backup));
    // Return keeps the file on disk and the copy, to be offered again.
    const int pressed = ask(QMessageBox::Warning, text, detail, {u"Восстановить"_s, u"Удалить"_s, u"Позже"_s}, 2, name);
    if (pressed == 1)
        FileSession::discard(*offer);
    if (pressed != 0)
        return false;
    const Opened copy = session_.readBackup(*offer);
    if (!readOrSay(copy))
        return false;
    if (copy.result == Opened::Invalid) {
        tell(u"Копия файла «%1» не прочитана как текст вопросов; она не открыта."_s.arg(name),
             sentence(copy.loaded.errors.join(u'\n')) + u'.', name);
        return false;
    }
    EditorWindow *into = windowFor(offer->write.target);
    into->doc_.reset({});
    into->session_.takeBackup(copy, *offer);
    into->fileChanged();
    // Unsaved, as it is not what the file on disk holds.
    into->doc_.replaceAll(copy.loaded.set, u"восстановление"_s);
    into->select(0);
    into->sayProblems(copy);
    into->writeRecovery();
    return true;
}

void EditorWindow::restore(const RecoveryOffer &offer)
{
    const Recovery::Left &last = offer.left;
    if (!last.file.isEmpty() && QFileInfo(last.file).isFile()) {
        if (session_.path() == QFileInfo(last.file).absoluteFilePath() || loadPath(last.file))
            session_.restored(offer);
    }
    // One step of the history, so it reaches this editor's own copy at once.
    doc_.replaceAll(last.set, u"восстановление"_s);
    writeRecovery();
    FileSession::discard(offer);
}

void EditorWindow::prepare(const QString &path)
{
    if (path.isEmpty())
        return;
    startFile_ = session_.read(path);
    const Opened &opened = *startFile_;
    if (opened.result != Opened::Read || (opened.records() && !session_.mark(opened.path)))
        return;  // start() says why, or asks
    if (!opened.records())
        OpenMark::dropAhead();  // never marked
    putOpened(opened);
    startFileTaken_ = true;
}

void EditorWindow::start(const QString &path)
{
    if (startFile_) {
        const Opened opened = *std::exchange(startFile_, std::nullopt);
        if (std::exchange(startFileTaken_, false))
            sayProblems(opened);
        else
            take(opened);
    } else if (!path.isEmpty()) {
        openPath(path);
    }
    OpenMark::dropAhead();
    offerRecovery();
    offerBackup();
}

QStringList EditorWindow::recentFiles() const
{
    return unwrittenRecent_ ? *unwrittenRecent_ : QSettings().value(u"recentFiles"_s).toStringList();
}

void EditorWindow::addRecent(const QString &path)
{
    const QStringList before = recentFiles();
    QStringList recent = before;
    recent.removeAll(path);
    recent.prepend(path);
    recent = recent.mid(0, kRecentMax);
    if (recent == before)
        return;
    unwrittenRecent_ = recent;
    // The disk's sync of the settings would hold up a first paint on its way.
    if (painted_ || !isVisible())
        writeRecent();
}

void EditorWindow::writeRecent()
{
    if (!unwrittenRecent_)
        return;
    QSettings settings;
    settings.setValue(u"recentFiles"_s, *std::exchange(unwrittenRecent_, std::nullopt));
    // The paths say where each class's answers are: for the teacher alone.
    settings.sync();
    keepPrivate(settings.fileName());
}

void EditorWindow::fillRecent()
{
    recentMenu_->clear();
    const QStringList recent = recentFiles();
    if (recent.isEmpty())
        recentMenu_->addAction(u"(нет)"_s)->setEnabled(false);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        recentMenu_->addAction(u"&%1 %2"_s.arg(i + 1).arg(path), this, [this, path] { openPath(path); });
    }
}

}  // namespace editor
