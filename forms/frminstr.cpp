// SPDX-License-Identifier: MIT
#include "frminstr.h"

#include "frmtest.h"

#include "platform/toolkit/accessibility.h"
#include "platform/toolkit/events.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <string_view>

namespace windows {
namespace {

using platform::Place;

constexpr platform::Color kDarkBlue = 0x00C00000;
constexpr QSize kClient{6150, 6210};  // twips
constexpr qreal kFontPoints = 13.5;
constexpr qreal kTextPoints = 12;    // the instruction text

constexpr Place kCmdInstr{720, 5520, 4815, 615};
constexpr Place kLabel2{840, 4800, 4215, 495};
constexpr Place kLabel1{120, 840, 5895, 4575};

// The instruction text is one paragraph with no line break: the run of 91
// spaces alone sets the closing sentence apart when the label wraps it.
constexpr std::u16string_view kRules =
    u"Вам будет предложено 10 вопросов, с четырьмя вариантами ответов на каждый из них. "
    u"Один и только один из них верен. "
    u"Отметьте кажущийся вам верным вариант щелчком мыши, после чего щелкните по кнопке Задать вопрос. "
    u"Выбранный вами вариант отразится на карточке в виде красного квадрата. "
    u"По окончании теста компьютер подведёт итоги и укажет правильные варианты крестиками. "
    u"Будьте внимательны - возвратиться к уже отвеченному вопросу нельзя!!!";
constexpr std::size_t kGap = 91;
constexpr std::u16string_view kClosing = u"Если всё понятно, нажмите кнопку Перейти к тестированию.";
static_assert(kRules.size() + kGap + kClosing.size() == 584);

}  // namespace

QString FrmInstr::instructionText()
{
    return QString::fromUtf16(kRules.data(), qsizetype(kRules.size()))
         + QString(qsizetype(kGap), u' ')
         + QString::fromUtf16(kClosing.data(), qsizetype(kClosing.size()));
}

FrmInstr::FrmInstr()
    : Form(QStringLiteral("Инструкция к тесту"), kDarkBlue, kClient, Frame::Fixed)
{
    setObjectName(QStringLiteral("frmInstr"));

    // From the bottom of the stack up.
    platform::addLabel(this, instructionText(), kLabel1, kTextPoints)->setObjectName(QStringLiteral("Label1"));
    platform::addLabel(this, QStringLiteral("Успеха!!!"), kLabel2, kFontPoints)
        ->setObjectName(QStringLiteral("Label2"));
    QPushButton *cmdInstr = platform::addButton(this, QStringLiteral("Перейти к тестированию"), kCmdInstr,
                                                platform::formFont(kFontPoints));
    cmdInstr->setObjectName(QStringLiteral("cmdInstr"));

    platform::onClick(cmdInstr, [this] { onInstr(); });
}

void FrmInstr::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // A student who cannot see the window hears what it says as it opens.
    if (!event->spontaneous())
        platform::announce(this, instructionText().simplified());
}

void FrmInstr::onInstr()
{
    frmTest().load();
    frmTest().show();
}

platform::FormSlot<FrmInstr> &frmInstr()
{
    static platform::FormSlot<FrmInstr> slot;
    return slot;
}

}  // namespace windows
