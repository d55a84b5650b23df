// SPDX-License-Identifier: MIT
#include "firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <ctime>

long long monotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

namespace {

// The top-level widget gets its Paint first, and its children are painted and
// the backing store flushed in the same pass of the repaint manager, without
// going back to the event loop. A call queued at the first Paint therefore
// runs right after the whole window has been drawn.
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(QWidget *window)
        : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QMetaObject::invokeMethod(this, &FirstPaintProbe::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report()
    {
        const long long now = monotonicNanoseconds();
        std::printf("firstpaint %lld %dx%d\n", now, window_->width(), window_->height());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QWidget *window_;
    bool seen_ = false;
};

}  // namespace

void stopAfterFirstPaint(QWidget *window)
{
    new FirstPaintProbe(window);
}
