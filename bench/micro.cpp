// SPDX-License-Identifier: MIT
// Micro figures with Google Benchmark: Read record with its decoding, setka
// and Prav. Run by itog_bench; it can also be run alone with the usual
// --benchmark_* options.
#include "questions.h"

#include "card/card.h"
#include "logic/questionfile.h"
#include "logic/teststate.h"
#include "logic/voprosrec.h"
#include "platform/toolkit/picturebox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// The answer card as the test window places it.
platform::PictureBox &answerCard()
{
    static platform::PictureBox *P1 = [] {
        auto *box = new platform::PictureBox;
        box->setBorder(platform::PictureBox::Border::Sunken);
        box->setGeometry(platform::twips({0, 0, 5775, 2895}));
        box->show();
        QCoreApplication::processEvents();
        return box;
    }();
    return *P1;
}

// What vopros does with the file: open (with the end-of-file test), read
// record n with its decoding, close.
void BM_ReadRecord(benchmark::State &state)
{
    qint16 n = 1;
    for (auto _ : state) {
        QuestionFile file;
        VoprosRec rec = file.read(n);
        file.close();
        benchmark::DoNotOptimize(rec);
        n = static_cast<qint16>(n % 10 + 1);
    }
}
BENCHMARK(BM_ReadRecord);

// The decoding alone: one record of code page 1251 to its six fields.
void BM_DecodeRecord(benchmark::State &state)
{
    const QByteArray bytes = benchQuestions().left(VoprosRec::kLength);
    for (auto _ : state) {
        VoprosRec rec = VoprosRec::fromBytes(bytes);
        benchmark::DoNotOptimize(rec);
    }
}
BENCHMARK(BM_DecodeRecord);

// The blank card, drawn into the card's image (not yet on screen).
void BM_setka(benchmark::State &state)
{
    platform::PictureBox &P1 = answerCard();
    qint16 nomer = 0;
    for (auto _ : state) {
        card::setka(P1, nomer);
        benchmark::DoNotOptimize(nomer);
    }
}
BENCHMARK(BM_setka);

// The ten crosses of a test whose ten questions have all been read.
void BM_Prav(benchmark::State &state)
{
    platform::PictureBox &P1 = answerCard();
    TestState test;
    card::setka(P1, test.nomer);
    test.reset();
    while (test.nextQuestion({})) {
    }
    for (auto _ : state) {
        qint16 n = 0;
        card::Prav(P1, test, n);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Prav);

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuestionDir questions;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
