// SPDX-License-Identifier: MIT
#include "frmbegin.h"

#include "frminstr.h"
#include "resources.h"

#include "platform/toolkit/events.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace windows {
namespace {

using platform::Place;

// Builds the registration window and links its button to the instruction window. The constructor
// places the controls at fixed twip coordinates, and the order of adding them decides which covers
// which. A click goes through onRead() to the slot that frmInstr() returns, as this window is
// reached through frmBegin().
constexpr platform::Color kCyan = 0x00FFFF00;
// At 96 dots an inch a pixel is 15 twips, so this is 406 by 403 pixels.
constexpr QSize kClient{6090, 6045};  // twips
constexpr qreal kFontPoints = 13.5;

constexpr Place kCmdRead{1080, 5400, 3855, 495};
constexpr Place kTxtName{480, 4680, 5055, 495};
constexpr Place kLabel3{720, 4200, 4575, 375};
constexpr Place kImage1{0, 720, 9000, 6000};  // the photograph's own size, past the client area
constexpr Place kLabel2{360, 4080, 5175, 495};
constexpr Place kLabel1{480, 120, 5175, 495};

}  // namespace

FrmBegin::FrmBegin()
    : Form(QStringLiteral("Регистрация"), kCyan, kClient, Frame::Fixed)
{
    setObjectName(QStringLiteral("frmBegin"));
    const QFont font = platform::formFont(kFontPoints);

    // From the bottom of the stack up: each control lies above those before it.
    platform::addLabel(this, QStringLiteral("Итоговый тест"), kLabel1, kFontPoints)
        ->setObjectName(QStringLiteral("Label1"));
    // The picture added next lies over this label, whose 4080 to 4575 down falls within the
    // picture's 720 to 6720; Label3 is added later and so lies above both.
    platform::addLabel(this, QStringLiteral("Ваши фамилия и имя:"), kLabel2, kFontPoints)
        ->setObjectName(QStringLiteral("Label2"));
    QLabel *image1 = platform::addPicture(this, beachPicture(), kImage1);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setAccessibleName(QStringLiteral("Фотография: пляж с пальмой"));
    platform::addLabel(this, QStringLiteral("Назовите фамилию и имя"), kLabel3, kFontPoints)
        ->setObjectName(QStringLiteral("Label3"));
    txtName_ = platform::addTextBox(this, kTxtName, font);
    txtName_->setObjectName(QStringLiteral("txtName"));
    txtName_->setAccessibleName(QStringLiteral("Фамилия и имя"));
    QPushButton *cmdRead = platform::addButton(this, QStringLiteral("Читать инструкцию"), kCmdRead, font);
    cmdRead->setObjectName(QStringLiteral("cmdRead"));

    setTabOrder(txtName_, cmdRead);
    txtName_->setFocus();

    platform::onClick(cmdRead, [this] { onRead(); });
}

// The name is neither checked nor passed on: an empty one opens the instructions too.
void FrmBegin::onRead()
{
    frmInstr().load();
    frmInstr().show();
}

platform::FormSlot<FrmBegin> &frmBegin()
{
    // Made at the first call, not at program start-up; later calls return the same slot.
    static platform::FormSlot<FrmBegin> slot;
    return slot;
}

}  // namespace windows
