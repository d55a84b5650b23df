// What the question box and the option buttons cut off: the measure agrees
// with what the controls show on screen, at the edge of fitting.

#include "platform/forms.h"
#include "windows/questionarea.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using windows::QuestionArea;

namespace {

QuestionTexts textsWith(int field, const QString &text)
{
    QuestionTexts texts;
    if (field == 0)
        texts.tekst = text;
    else
        texts.variants[field - 1] = text;
    return texts;
}

QWidget *control(const QuestionArea &area, int field)
{
    return field == 0 ? static_cast<QWidget *>(area.Text1) : area.Op[field - 1];
}

}  // namespace

class TestQuestionArea : public QObject
{
    Q_OBJECT

private slots:
    void edgeOfFitting_data();
    void edgeOfFitting();
    void shortTextsFit();
};

void TestQuestionArea::edgeOfFitting_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("unit");
    QTest::newRow("question, wide letters") << 0 << u"Ш"_s;
    QTest::newRow("question, narrow letters") << 0 << u"i"_s;
    QTest::newRow("question, words") << 0 << u"вода "_s;
    QTest::newRow("variant А, wide letters") << 1 << u"Ш"_s;
    QTest::newRow("variant Г, words") << 4 << u"вода "_s;
    QTest::newRow("variant Б, ampersands") << 2 << u"&"_s;
}

// The longest text of repeated units that fits shows its last character on
// screen; one unit more is cut, and a character added after it shows nothing.
void TestQuestionArea::edgeOfFitting()
{
    QFETCH(int, field);
    QFETCH(QString, unit);

    QWidget stand;
    stand.setFont(platform::defaultFormFont());
    stand.resize(400, 500);
    const QuestionArea area = windows::addQuestionArea(&stand);
    stand.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stand));

    auto cutAt = [&](const QString &text) {
        area.show(textsWith(field, text));
        return area.cutOff()[field];
    };
    auto shot = [&](const QString &text) {
        area.show(textsWith(field, text));
        return control(area, field)->grab().toImage();
    };

    QString fits;
    while (!cutAt(fits + unit))
        fits += unit;
    QVERIFY2(fits.size() > 5, qPrintable(fits));
    QCOMPARE(windows::cutOff(textsWith(field, fits))[field], false);
    QCOMPARE(windows::cutOff(textsWith(field, fits + unit))[field], true);

    const QString base = fits.chopped(1);
    QVERIFY2(shot(base + u'Ж') != shot(base + u'О'), "the last character of a fitting text is not seen");
    const QString cut = fits + unit;
    QCOMPARE(shot(cut + u'Ж'), shot(cut + u'О'));
}

void TestQuestionArea::shortTextsFit()
{
    QuestionTexts texts;
    texts.tekst = u"Какая река самая длинная в Европе?"_s;
    texts.variants = {u"Дунай"_s, u"Волга"_s, u""_s, u"Урал"_s};
    const auto cut = windows::cutOff(texts);
    QCOMPARE(cut, (std::array<bool, 5>{}));
}

QTEST_MAIN(TestQuestionArea)
#include "tst_questionarea.moc"
