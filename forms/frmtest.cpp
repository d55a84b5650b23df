// SPDX-License-Identifier: MIT
#include "frmtest.h"

#include "frmbegin.h"
#include "questionarea.h"

#include "card/card.h"
#include "logic/letters.h"
#include "platform/toolkit/accessibility.h"
#include "platform/toolkit/events.h"
#include "platform/toolkit/picturebox.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace windows {
namespace {

using platform::Place;

constexpr QSize kClient{5835, 7335};  // twips

// Controls in tab order; Text1 and Op1 to Op4 have their places in the
// question area. The window never moves them: resizing it only shows more or
// less of its background.
constexpr Place kP1{0, 0, 5775, 2895};
constexpr Place kCmdBegin{4200, 3720, 1575, 615};
constexpr Place kCmdQuest{4200, 4320, 1575, 615};
constexpr Place kCmdFix{4200, 4920, 1575, 615};
constexpr Place kCmdItog{4200, 5520, 1575, 615};
constexpr Place kP2{0, 6240, 4095, 615};
constexpr Place kCmdEnd{4200, 6240, 1575, 615};

}  // namespace

FrmTest::FrmTest()
    : Form(QStringLiteral("Тест"), kTestBackColor, kClient, Frame::Sizable)
{
    setObjectName(QStringLiteral("frmTest"));

    P1_ = new platform::PictureBox(this);
    P1_->setObjectName(QStringLiteral("P1"));
    P1_->setBorder(platform::PictureBox::Border::Sunken);
    P1_->setGeometry(platform::twips(kP1));
    P1_->setAccessibleName(QStringLiteral("Карточка ответов"));
    // The card's numbers and letters only label its grid; the notes of its
    // squares and crosses say what it shows.
    P1_->setPrintsLabels(true);

    question_ = addQuestionArea(this);
    Text1_ = question_.Text1;
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setAccessibleName(QStringLiteral("Вопрос"));

    options_ = new QButtonGroup(this);
    const Place cmdPlaces[4] = {kCmdBegin, kCmdQuest, kCmdFix, kCmdItog};
    const QString cmdCaptions[4] = {QStringLiteral("Старт"), QStringLiteral("Задать вопрос"),
                                    QStringLiteral("Фиксация ответа"), QStringLiteral("Итог теста")};
    QPushButton *cmds[4] = {};
    for (int k = 0; k < 4; ++k) {
        Op_[k] = question_.Op[k];
        Op_[k]->setObjectName(QStringLiteral("Op%1").arg(k + 1));
        options_->addButton(Op_[k]);
        cmds[k] = platform::addButton(this, cmdCaptions[k], cmdPlaces[k]);
    }
    cmdBegin_ = cmds[0];
    cmdQuest_ = cmds[1];
    cmdFix_ = cmds[2];
    cmdItog_ = cmds[3];
    cmdBegin_->setObjectName(QStringLiteral("cmdBegin"));
    cmdQuest_->setObjectName(QStringLiteral("cmdQuest"));
    cmdFix_->setObjectName(QStringLiteral("cmdFix"));
    cmdItog_->setObjectName(QStringLiteral("cmdItog"));

    P2_ = new platform::PictureBox(this);
    P2_->setObjectName(QStringLiteral("P2"));
    P2_->setBorder(platform::PictureBox::Border::Flat);
    P2_->setGeometry(platform::twips(kP2));
    P2_->setAccessibleName(QStringLiteral("Результаты"));
    P2_->setForeColor(platform::kSystemWindowText);
    P2_->setBackColor(platform::kSystemWindowBackground);
    // Every student of a run sees their own lines, however many came before.
    P2_->setScrollsAtBottom(true);

    cmdEnd_ = platform::addButton(this, QStringLiteral("Конец"), kCmdEnd);
    cmdEnd_->setObjectName(QStringLiteral("cmdEnd"));

    QWidget *const tabOrder[] = {P1_, Text1_, Op_[0], cmdBegin_, Op_[1], cmdQuest_,
                                 Op_[2], cmdFix_, Op_[3], cmdItog_, P2_, cmdEnd_};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    platform::onClick(cmdBegin_, [this] { onBegin(); });
    platform::onClick(cmdQuest_, [this] { onQuest(); });
    for (int k = 0; k < 4; ++k)
        platform::onClick(Op_[k], [this, k] { onOption(k + 1); });
    platform::onClick(cmdFix_, [this] { onFix(); });
    platform::onClick(cmdItog_, [this] { onItog(); });
    platform::onClick(cmdEnd_, [this] { onEnd(); });
}

void FrmTest::onLoad()
{
    frmBegin().load();
    frmBegin().show();
    state_.fio = frmBegin().loaded()->txtName()->text();
}

void FrmTest::onBegin()
{
    card::setka(*P1_, state_.nomer);
    for (QRadioButton *op : Op_)
        platform::setBackColor(op, kOptionBackColor);
    state_.reset();
    // The reset forgets every choice, so none may still look chosen.
    showChoice();
    card::nameLine(*P2_, state_);
    platform::announce(this, QStringLiteral("Начат новый тест"));
}

void FrmTest::onQuest()
{
    // A refused request (after the tenth question or the total) leaves the
    // screen as it is, so the button stays usable for the next test.
    if (!state_.nextQuestion([this](const QuestionTexts &texts) { showQuestion(texts); }))
        return;
    // The button keeps the focus while disabled (a command button does), so
    // nothing moves whatever was chosen before, a screen reader's next words
    // are the question's, and no focus announcement cuts them short.
    cmdQuest_->setEnabled(false);
    announceQuestion();
}

void FrmTest::onOption(int k)
{
    state_.recordChoice(letters::letter(k));
    // A refused choice (a fixed answer, or no question on display) moves the
    // selection back to what is recorded.
    showChoice();
}

void FrmTest::onFix()
{
    card::zakraska(*P1_, state_, state_.nomer);
    state_.score();
    cmdQuest_->setEnabled(true);
    announceFix();
}

void FrmTest::onItog()
{
    card::resultLineA(*P2_);
    card::Prav(*P1_, state_, state_.nomer);
    card::resultLineB(*P2_, state_);
    // The line just printed, as the strip shows it.
    platform::announce(this, P2_->printedLines().constLast().trimmed());
}

void FrmTest::onEnd()
{
    platform::endProgram(0);
}

void FrmTest::showQuestion(const QuestionTexts &texts)
{
    question_.show(texts);
    // Nothing is recorded for a new question, so no option may look chosen.
    showChoice();
}

void FrmTest::showChoice()
{
    const int chosen = letters::index(state_.otvet(state_.nomer));
    // An exclusive group cannot be emptied, so it lets go for a moment.
    options_->setExclusive(false);
    for (int k = 0; k < 4; ++k)
        Op_[k]->setChecked(k + 1 == chosen);
    options_->setExclusive(true);
    question_.Op[0]->keepTabStops();
}

// Said as soon as the question is asked, so a student who does not see the
// window need not go looking for it: the question, then its four variants.
void FrmTest::announceQuestion()
{
    QStringList lines{QStringLiteral("Вопрос %1").arg(state_.nomer), Text1_->text()};
    for (const QRadioButton *op : Op_)
        lines << op->accessibleName();
    platform::announce(this, lines.join(u'\n'));
}

void FrmTest::announceFix()
{
    const int k = letters::index(state_.otvet(state_.nomer));
    if (state_.isFixed(state_.nomer) && k != 0)
        platform::announce(this, QStringLiteral("Зафиксирован ответ. ") + Op_[k - 1]->accessibleName());
    else
        platform::announce(this, QStringLiteral("Ответ не зафиксирован"));
}

platform::FormSlot<FrmTest> &frmTest()
{
    static platform::FormSlot<FrmTest> slot;
    return slot;
}

}  // namespace windows
