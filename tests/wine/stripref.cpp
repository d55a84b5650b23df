// SPDX-License-Identifier: MIT
// stripref NAME COUNT OUT.png: the result strip of the test window as it
// looks after a test of NAME with COUNT right answers, drawn by the window's
// own strip and the card's own printing, saved as a PNG. The Wine test
// compares the screen with it pixel for pixel, so a single letter of the
// known text that differs is seen.

#include "card/card.h"
#include "forms/frmtest.h"
#include "logic/teststate.h"
#include "platform/toolkit/picturebox.h"

#include <QApplication>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4)
        return 2;
    windows::FrmTest form;
    auto *strip = form.findChild<platform::PictureBox *>(QStringLiteral("P2"));
    if (!strip)
        return 3;
    TestState state;
    state.fio = args.at(1);
    state.kolPrav = qint16(args.at(2).toInt());
    // What Старт and then Итог теста print.
    card::nameLine(*strip, state);
    card::resultLineA(*strip);
    card::resultLineB(*strip, state);
    return strip->grab().save(args.at(3)) ? 0 : 4;
}
