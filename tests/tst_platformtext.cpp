// SPDX-License-Identifier: MIT
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "musthave.h"

#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the text helpers at three points: the windows-1251 table, the trimming of spaces, and the
// joining of a string with a single UTF-16 character. The table is compared byte by byte with Qt's
// decoder, then with its own inverse, so a wrong entry and a one-way entry both show. The trim and
// joining tests are driven by rows from their _data functions. For joining, the expressions under
// test run while those rows are built, and the test function only compares the results.
class TstPlatformText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Our table against Qt's own decoder, for every byte that decoder defines.
    void codePageAgreesWithQt()
    {
        // Stateless makes every decode call start afresh, so the result for one byte cannot depend
        // on the bytes before it.
        QStringDecoder qt("windows-1251", QStringDecoder::Flag::Stateless);
#ifdef Q_OS_WIN
        // Qt for Windows, built without ICU, decodes the Unicode forms and
        // Latin-1 only: nothing to install, so nothing to compare with there.
        if (!qt.isValid())
            QSKIP("Qt for Windows has no windows-1251 decoder without ICU");
#endif
        ITOG_MUST_HAVE(qt.isValid(), "a windows-1251 decoder in Qt (Debian's Qt has it through ICU)");
        int compared = 0;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString theirs = qt.decode(QByteArrayView(&byte, 1));
            if (theirs.size() != 1 || theirs[0] == QChar::ReplacementCharacter)
                continue;
            QCOMPARE(platform::cp1251::toUnicode(static_cast<unsigned char>(b)), theirs[0]);
            ++compared;
        }
        // Skipped bytes count for nothing above, so without this floor a decoder that rejected
        // everything would pass. At most one of the 256 bytes may be left out.
        QVERIFY2(compared >= 255, qPrintable(u"only %1 bytes compared"_s.arg(compared)));
    }

    void codePageRoundTripsEveryByte()
    {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const auto back = platform::cp1251::fromUnicode(platform::cp1251::toUnicode(byte));
            if (platform::cp1251::isDefined(byte)) {
                QVERIFY(back.has_value());
                QCOMPARE(*back, byte);
            } else {
                // Whatever toUnicode returns for an undefined byte, fromUnicode must refuse it
                // rather than map it to some byte.
                QVERIFY(!back.has_value());
            }
        }
        // U+00FF fits in a byte, but byte 0xFF is 'я' in windows-1251, so simply narrowing the
        // code point would give the wrong letter.
        QVERIFY(!platform::cp1251::fromUnicode(QChar(u'ÿ')).has_value());
        // Ё and ё, at 0xA8 and 0xB8, lie outside the contiguous run of letters from 0xC0 to 0xFF.
        QCOMPARE(platform::cp1251::decode("\xC0\xC1\xC2\xC3\xA8\xB8"), u"АБВГЁё"_s);
    }

    void trim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("padded field") << u"Вопрос    "_s << u"Вопрос"_s;
        QTest::newRow("both ends, inner kept") << u"  два  слова  "_s << u"два  слова"_s;
        // QString compares null and empty as equal, so this row accepts either.
        QTest::newRow("only spaces") << u"     "_s << QString();
        // Only the final plain space goes; QString::trimmed() would strip the tab and the no-break
        // space too.
        QTest::newRow("tabs and no-break spaces stay") << u"\tА\u00A0 "_s << u"\tА\u00A0"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void trim()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(platform::trim(text), trimmed);
    }

    // A text joined with one character written u'…' takes that character
    // whole, whichever Qt is built on: Qt 5 has QString + char, which turns
    // u'…' (U+2026) into '&' and u'ё' into 'Q'.
    void textPlusCharacter_data()
    {
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("expected");
        const QString word = u"Вопрос"_s;
        QTest::newRow("text + ellipsis") << word + u'…' << u"Вопрос…"_s;
        QTest::newRow("text + Cyrillic letter") << word + u'ё' << u"Вопросё"_s;
        QTest::newRow("letter + text") << u'Ж' + word << u"ЖВопрос"_s;
        QTest::newRow("text + Latin-1 quote") << word + u'»' << u"Вопрос»"_s;
        QTest::newRow("text + ASCII") << word + u':' << u"Вопрос:"_s;
        QString appended = word;
        // Appending in place uses a different operator from the rows above, so it needs its own
        // check.
        appended += u'№';
        QTest::newRow("text += numero sign") << appended << u"Вопрос№"_s;
        QString chain = u"«"_s + word + u'»' + u'\n';
        QTest::newRow("chained") << chain << u"«Вопрос»\n"_s;
    }

    void textPlusCharacter()
    {
        QFETCH(QString, joined);
        QFETCH(QString, expected);
        QCOMPARE(joined, expected);
    }
};

QTEST_APPLESS_MAIN(TstPlatformText)
#include "tst_platformtext.moc"
