// Micro figures with Google Benchmark: Read record with its decoding, setka
// and Prav. Run by itog_bench; it can also be run alone with the usual
// --benchmark_* options.
#include "logic/questionfile.h"
#include "logic/voprosrec.h"
#include "platform/codepage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One record in the file's layout, from texts of typical length.
QByteArray record(int n)
{
    QByteArray rec(VoprosRec::kLength, ' ');
    const auto put = [&](int offset, const QString &text) {
        for (qsizetype i = 0; i < text.size(); ++i)
            rec[offset + i] = static_cast<char>(platform::cp1251::fromUnicode(text[i]).value_or('?'));
    };
    put(0, QStringLiteral("Вопрос %1: какой из этих городов стоит на Волге и был основан раньше остальных?")
               .arg(n));
    for (int k = 0; k < 4; ++k)
        put(VoprosRec::kVariantOffset + k * VoprosRec::kVariantWidth,
            QStringLiteral("Вариант ответа номер %1").arg(k + 1));
    rec[VoprosRec::kBukvaOffset] = static_cast<char>(0xC0 + (n - 1) % 4);
    return rec;
}

// A working directory with a whole test's q.txt, for as long as the program runs.
class QuestionDir
{
public:
    QuestionDir()
    {
        QByteArray bytes;
        for (int n = 1; n <= 10; ++n)
            bytes += record(n);
        QFile file(dir_.filePath(QuestionFile::fileName()));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("bench_micro: cannot write %s", qPrintable(file.fileName()));
        file.close();
        QDir::setCurrent(dir_.path());
    }

private:
    QTemporaryDir dir_;
};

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

// The decoding alone: 456 bytes of code page 1251 to six fields.
void BM_DecodeRecord(benchmark::State &state)
{
    const QByteArray bytes = record(3);
    for (auto _ : state) {
        VoprosRec rec = VoprosRec::fromBytes(bytes);
        benchmark::DoNotOptimize(rec);
    }
}
BENCHMARK(BM_DecodeRecord);

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QuestionDir questions;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
