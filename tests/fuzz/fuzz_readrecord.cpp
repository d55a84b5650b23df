// SPDX-License-Identifier: MIT
// Any bytes as q.txt, through the reading of every question and a whole test.
#include "logic/teststate.h"
#include "logic/voprosrec.h"
#include "platform/runtime/programend.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Made and entered on the first input, then reused for the rest of the process. Entering it is
// what lets the relative name q.txt stand for a file in this folder.
QTemporaryDir *workDir()
{
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir;
        if (!d->isValid() || !QDir::setCurrent(d->path()))
            std::abort();
        return d;
    }();
    return dir;
}


}  // namespace

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    workDir();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        // The inner scope closes the file, which flushes its buffer, before the test state runs.
        QFile q(QStringLiteral("q.txt"));
        check(q.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(q.write(bytes) == bytes.size());
    }

    TestState state;
    int fixedRight = 0;
    try {
        // The eleventh call must be refused; the loop leaves there, before anything asks for an
        // eleventh answer.
        for (qint16 n = 1; n <= 11; ++n) {
            QuestionTexts shown;
            const bool asked = state.nextQuestion([&](const QuestionTexts &t) { shown = t; });
            check(asked == (n <= 10));
            if (!asked)
                break;
            check(shown.tekst.size() <= VoprosRec::kTekstWidth);
            for (const QString &v : shown.variants)
                check(v.size() <= VoprosRec::kVariantWidth && !v.startsWith(u' ') && !v.endsWith(u' '));
            check(state.pravOtvet(n).size() == 1);
            // Choose from the data itself, so some answers are right.
            const qsizetype at = (n - 1) * VoprosRec::kLength + 7;
            // A record cut short gives 0, the letter А. The unsigned cast keeps bytes above 127
            // positive: 0xC6 is 198, 198 % 4 is 2, so the letter is В.
            const auto pick = at < bytes.size() ? static_cast<unsigned char>(bytes.at(at)) : 0u;
            const QString letter(QChar(char16_t(0x0410 + pick % 4)));
            state.recordChoice(letter);
            const bool right = letter == state.pravOtvet(n);
            // Scored twice on purpose: the total is compared with a count that grows by one at
            // most, so a second call that adds again fails the check.
            state.score();
            state.score();
            fixedRight += right ? 1 : 0;
            check(state.kolPrav == fixedRight);
        }
        // Getting here means no ProgramEnd was thrown, which an empty file must cause.
        check(size > 0);
    } catch (const platform::ProgramEnd &end) {
        // Only an empty file ends the test.
        check(size == 0 && end.status == 1);
    }
    // q.txt is never written.
    QFile q(QStringLiteral("q.txt"));
    check(q.open(QIODevice::ReadOnly) && q.readAll() == bytes);
    return 0;
}
