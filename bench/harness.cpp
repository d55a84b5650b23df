// SPDX-License-Identifier: MIT
// itog_bench: runs every benchmark program of this folder and prints one table.
//
//   itog_bench [--runs N] [--tests N] [--x-keys N] [--x-runs N] [--tool-runs N]
//              [--micro-time SECONDS] [--only startup,xstartup,tool,clicks,memory,editor,micro]
//
// Start-up: bench_startup (the quiz's start-up window), bench_bare (an empty
// window of the same client size) and bench_bare --text (the same with one
// label) are launched in turn, N times each, on the offscreen platform. Each
// stops by itself after its first paint and prints the moment of it on
// CLOCK_MONOTONIC; the time counted is from just before the launch to that
// moment, so it covers loading, the application's set-up, creating the
// window and painting it.
// Start-up on X: bench_xstart starts a private Xvfb and there, in turn, the
// quiz (itogtest), a window of one label of the same size (its floor), the
// editor (itogtest-editor with the sample q.txt) and a main window of the
// editor's size with five labelled line edits (its floor), the order rotated
// every round. Each is timed from just before it is started to the moment the
// X server reports the damage of its first whole paint; the window is then
// closed as by its close box.
// Tool: itogtest-qfile check and dump of the sample q.txt, and a bare
// offscreen QGuiApplication (their floor), in turn, each from its launch to
// its exit.
// Clicks: bench_clicks runs N whole tests in one process and reports each
// click sequence, handled and painted.
// Memory: the peak resident set of a process that runs one whole test from
// start-up to total, against that of the bare window.
// Editor: bench_editor times one keystroke in the teacher's editor until its
// preview is repainted, with ten questions as long as their fields, and the
// opening of that file; bench_xkeys then times N keys (400, an even number)
// end to end on a private Xvfb, from the XTest key to the X server's damage
// report of the preview, beside a window of one QLineEdit holding the same
// question on another, the two taking their keys in turn.
// Micro: bench_micro, the Google Benchmark figures, when it was built.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QVector>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace {

long long monotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Run
{
    long long launched = 0;  // CLOCK_MONOTONIC just before the launch, ns
    long long ended = 0;     // CLOCK_MONOTONIC when it had exited, ns
    QByteArray output;       // standard output
    long peakKiB = 0;        // ru_maxrss of the child
    int status = -1;         // exit status, or -1 when it did not exit normally
};

// Where the programs' standard error goes; shown when one of them fails.
QString gErrorLog;

void showErrorLog()
{
    QFile log(gErrorLog);
    if (log.open(QIODevice::ReadOnly))
        std::fputs(log.readAll().right(4000).constData(), stderr);
}

// Launches program with args on the offscreen platform, collects its standard
// output and waits for it. Its standard error goes to gErrorLog, anew each run.
Run launch(const QString &program, const QStringList &args)
{
    std::vector<std::string> argStore{program.toStdString()};
    for (const QString &a : args)
        argStore.push_back(a.toStdString());
    std::vector<char *> argv;
    for (std::string &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char **e = environ; *e; ++e) {
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
            envStore.emplace_back(*e);
    }
    envStore.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char *> envp;
    for (std::string &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        qFatal("itog_bench: pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const QByteArray logPath = QFile::encodeName(gErrorLog);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    Run run;
    pid_t pid = 0;
    run.launched = monotonicNanoseconds();
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (err != 0) {
        close(out[0]);
        qFatal("itog_bench: cannot start %s", qPrintable(program));
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        run.output.append(buffer, got);
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ended = monotonicNanoseconds();
    run.peakKiB = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// "firstpaint <ns> <w>x<h>": the time from launch to first paint, in ms.
struct FirstPaint
{
    double ms = 0;
    int width = 0, height = 0;
    long peakKiB = 0;
};

std::optional<FirstPaint> firstPaint(const QString &program, const QStringList &args)
{
    const Run run = launch(program, args);
    const QList<QByteArray> words = run.output.trimmed().split(' ');
    if (run.status != 0 || words.size() != 3 || words[0] != "firstpaint") {
        std::fprintf(stderr, "itog_bench: %s gave status %d and \"%s\"\n", qPrintable(program),
                     run.status, run.output.constData());
        showErrorLog();
        return std::nullopt;
    }
    FirstPaint fp;
    fp.ms = static_cast<double>(words[1].toLongLong() - run.launched) / 1e6;
    const QList<QByteArray> size = words[2].split('x');
    fp.width = size.value(0).toInt();
    fp.height = size.value(1).toInt();
    fp.peakKiB = run.peakKiB;
    return fp;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

QString ms(double v, int decimals = 3)
{
    return std::isnan(v) ? QStringLiteral("-") : QString::number(v, 'f', decimals) + QStringLiteral(" ms");
}

QString mib(double kib)
{
    return QString::number(kib / 1024.0, 'f', 1) + QStringLiteral(" MiB");
}

struct Row
{
    QString what, median, p99, max, target, verdict;
    QString first = {};  // the worst of the first whole test, for the clicks
};

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("MISSED");
}

QString ratio(double v)
{
    return QString::number(v, 'f', 2) + u'x';
}

// The lines "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS" of a benchmark's output,
// by name: count, then median, p99 and max in ms.
QMap<QString, QList<double>> sequences(const QByteArray &output)
{
    QMap<QString, QList<double>> got;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 6 && w[0] == "seq")
            got[QString::fromUtf8(w[1])] = {w[2].toDouble(), w[3].toDouble() / 1e6, w[4].toDouble() / 1e6,
                                            w[5].toDouble() / 1e6};
    }
    return got;
}

void printTable(const QList<Row> &rows)
{
    const QStringList head{QStringLiteral("measure"), QStringLiteral("median"), QStringLiteral("p99"),
                           QStringLiteral("max"), QStringLiteral("max, 1st test"), QStringLiteral("target"),
                           QStringLiteral("result")};
    QList<QStringList> cells{head};
    for (const Row &r : rows)
        cells << QStringList{r.what, r.median, r.p99, r.max, r.first, r.target, r.verdict};
    QVector<qsizetype> width(head.size(), 0);
    for (const QStringList &line : cells)
        for (qsizetype i = 0; i < line.size(); ++i)
            width[i] = std::max<qsizetype>(width[i], line[i].size());
    const auto print = [&](const QStringList &line) {
        QString text = QStringLiteral("|");
        for (qsizetype i = 0; i < line.size(); ++i)
            text += u' ' + line[i].leftJustified(width[i]) + QStringLiteral(" |");
        std::puts(qPrintable(text));
    };
    print(cells[0]);
    QStringList rule;
    for (qsizetype w : width)
        rule << QString(w, u'-');
    QString text = QStringLiteral("|");
    for (const QString &r : rule)
        text += u'-' + r + QStringLiteral("-|");
    std::puts(qPrintable(text));
    for (qsizetype i = 1; i < cells.size(); ++i)
        print(cells[i]);
}

QString option(const QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

struct Bench
{
    QDir bin;
    int runs = 40;
    int tests = 300;
    int xKeys = 400;
    int xRuns = 30;
    int toolRuns = 40;
    QString microTime;
    QList<Row> rows;
    int failures = 0;
    // The bare window's client size and peak memory, from the start-up runs.
    QStringList bareSize{QStringLiteral("406"), QStringLiteral("403")};
    std::vector<double> barePeakKiB;

    QString program(const char *name) const { return bin.filePath(QString::fromLatin1(name)); }
    bool have(const char *name) const { return QFileInfo(program(name)).isExecutable(); }

    // Start-up, interleaved: each round runs the bare window, the bare window
    // with one line of text and the quiz, the order rotated every round so no
    // program always runs on the heels of another. The first round warms the
    // caches and tells the bare window the size of the start-up window.
    void startup(int rounds)
    {
        const bool haveStartup = have("bench_startup");
        if (haveStartup) {
            if (const auto fp = firstPaint(program("bench_startup"), {}))
                bareSize = QStringList{QString::number(fp->width), QString::number(fp->height)};
            else
                ++failures;
        }
        const QStringList textArgs = bareSize + QStringList{QStringLiteral("--text")};
        firstPaint(program("bench_bare"), bareSize);
        firstPaint(program("bench_bare"), textArgs);
        std::vector<double> times[3];  // bare, bare with text, quiz
        for (int i = 0; i < rounds; ++i) {
            for (int k = 0; k < 3; ++k) {
                const int kind = (i + k) % 3;
                if (kind == 2 && !haveStartup)
                    continue;
                const auto fp = kind == 0 ? firstPaint(program("bench_bare"), bareSize)
                              : kind == 1 ? firstPaint(program("bench_bare"), textArgs)
                                          : firstPaint(program("bench_startup"), {});
                if (!fp) {
                    ++failures;
                    continue;
                }
                times[kind].push_back(fp->ms);
                if (kind == 0)
                    barePeakKiB.push_back(static_cast<double>(fp->peakKiB));
            }
        }
        const double bare = median(times[0]);
        const double text = median(times[1]);
        rows << Row{QStringLiteral("start-up to first paint, bare window %1x%2 (%3 runs)")
                        .arg(bareSize[0], bareSize[1]).arg(times[0].size()),
                    ms(bare, 1), {}, {}, {}, {}};
        rows << Row{QStringLiteral("start-up to first paint, bare window + one label (%1 runs)")
                        .arg(times[1].size()),
                    ms(text, 1), {}, {}, {}, {}};
        if (!haveStartup) {
            rows << Row{QStringLiteral("start-up to first paint, frmBegin"), QStringLiteral("not built"), {}, {},
                        QStringLiteral("<= 1.30x bare"), {}};
            return;
        }
        const double quiz = median(times[2]);
        rows << Row{QStringLiteral("start-up to first paint, frmBegin (%1 runs)").arg(times[2].size()),
                    ms(quiz, 1), {}, {}, {}, {}};
        rows << Row{QStringLiteral("start-up ratio frmBegin / bare"), QString::number(quiz / bare, 'f', 2) + u'x',
                    {}, {}, QStringLiteral("<= 1.30x"), verdict(quiz / bare <= 1.3)};
        rows << Row{QStringLiteral("start-up ratio frmBegin / bare + one label"),
                    QString::number(quiz / text, 'f', 2) + u'x', {}, {}, {}, {}};
    }

    // Start-up on X, each program interleaved with its floor (see the top).
    void xstartup()
    {
        if (!have("bench_xstart")) {
            rows << Row{QStringLiteral("start-up on X"), QStringLiteral("not built (no libxdamage-dev)"), {}, {}, {}, {}};
            return;
        }
        const QString editorWidth = QStringLiteral("1000"), editorHeight = QStringLiteral("760");
        const QStringList args = QStringList{QString::number(xRuns), QStringLiteral("label"), program("bench_bare")}
            + bareSize
            + QStringList{QStringLiteral("--text"), QStringLiteral("--stay"), QStringLiteral("--"),
                          QStringLiteral("quiz"), program("itogtest"), QStringLiteral("--"),
                          QStringLiteral("main"), program("bench_bare"), editorWidth, editorHeight,
                          QStringLiteral("--main"), QStringLiteral("--stay"), QStringLiteral("--"),
                          QStringLiteral("editor"), program("itogtest-editor"), QStringLiteral(ITOG_SAMPLE_QTXT)};
        const Run run = launch(program("bench_xstart"), args);
        if (run.status != 0) {
            ++failures;
            std::fprintf(stderr, "itog_bench: bench_xstart gave status %d\n", run.status);
            showErrorLog();
        }
        const QMap<QString, QList<double>> got = sequences(run.output);
        const auto add = [&](const QString &what, const QString &name) {
            const QList<double> v = got.value(name);
            if (v.size() == 4)
                rows << Row{what.arg(int(v[0])), ms(v[1], 1), ms(v[2], 1), ms(v[3], 1), {}, {}};
            return v.value(1, NAN);
        };
        const double label = add(QStringLiteral("X start-up to the first whole paint, one label %1x%2 (%3)")
                                     .arg(bareSize[0], bareSize[1], QStringLiteral("%1")),
                                 QStringLiteral("label"));
        const double quiz = add(QStringLiteral("X start-up to the first whole paint, the quiz (%1)"), QStringLiteral("quiz"));
        rows << Row{QStringLiteral("X start-up ratio quiz / one label"), ratio(quiz / label), {}, {},
                    QStringLiteral("<= 1.10x"), verdict(quiz / label <= 1.10)};
        const double main = add(QStringLiteral("X start-up to the first whole paint, main window %1x%2 with five "
                                               "line edits (%3)")
                                    .arg(editorWidth, editorHeight, QStringLiteral("%1")),
                                QStringLiteral("main"));
        const double editor = add(QStringLiteral("X start-up to the first whole paint, the editor with the sample "
                                                 "q.txt (%1)"),
                                  QStringLiteral("editor"));
        rows << Row{QStringLiteral("X start-up ratio editor / main window"), ratio(editor / main), {}, {},
                    QStringLiteral("<= 1.30x"), verdict(editor / main <= 1.30)};
    }

    // itogtest-qfile check and dump against a bare offscreen QGuiApplication,
    // interleaved, each from its launch to its exit.
    void tool()
    {
        const QStringList names{QStringLiteral("floor"), QStringLiteral("check"), QStringLiteral("dump")};
        const QList<QPair<QString, QStringList>> commands{
            {program("bench_guifloor"), {}},
            {program("itogtest-qfile"), {QStringLiteral("check"), QStringLiteral(ITOG_SAMPLE_QTXT)}},
            {program("itogtest-qfile"), {QStringLiteral("dump"), QStringLiteral(ITOG_SAMPLE_QTXT)}},
        };
        std::vector<double> times[3];
        for (int i = -1; i < toolRuns; ++i) {  // the first round warms the caches
            for (int k = 0; k < 3; ++k) {
                const int kind = (i + 3 + k) % 3;
                const Run run = launch(commands[kind].first, commands[kind].second);
                if (run.status != 0) {
                    ++failures;
                    std::fprintf(stderr, "itog_bench: %s gave status %d\n", qPrintable(names[kind]), run.status);
                    showErrorLog();
                    continue;
                }
                if (i >= 0)
                    times[kind].push_back(static_cast<double>(run.ended - run.launched) / 1e6);
            }
        }
        const double floor = median(times[0]);
        rows << Row{QStringLiteral("bare offscreen QGuiApplication, launch to exit (%1 runs)").arg(times[0].size()),
                    ms(floor, 1), {}, {}, {}, {}};
        for (int k = 1; k < 3; ++k) {
            const double t = median(times[k]);
            rows << Row{QStringLiteral("itogtest-qfile %1 of the sample q.txt, launch to exit (%2 runs)")
                            .arg(names[k]).arg(times[k].size()),
                        ms(t, 1), {}, {}, {}, {}};
            rows << Row{QStringLiteral("itogtest-qfile %1 / bare QGuiApplication").arg(names[k]), ratio(t / floor), {},
                        {}, QStringLiteral("<= 1.20x"), verdict(t / floor <= 1.20)};
        }
    }

    // Click sequences: lines "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS".
    void clicks()
    {
        if (!have("bench_clicks")) {
            rows << Row{QStringLiteral("click sequences"), QStringLiteral("not built"), {}, {}, {}, {}};
            return;
        }
        const Run run = launch(program("bench_clicks"), {QStringLiteral("--tests"), QString::number(tests)});
        if (run.status != 0) {
            ++failures;
            std::fprintf(stderr, "itog_bench: bench_clicks gave status %d\n", run.status);
            showErrorLog();
        }
        QMap<QByteArray, double> first;
        for (const QByteArray &line : run.output.split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() == 3 && w[0] == "first")
                first[w[1]] = w[2].toDouble() / 1e6;
        }
        for (const QByteArray &line : run.output.split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() != 6 || w[0] != "seq")
                continue;
            const double p99 = w[4].toDouble() / 1e6;
            Row row{QStringLiteral("click %1, handled and painted (%2)")
                        .arg(QString::fromUtf8(w[1]), QString::fromUtf8(w[2])),
                    ms(w[3].toDouble() / 1e6), ms(p99), ms(w[5].toDouble() / 1e6),
                    QStringLiteral("p99 <= 2 ms"), verdict(p99 <= 2.0)};
            row.first = ms(first.value(w[1], NAN));
            rows << row;
        }
    }

    // Memory: one whole test, start-up to total, in a fresh process, against
    // the bare window's start-up runs.
    void memory()
    {
        if (!have("bench_clicks"))
            return;
        if (barePeakKiB.empty()) {
            for (int i = 0; i < 3; ++i)
                if (const auto fp = firstPaint(program("bench_bare"), bareSize))
                    barePeakKiB.push_back(static_cast<double>(fp->peakKiB));
        }
        const Run one = launch(program("bench_clicks"), {QStringLiteral("--tests"), QStringLiteral("1")});
        if (one.status != 0)
            ++failures;
        const double bare = median(barePeakKiB);
        const double whole = static_cast<double>(one.peakKiB);
        rows << Row{QStringLiteral("peak RSS, bare window"), mib(bare), {}, {}, {}, {}};
        rows << Row{QStringLiteral("peak RSS, one whole test"), mib(whole), {}, {},
                    QStringLiteral("<= bare + 10 MiB"), verdict(whole - bare <= 10 * 1024.0)};
        rows << Row{QStringLiteral("peak RSS, whole test minus bare"), mib(whole - bare), {}, {}, {}, {}};
    }

    // The editor: lines "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS" for a keystroke and an opening.
    void editor()
    {
        if (!have("bench_editor")) {
            rows << Row{QStringLiteral("editor"), QStringLiteral("not built"), {}, {}, {}, {}};
            return;
        }
        const Run run = launch(program("bench_editor"), {});
        if (run.status != 0) {
            ++failures;
            std::fprintf(stderr, "itog_bench: bench_editor gave status %d\n", run.status);
            showErrorLog();
        }
        for (const QByteArray &line : run.output.split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() != 6 || w[0] != "seq")
                continue;
            const double p99 = w[4].toDouble() / 1e6;
            const bool key = w[1] == "keystroke";
            rows << Row{key ? QStringLiteral("editor keystroke, preview repainted, 10 long questions (%1)").arg(
                                  QString::fromUtf8(w[2]))
                            : QStringLiteral("editor opens a q.txt of 10 long questions (%1)").arg(
                                  QString::fromUtf8(w[2])),
                        ms(w[3].toDouble() / 1e6), ms(p99), ms(w[5].toDouble() / 1e6),
                        key ? QStringLiteral("p99 <= 4 ms") : QString(), key ? verdict(p99 <= 4.0) : QString()};
        }
        editorOnX11();
    }

    // The same keystroke end to end on a real X server (bench_xkeys): from the
    // XTest key to the damage the X server reports in the preview, against a
    // window of one QLineEdit holding the same question.
    void editorOnX11()
    {
        if (!have("bench_xkeys")) {
            rows << Row{QStringLiteral("editor keystroke on X"), QStringLiteral("not built (no libxtst-dev, libxdamage-dev)"),
                        {}, {}, {}, {}};
            return;
        }
        const QString keys = QString::number(xKeys);
        // The two take their keys in turn, each on an X server of its own.
        const QString editorBench = program("bench_editor");
        const Run run = launch(program("bench_xkeys"),
                               {keys, QStringLiteral("floor"), editorBench, QStringLiteral("--x11"), QStringLiteral("--floor"),
                                QStringLiteral("--"), QStringLiteral("editor"), editorBench, QStringLiteral("--x11")});
        if (run.status != 0) {
            ++failures;
            std::fprintf(stderr, "itog_bench: bench_xkeys gave status %d\n", run.status);
            showErrorLog();
        }
        // p50, p99 and max in ms, after the count.
        const QMap<QString, QList<double>> got = sequences(run.output);
        const QList<double> floor = got.value(QStringLiteral("floor")).mid(1);
        const QList<double> editor = got.value(QStringLiteral("editor")).mid(1);
        if (floor.size() != 3 || editor.size() != 3)
            return;
        rows << Row{QStringLiteral("X floor: one QLineEdit, XTest key to its damage (%1)").arg(keys), ms(floor[0]),
                    ms(floor[1]), ms(floor[2]), {}, {}};
        rows << Row{QStringLiteral("X editor keystroke, XTest key to the preview's damage (%1)").arg(keys),
                    ms(editor[0]), ms(editor[1]), ms(editor[2]), QStringLiteral("p99 <= 4 ms"),
                    verdict(editor[1] <= 4.0)};
        rows << Row{QStringLiteral("X editor / floor, p50 and p99"), ratio(editor[0] / floor[0]),
                    ratio(editor[1] / floor[1]), {}, QStringLiteral("p50 <= 1.30x, p99 <= 1.50x"),
                    verdict(editor[0] / floor[0] <= 1.3 && editor[1] / floor[1] <= 1.5)};
    }

    // Micro figures: the median of five repetitions of each benchmark.
    void micro()
    {
        if (!have("bench_micro")) {
            rows << Row{QStringLiteral("micro benchmarks"), QStringLiteral("not built (no libbenchmark-dev)"), {},
                        {}, {}, {}};
            return;
        }
        const Run run = launch(program("bench_micro"),
                               {QStringLiteral("--benchmark_format=json"),
                                QStringLiteral("--benchmark_min_time=") + microTime,
                                QStringLiteral("--benchmark_repetitions=5"),
                                QStringLiteral("--benchmark_report_aggregates_only=true")});
        const QJsonArray list = QJsonDocument::fromJson(run.output).object().value(u"benchmarks").toArray();
        if (run.status != 0 || list.isEmpty()) {
            ++failures;
            std::fprintf(stderr, "itog_bench: bench_micro gave status %d\n", run.status);
            showErrorLog();
        }
        for (const QJsonValue &v : list) {
            const QJsonObject b = v.toObject();
            if (b.value(u"aggregate_name").toString() != u"median")
                continue;
            const QString unit = b.value(u"time_unit").toString();
            const double scale = unit == u"ns" ? 1e-3 : unit == u"ms" ? 1e3 : unit == u"s" ? 1e6 : 1.0;
            rows << Row{QStringLiteral("micro %1, one call").arg(b.value(u"run_name").toString()),
                        QString::number(b.value(u"real_time").toDouble() * scale, 'f', 2) + QStringLiteral(" µs"),
                        {}, {}, {}, {}};
        }
    }
};

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Bench bench;
    bench.bin = QDir(QCoreApplication::applicationDirPath());
    bench.runs = option(args, QStringLiteral("--runs"), QStringLiteral("40")).toInt();
    bench.tests = option(args, QStringLiteral("--tests"), QStringLiteral("300")).toInt();
    bench.microTime = option(args, QStringLiteral("--micro-time"), QStringLiteral("0.5"));
    bench.xKeys = option(args, QStringLiteral("--x-keys"), QStringLiteral("400")).toInt();
    bench.xRuns = option(args, QStringLiteral("--x-runs"), QStringLiteral("30")).toInt();
    bench.toolRuns = option(args, QStringLiteral("--tool-runs"), QStringLiteral("40")).toInt();
    const QStringList only = option(args, QStringLiteral("--only"), {}).split(u',', Qt::SkipEmptyParts);
    const auto wanted = [&](const char *part) { return only.isEmpty() || only.contains(QLatin1String(part)); };
    gErrorLog = bench.bin.filePath(QStringLiteral("bench-stderr.log"));
    // The editor's settings, recovery copies and open marks, and Qt's runtime
    // folder, in a folder of this run on the build's disk, as in a home folder.
    QTemporaryDir home(bench.bin.filePath(QStringLiteral("bench-home-XXXXXX")));
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(folder));
    }
    // A desktop session has a session bus, and so has this run. Without one,
    // every Qt program on X forks dbus-launch from its D-Bus thread while it
    // starts, which no student's or teacher's desktop makes it do.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                              QStringLiteral("--print-address=1")});
    const QByteArray address = bus.waitForStarted(5000) && bus.waitForReadyRead(5000) ? bus.readLine().trimmed()
                                                                                       : QByteArray();
    if (address.isEmpty())
        std::fprintf(stderr, "itog_bench: no session bus of its own (Debian's dbus); the programs start without one\n");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    if (wanted("startup"))
        bench.startup(bench.runs);
    if (wanted("xstartup"))
        bench.xstartup();
    if (wanted("tool"))
        bench.tool();
    if (wanted("clicks"))
        bench.clicks();
    if (wanted("memory"))
        bench.memory();
    if (wanted("editor"))
        bench.editor();
    if (wanted("micro"))
        bench.micro();
    printTable(bench.rows);
    bus.terminate();
    bus.waitForFinished(5000);
    return bench.failures == 0 ? 0 : 1;
}
