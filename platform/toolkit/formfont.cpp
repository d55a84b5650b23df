// SPDX-License-Identifier: MIT
#include "formfont.h"

#include "formface.h"
#include "platform/qtcompat.h"
#include "platform/system/commandline.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFontInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace platform {

// The forms' face. Where the machine lacks it, says so once on stderr and
// gives the face the machine draws sans-serif text with instead, asked for by
// name: a missing face would make Qt search for fallbacks script by script,
// which costs the start-up dearly.
QString formFace()
{
    static const QString face = [] {
        const QStringList choices = formFaceChoices();
        for (const QString &choice : choices)
            if (platform::hasFontFamily(choice))
                return choice;
        const QString substitute = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
        writeErr(QCoreApplication::applicationName() + u": нет шрифта «"_s + choices.first()
                 + u"»: окна и проверка длины текстов используют «"_s + substitute
                 + u"», и что помещается на экране, может отличаться от компьютеров с этим шрифтом. "_s
                 + missingFormFaceAdvice() + u'\n');
        return substitute;
    }();
    return face;
}

QFont formFont(qreal points)
{
    QFont font(formFace());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QFont defaultFormFont()
{
    return formFont(8.25);
}

void nameApplicationFace()
{
    QFont font = QGuiApplication::font();
    const QString face = QFontInfo(font).family();
    if (face.isEmpty() || face == font.family())
        return;
    font.setFamily(face);
    QGuiApplication::setFont(font);
}

}  // namespace platform
