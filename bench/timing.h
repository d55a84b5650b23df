// SPDX-License-Identifier: MIT
#pragma once

// What the interactive benchmarks share: counting the paints a step caused,
// and the rank statistics of the times they print.

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Counts the paint events of a widget and, when asked, of all its children.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget, bool children = true)
    {
        widget->installEventFilter(this);
        if (children) {
            for (QWidget *child : widget->findChildren<QWidget *>())
                child->installEventFilter(this);
        }
    }

    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The p-th fraction of v by rank (0.5 the median, 0.99 the p99).
inline long long percentile(std::vector<long long> v, double p)
{
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// The line itog_bench reads: "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS".
inline void printSequence(const char *name, const std::vector<long long> &v)
{
    std::printf("seq %s %zu %lld %lld %lld\n", name, v.size(), percentile(v, 0.5), percentile(v, 0.99),
                *std::max_element(v.begin(), v.end()));
}
