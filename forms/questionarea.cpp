// SPDX-License-Identifier: MIT
#include "questionarea.h"

#include "textfit.h"

#include "logic/letters.h"
#include "platform/toolkit/forms.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>

namespace windows {
namespace {

using platform::Place;

// A line edit draws its text two pixels in from the left of its contents and
// clips it at their right edge.
constexpr int kLineEditMargin = 2;

// The room a control has for its text, in pixels.
int room(const QLineEdit &box)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box)
                               .marginsRemoved(box.textMargins());
    return contents.width() - kLineEditMargin;
}

int room(const platform::OptionButton &op)
{
    QStyleOptionButton option;
    option.initFrom(&op);
    const QRect contents = op.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &op);
    // The caption is drawn from the left of its rectangle and clipped at the button's right edge.
    return op.width() - contents.left();
}

// The room of a control as it is drawn, in its own style.
TextRoom textRoom(const QLineEdit &box)
{
    return {box.font(), room(box)};
}

TextRoom textRoom(const platform::OptionButton &op)
{
    return {op.font(), room(op)};
}

bool isCut(const QLineEdit &box)
{
    return !fits(box.text(), textRoom(box));
}

// The caption as shown: the doubled "&" of a literal caption is one.
QString shownCaption(const platform::OptionButton &op)
{
    return op.text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

bool isCut(const platform::OptionButton &op)
{
    return !fits(shownCaption(op), textRoom(op));
}

// How a screen reader names variant k: its letter, then its text once shown.
QString variantName(int k, const QString &text)
{
    const QString name = QStringLiteral("Вариант ") + letters::letter(k);
    return text.isEmpty() ? name : name + QStringLiteral(": ") + text;
}

}  // namespace

void QuestionArea::show(const QuestionTexts &texts) const
{
    for (int i = 0; i < kTexts; ++i) {
        showText(i, texts.text(i));
        offerWhole(i, texts.text(i), i == 0 ? isCut(*Text1) : isCut(*Op[std::size_t(i - 1)]));
    }
}

void QuestionArea::showText(int i, const QString &text) const
{
    if (i == 0) {
        // A question longer than the box is read from its start, not its end.
        Text1->showFromStart(text);
        return;
    }
    platform::OptionButton *op = Op[std::size_t(i - 1)];
    op->setText(platform::literalCaption(text));
    op->setAccessibleName(variantName(i, text));
}

// A control that cuts its text off offers the whole of it as a tooltip, kept
// as typed and wrapped to the screen. A screen reader has it whole already, as
// the box's text and in the option's name; a description would repeat it.
void QuestionArea::offerWhole(int i, const QString &text, bool cut) const
{
    QWidget *control = i == 0 ? static_cast<QWidget *>(Text1) : Op[std::size_t(i - 1)];
    platform::setPointerTip(control, cut ? QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
                                               .arg(text.toHtmlEscaped())
                                         : QString());
}

std::array<bool, QuestionArea::kTexts> QuestionArea::cutOff() const
{
    std::array<bool, kTexts> cut{};
    cut[0] = isCut(*Text1);
    for (int k = 0; k < 4; ++k)
        cut[k + 1] = isCut(*Op[k]);
    return cut;
}

TextRooms QuestionArea::rooms() const
{
    TextRooms rooms;
    rooms[0] = textRoom(*Text1);
    for (int k = 0; k < 4; ++k)
        rooms[std::size_t(k + 1)] = textRoom(*Op[std::size_t(k)]);
    return rooms;
}

QRect QuestionArea::bounds() const
{
    QRect all = Text1->geometry();
    for (const platform::OptionButton *op : Op)
        all |= op->geometry();
    return all;
}

QuestionArea addQuestionArea(QWidget *parent)
{
    QuestionArea area;
    area.Text1 = platform::addTextBox(parent, kText1Place, platform::formFont(kText1Points));
    for (int k = 0; k < 4; ++k) {
        area.Op[k] = platform::addOptionButton(parent, kOpPlaces[k]);
        area.Op[k]->setAccessibleName(variantName(k + 1, QString()));
    }
    return area;
}

// One hidden stand-in of the test window for every measure. Making its
// controls anew each time cost more than the measure itself, and the editor
// measures on every key. It lives as long as the application runs.
const QuestionArea &measuringArea()
{
    static QPointer<QWidget> stand;
    static QuestionArea area;
    if (!stand) {
        stand = new QWidget;
        stand->setFont(platform::defaultFormFont());
        area = addQuestionArea(stand);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, stand, &QObject::deleteLater);
    }
    return area;
}

std::array<bool, QuestionArea::kTexts> cutOff(const QuestionTexts &texts)
{
    std::array<bool, QuestionArea::kTexts> cut{};
    for (int i = 0; i < QuestionArea::kTexts; ++i)
        cut[std::size_t(i)] = cutOff(i, texts.text(i));
    return cut;
}

TextRooms measuringRooms()
{
    return measuringArea().rooms();
}

// Measured with the font and the room of the stand-in's control, as the
// control itself measures the text it shows (see isCut).
bool cutOff(int i, const QString &text)
{
    return !fits(text, measuringRooms()[std::size_t(i)]);
}

std::array<qsizetype, QuestionArea::kTexts> visibleLengths(const QuestionTexts &texts)
{
    return visibleLengths(texts, measuringRooms());
}

std::array<qsizetype, QuestionArea::kTexts> visibleLengths(const QuestionTexts &texts, const TextRooms &rooms)
{
    std::array<qsizetype, QuestionArea::kTexts> visible{};
    for (int i = 0; i < QuestionArea::kTexts; ++i)
        visible[std::size_t(i)] = fittingStart(texts.text(i), rooms[std::size_t(i)]);
    return visible;
}

qsizetype visibleLength(int i, const QString &text)
{
    return fittingStart(text, measuringRooms()[std::size_t(i)]);
}

}  // namespace windows
