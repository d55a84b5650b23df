#include "questionarea.h"

#include "logic/letters.h"
#include "platform/forms.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextLayout>

namespace windows {
namespace {

using platform::Place;

constexpr qreal kText1Points = 9.75;
constexpr Place kText1{0, 3000, 5655, 615};
constexpr std::array<Place, 4> kOp{{
    {0, 3840, 3975, 495},
    {0, 4440, 3975, 495},
    {0, 5040, 3975, 495},
    {0, 5640, 3975, 495},
}};

// A line edit draws its text two pixels in from the left of its contents and
// clips it at their right edge.
constexpr int kLineEditMargin = 2;

qreal naturalWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

bool isCut(const QLineEdit &box)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box)
                               .marginsRemoved(box.textMargins());
    const int room = contents.width() - kLineEditMargin;
    return qCeil(naturalWidth(box.text(), box.font())) > room;
}

bool isCut(const platform::OptionButton &op)
{
    QStyleOptionButton option;
    option.initFrom(&op);
    const QRect contents = op.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &op);
    // The caption is drawn from the left of its rectangle and clipped at the button's right edge.
    const int room = op.width() - contents.left();
    return qCeil(naturalWidth(op.text().replace(QStringLiteral("&&"), QStringLiteral("&")), op.font())) > room;
}

// How a screen reader names variant k: its letter, then its text once shown.
QString variantName(int k, const QString &text)
{
    const QString name = QStringLiteral("Вариант ") + letters::letter(k);
    return text.isEmpty() ? name : name + QStringLiteral(": ") + text;
}

// A control that cuts its text off offers the whole of it: as a tooltip, kept
// as typed and wrapped to the screen, and as its accessible description.
void offerWhole(QWidget *control, const QString &text, bool cut)
{
    control->setToolTip(cut ? QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped())
                            : QString());
    control->setAccessibleDescription(cut ? text : QString());
}

}  // namespace

void QuestionArea::show(const QuestionTexts &texts) const
{
    Text1->setText(texts.tekst);
    // A question longer than the box is read from its start, not its end.
    Text1->setCursorPosition(0);
    for (int k = 0; k < 4; ++k) {
        Op[k]->setText(platform::literalCaption(texts.variants[k]));
        Op[k]->setAccessibleName(variantName(k + 1, texts.variants[k]));
    }
    // The options' names say their letters, so only a cut text has a description.
    const std::array<bool, kTexts> cut = cutOff();
    offerWhole(Text1, texts.tekst, cut[0]);
    for (int k = 0; k < 4; ++k)
        offerWhole(Op[k], texts.variants[k], cut[k + 1]);
}

std::array<bool, QuestionArea::kTexts> QuestionArea::cutOff() const
{
    std::array<bool, kTexts> cut{};
    cut[0] = isCut(*Text1);
    for (int k = 0; k < 4; ++k)
        cut[k + 1] = isCut(*Op[k]);
    return cut;
}

QuestionArea addQuestionArea(QWidget *parent)
{
    QuestionArea area;
    area.Text1 = platform::addTextBox(parent, kText1, platform::formFont(kText1Points));
    for (int k = 0; k < 4; ++k) {
        area.Op[k] = platform::addOptionButton(parent, kOp[k]);
        area.Op[k]->setAccessibleName(variantName(k + 1, QString()));
    }
    return area;
}

// A hidden stand-in of the test window for measuring.
QuestionArea measuringArea(QWidget &stand)
{
    stand.setFont(platform::defaultFormFont());
    return addQuestionArea(&stand);
}

std::array<bool, QuestionArea::kTexts> cutOff(const QuestionTexts &texts)
{
    QWidget stand;
    const QuestionArea area = measuringArea(stand);
    area.show(texts);
    return area.cutOff();
}

std::array<qsizetype, QuestionArea::kTexts> visibleLengths(const QuestionTexts &texts)
{
    QWidget stand;
    const QuestionArea area = measuringArea(stand);
    const auto cutAt = [&](int i, qsizetype n) {
        QuestionTexts probe = texts;
        probe.text(i).truncate(n);
        area.show(probe);
        return area.cutOff()[std::size_t(i)];
    };
    std::array<qsizetype, QuestionArea::kTexts> visible{};
    area.show(texts);
    const std::array<bool, QuestionArea::kTexts> cut = area.cutOff();
    for (int i = 0; i < QuestionArea::kTexts; ++i) {
        const qsizetype length = texts.text(i).size();
        if (!cut[std::size_t(i)]) {
            visible[std::size_t(i)] = length;
            continue;
        }
        // A longer start of a text is never narrower, so the longest start
        // that fits is found by halving: fits holds one, cuts one that does not.
        qsizetype fits = 0;
        qsizetype cuts = length;
        while (cuts - fits > 1) {
            const qsizetype middle = fits + (cuts - fits) / 2;
            (cutAt(i, middle) ? cuts : fits) = middle;
        }
        visible[std::size_t(i)] = fits;
    }
    return visible;
}

}  // namespace windows
