// SPDX-License-Identifier: MIT
// What the question box and the option buttons cut off: the measure agrees
// with what the controls show on screen, at the edge of fitting, and the
// measure without widgets agrees with the controls'.

#include "platform/text/codepage.h"
#include "platform/toolkit/forms.h"
#include "forms/questionarea.h"
#include "forms/textfit.h"
#include "logic/voprosrec.h"
#include "qfixture.h"

#include <QFile>
#include <QFontInfo>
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

// The question area on a window on screen, in the test window's font.
struct Stand
{
    QWidget window;
    QuestionArea area;

    Stand()
    {
        window.setFont(platform::defaultFormFont());
        window.resize(400, 500);
        area = windows::addQuestionArea(&window);
        window.show();
    }
};

}  // namespace

class TestQuestionArea : public QObject
{
    Q_OBJECT

private slots:
    void edgeOfFitting_data();
    void edgeOfFitting();
    void shortTextsFit();
    void visibleLengthEndsWhereTheScreenDoes_data();
    void visibleLengthEndsWhereTheScreenDoes();
    void roomsWithoutWidgetsAreTheControls();
    void measureWithoutWidgetsAgrees();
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

    Stand stand;
    const QuestionArea &area = stand.area;
    QVERIFY(QTest::qWaitForWindowExposed(&stand.window, fixture::scaled(5000)));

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

void TestQuestionArea::visibleLengthEndsWhereTheScreenDoes_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::newRow("long question") << 0 << u"В каком году началась Великая Отечественная война Советского "
                                          u"Союза против фашистской Германии?"_s << true;
    QTest::newRow("question of 71") << 0 << u"Какой химический элемент обозначается в таблице Менделеева "
                                           u"символом Fe?"_s << true;
    QTest::newRow("question that fits") << 0 << u"Как называется самая высокая гора на Земле?"_s << false;
    QTest::newRow("variant of 49") << 3 << u"Иван Сергеевич Тургенев, автор «Записок охотника»"_s << true;
    QTest::newRow("variant just over") << 4 << u"Ни в одном из этих лет война ещё не начиналась"_s << true;
    QTest::newRow("variant that fits") << 2 << u"Эверест (Джомолунгма)"_s << false;
}

// The count of characters shown whole: the last of them is seen on screen,
// the one after the next is not, and one more fits no longer.
void TestQuestionArea::visibleLengthEndsWhereTheScreenDoes()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, cut);

    const qsizetype visible = windows::visibleLengths(textsWith(field, text))[field];
    QCOMPARE(visible < text.size(), cut);
    if (!cut) {
        QCOMPARE(visible, text.size());
        return;
    }
    QVERIFY2(visible > 30, qPrintable(QString::number(visible)));
    QCOMPARE(windows::cutOff(textsWith(field, text.left(visible)))[field], false);
    QCOMPARE(windows::cutOff(textsWith(field, text.left(visible + 1)))[field], true);

    Stand stand;
    const QuestionArea &area = stand.area;
    QVERIFY(QTest::qWaitForWindowExposed(&stand.window, fixture::scaled(5000)));
    const auto shotWith = [&](qsizetype at, QChar c) {
        QString changed = text;
        changed.replace(at, 1, c);
        area.show(textsWith(field, changed));
        return control(area, field)->grab().toImage();
    };
    QVERIFY2(shotWith(visible - 1, u'Ж') != shotWith(visible - 1, u'О'),
             "the last character counted visible is not seen");
    if (visible + 1 < text.size())
        QCOMPARE(shotWith(visible + 1, u'Ж'), shotWith(visible + 1, u'О'));
}


namespace {

// Texts at the edge of each room and across it: every character the quiz can
// show repeated, and the words of the sample's questions strung together, at
// every length from well inside to well past the edge; and the texts of the
// sample q.txt itself.
QList<QString> edgeTexts(int field)
{
    const windows::TextRoom room = windows::testWindowRooms()[std::size_t(field)];
    QList<QString> units;
    for (int b = 0x20; b < 0x100; ++b)
        if (b != 0x7F && b != 0x98)
            units << platform::cp1251::decode(QByteArray(1, char(b)));
    units << u"вода "_s << u"Ш i"_s << u"«Волга» — "_s;
    QList<QString> texts;
    for (const QString &unit : units) {
        // A space or a soft hyphen alone is never cut: a line's trailing
        // spaces take no room.
        QString text;
        while (windows::fits(text, room) && text.size() < 400)
            text += unit;
        if (text.size() >= 400)
            continue;
        for (qsizetype n = std::max<qsizetype>(0, text.size() - 6); n <= text.size() + 6; ++n)
            texts << text.repeated(2).left(n);
    }
    QFile sample(qEnvironmentVariable("ITOG_SOURCE_DIR") + u"/sample/q.txt"_s);
    if (sample.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = sample.readAll();
        for (int n = 1; n <= qtxt::kQuestions; ++n) {
            const QuestionTexts shown = questionTexts(VoprosRec::fromBytes(qtxt::record(bytes, n)));
            for (int f = 0; f < QuestionArea::kTexts; ++f)
                texts << shown.text(f) << shown.text(f).repeated(2);
        }
    }
    return texts;
}

}  // namespace

// The rooms worked out without widgets are those of the controls the editor
// measures on, and those of the question area on a window on screen.
void TestQuestionArea::roomsWithoutWidgetsAreTheControls()
{
    const windows::TextRooms worked = windows::testWindowRooms();
    const windows::TextRooms measured = windows::measuringRooms();
    Stand stand;
    QVERIFY(QTest::qWaitForWindowExposed(&stand.window, fixture::scaled(5000)));
    // The same request and the same face. (Qt 5 gives a widget's font a
    // list of families holding its one family, which QFont's == counts.)
    const auto same = [](const QFont &a, const QFont &b) {
        return a.key() == b.key() && QFontInfo(a).family() == QFontInfo(b).family();
    };
    for (int f = 0; f < QuestionArea::kTexts; ++f) {
        const QFont &font = worked[std::size_t(f)].font;
        QCOMPARE(worked[std::size_t(f)].space, measured[std::size_t(f)].space);
        QVERIFY2(same(font, measured[std::size_t(f)].font), qPrintable(measured[std::size_t(f)].font.key()));
        QVERIFY2(same(font, control(stand.area, f)->font()), qPrintable(control(stand.area, f)->font().key()));
    }
    QVERIFY2(worked[0].space > 300 && worked[1].space > 200, qPrintable(QString::number(worked[0].space)));
}

// Over the sample and thousands of texts at the edge, the measure without
// widgets gives the count shown whole and the cut of the editor's stand-in,
// and the cut of the controls on screen showing the text.
void TestQuestionArea::measureWithoutWidgetsAgrees()
{
    const windows::TextRooms rooms = windows::testWindowRooms();
    Stand stand;
    QVERIFY(QTest::qWaitForWindowExposed(&stand.window, fixture::scaled(5000)));
    int cut = 0, whole = 0;
    for (int f = 0; f < QuestionArea::kTexts; ++f) {
        for (const QString &text : edgeTexts(f)) {
            const bool fits = windows::fits(text, rooms[std::size_t(f)]);
            QCOMPARE(windows::fittingStart(text, rooms[std::size_t(f)]), windows::visibleLength(f, text));
            QCOMPARE(!fits, windows::cutOff(f, text));
            stand.area.show(textsWith(f, text));
            if (stand.area.cutOff()[std::size_t(f)] != !fits)
                QFAIL(qPrintable(u"field %1, «%2»: cut on screen %3"_s.arg(f).arg(text).arg(!fits ? u"no"_s : u"yes"_s)));
            ++(fits ? whole : cut);
        }
    }
    // Both sides of the edge were measured, many times.
    QVERIFY2(cut > 1000 && whole > 1000, qPrintable(u"%1 cut, %2 whole"_s.arg(cut).arg(whole)));
}

QTEST_MAIN(TestQuestionArea)
#include "tst_questionarea.moc"
