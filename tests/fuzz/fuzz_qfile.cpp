// SPDX-License-Identifier: MIT
// Any text through qfile's parser, and any bytes through its check and dump.
// Whatever build accepts must dump and build back to the same bytes and pass check.
#include "logic/questioncheck.h"
#include "logic/questiontext.h"
#include "tests/fuzz/fuzzcheck.h"

#include <algorithm>

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));

    const questions::BuildResult built = questions::build(input);
    check(built.bytes.isEmpty() != built.problems.isEmpty());
    if (built.problems.isEmpty()) {
        check(built.bytes.size() == qtxt::kLength);
        check(built.fieldLines.size() == qtxt::kQuestions);
        for (const auto &lines : built.fieldLines)
            check(std::all_of(lines.begin(), lines.end(), [](int line) { return line > 0; }));
        check(questions::check(built.bytes).isEmpty());
        const questions::BuildResult again = questions::build(questions::dump(built.bytes).toUtf8());
        check(again.problems.isEmpty() && again.bytes == built.bytes);
    }

    // The same bytes taken as a q.txt.
    for (const questions::Finding &f : questions::check(input))
        check(!questions::describe(f).isEmpty());
    questions::dump(input);
    return 0;
}
