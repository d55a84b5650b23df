// SPDX-License-Identifier: MIT
// Any bytes opened in the editor, as a q.txt or as a text form. What it reads
// it must save back unchanged, and its recovery copy must hold it whole.
#include "editor/questionset.h"
#include "logic/questiontext.h"
#include "tests/fuzz/fuzzcheck.h"

#include <algorithm>

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const editor::Loaded loaded = editor::load(input);
    check(loaded.kind == (editor::looksLikeText(input) ? editor::Kind::Text : editor::Kind::Records));

    if (!loaded.errors.isEmpty()) {
        check(loaded.kind == editor::Kind::Text && loaded.set == editor::QuestionSet{});
        return 0;
    }
    const editor::Encoded saved = editor::encode(loaded.set);
    check(saved.bytes.isEmpty() != saved.problems.isEmpty());
    if (loaded.kind == editor::Kind::Text) {
        // A text form that builds is saved as exactly what the question tool
        // builds; one read in spite of its problems is one that does not build.
        const questions::BuildResult built = questions::build(input);
        check(loaded.withProblems == !built.problems.isEmpty());
        if (!loaded.withProblems)
            check(saved.bytes == built.bytes);
        check(loaded.troubled >= 0 && loaded.troubled <= editor::kQuestions);
    } else {
        // The quiz reads the first ten records, the missing bytes as spaces;
        // saving writes exactly that, unless a byte has no character (0x98).
        QByteArray read = input.first(std::min<qsizetype>(input.size(), qtxt::kLength)).toByteArray();
        read.append(qtxt::kLength - read.size(), ' ');
        if (read.contains('\x98'))
            check(saved.bytes.isEmpty());
        else
            check(saved.bytes == read);
    }
    for (const editor::Question &q : loaded.set) {
        editor::displayTexts(q);
        for (int f = 0; f < editor::kTexts; ++f)
            check(!editor::describeStatus(editor::fieldStatus(q.texts[f], f)).isEmpty());
    }
    for (const questions::Finding &f : loaded.notes)
        check(!questions::describe(f).isEmpty());
    check(editor::fromJson(editor::toJson(loaded.set)) == loaded.set);
    editor::missing(loaded.set);
    return 0;
}
