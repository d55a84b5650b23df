// SPDX-License-Identifier: MIT
// bench_clicks: whole tests through the real windows, timing every click
// sequence from the mouse press to the window painted.
//
//   bench_clicks [--tests N] [--full-repaint]
//
// The program starts as the quiz does, a name is typed, the instructions and
// the test window are opened, then N whole tests are taken one after another
// in the one process: Start, then ten times ask, choose, fix, then the total.
// Each sequence is timed from before the press to after the paint: the press
// and the release go to the control as the application would deliver them,
// then the pending paint is done at once, as the next frame would do it (only
// what the click made dirty), or with --full-repaint the whole test window.
// Output: one line "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS" a sequence, and
// "first NAME NS" with the worst of the first test (cold caches).
#include "questions.h"
#include "timing.h"

#include "platform/toolkit/events.h"
#include "forms/frmbegin.h"
#include "forms/frminstr.h"
#include "forms/frmtest.h"
#include "forms/resources.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A click as the application delivers it: press, then release, at a point.
void click(QWidget *control, QPoint at)
{
    const QPointF local(at);
    const QPointF global(control->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(control, &release);
}

void click(QAbstractButton *button)
{
    if (auto *option = qobject_cast<QRadioButton *>(button)) {
        // The middle of an option button may lie past a short caption, where
        // it does not react: click its indicator.
        QStyleOptionButton opt;
        opt.initFrom(option);
        opt.text = option->text();
        click(option, option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, option).center());
    } else {
        click(button, button->rect().center());
    }
}

// Paints now what the next frame would paint, or the whole window.
void paint(QWidget *window, bool full)
{
    if (full) {
        window->repaint();
        return;
    }
    QCoreApplication::sendPostedEvents();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &request);
}

struct Sequence
{
    const char *name;
    std::vector<long long> ns;
    long long firstWorst = 0;
};

template <class T>
T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("bench_clicks: no %s in %s", name, qPrintable(window->objectName()));
    return found;
}


}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype testsAt = args.indexOf(QStringLiteral("--tests"));
    const int tests = testsAt >= 0 ? args.value(testsAt + 1).toInt() : 300;
    const bool full = args.contains(QStringLiteral("--full-repaint"));
    QuestionDir questions;

    // As a student gets there: the start-up window, a name, the instructions,
    // the test window.
    windows::useProgramIcon();
    windows::FrmBegin &begin = windows::frmBegin().show();
    begin.txtName()->setText(QStringLiteral("Иванова Мария"));
    QCoreApplication::processEvents();
    click(control<QPushButton>(&begin, "cmdRead"));
    QCoreApplication::processEvents();
    click(control<QPushButton>(windows::frmInstr().loaded(), "cmdInstr"));
    QCoreApplication::processEvents();
    windows::FrmTest *test = windows::frmTest().loaded();
    if (!test || !test->isVisible())
        qFatal("bench_clicks: the test window did not open");

    QPushButton *cmdBegin = control<QPushButton>(test, "cmdBegin");
    QPushButton *cmdQuest = control<QPushButton>(test, "cmdQuest");
    QPushButton *cmdFix = control<QPushButton>(test, "cmdFix");
    QPushButton *cmdItog = control<QPushButton>(test, "cmdItog");
    QRadioButton *const Op[4] = {control<QRadioButton>(test, "Op1"), control<QRadioButton>(test, "Op2"),
                                 control<QRadioButton>(test, "Op3"), control<QRadioButton>(test, "Op4")};

    Sequence start{"Start", {}}, ask{"ask", {}}, choose{"choose", {}}, fix{"fix", {}}, total{"total", {}};
    // The first test also checks that every sequence did paint something, so
    // the times below do include their paint.
    auto *counter = new PaintCounter(test);
    const auto timed = [&](Sequence &seq, QAbstractButton *button, int testNo) {
        const int paintsBefore = counter ? counter->count : 0;
        const Clock::time_point t0 = Clock::now();
        click(button);
        paint(test, full);
        const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
        seq.ns.push_back(ns);
        if (testNo == 0) {
            seq.firstWorst = std::max(seq.firstWorst, ns);
            if (counter->count == paintsBefore)
                qFatal("bench_clicks: the %s sequence painted nothing", seq.name);
        }
    };

    for (int t = 0; t < tests; ++t) {
        timed(start, cmdBegin, t);
        for (int q = 0; q < 10; ++q) {
            timed(ask, cmdQuest, t);
            timed(choose, Op[(t + q) % 4], t);
            timed(fix, cmdFix, t);
        }
        timed(total, cmdItog, t);
        if (t == 0) {
            if (!test->state().isFixed(10) || test->state().nomer != 11)
                qFatal("bench_clicks: the first test did not reach its total");
            delete counter;
            counter = nullptr;
        }
    }

    for (const Sequence *seq : {&start, &ask, &choose, &fix, &total}) {
        printSequence(seq->name, seq->ns);
    }
    for (const Sequence *seq : {&start, &ask, &choose, &fix, &total})
        std::printf("first %s %lld\n", seq->name, seq->firstWorst);
    std::fflush(stdout);

    // "Конец", as the student ends it.
    click(control<QPushButton>(test, "cmdEnd"));
    return platform::endStatus().value_or(0);
}
