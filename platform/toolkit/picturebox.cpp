// SPDX-License-Identifier: MIT
#include "picturebox.h"

#include "accessibility.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform {
namespace {

constexpr int kTwipsPerPixel = 15;

// Far outside any box, yet small enough to round to an int safely.
constexpr qreal kFar = 1e6;

qreal toAxis(qreal from, qreal to, int pixels, qreal u)
{
    if (pixels <= 1 || from == to)
        return 0;
    return (u - from) * (pixels - 1) / (to - from);
}

int roundedPixel(qreal v)
{
    return qRound(std::clamp(v, -kFar, kFar));
}

}  // namespace

QPointF userToPixel(QPointF topLeft, QPointF bottomRight, QSize size, QPointF p)
{
    return {toAxis(topLeft.x(), bottomRight.x(), size.width(), p.x()),
            toAxis(topLeft.y(), bottomRight.y(), size.height(), p.y())};
}

PictureBox::PictureBox(QWidget *parent)
    : QFrame(parent)
    , back_(palette().color(QPalette::Button))
    , fore_(palette().color(QPalette::ButtonText))
{
    installAccessibility();
    setBorder(Border::Sunken);
    // A tab stop like the other controls, so a screen reader reaches what is drawn.
    setFocusPolicy(Qt::TabFocus);
}

void PictureBox::setBorder(Border border)
{
    if (border == Border::Sunken) {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // always 2 pixels
    } else {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
    canvas();
    update();
}

void PictureBox::setForeColor(Color color)
{
    fore_ = toQColor(color);
}

void PictureBox::setBackColor(Color color)
{
    back_ = toQColor(color);
    canvas().fill(back_);
    textChanging();
    lines_.clear();
    notes_.clear();
    current_ = {};
    changed();
}

void PictureBox::scale(QPointF topLeft, QPointF bottomRight)
{
    scaled_ = true;
    scaleTopLeft_ = topLeft;
    scaleBottomRight_ = bottomRight;
}

void PictureBox::line(QPointF from, QPointF to, Color color)
{
    const QPoint a = pixelOf(from);
    const QPoint b = pixelOf(to);
    QPainter painter(&canvas());
    if (a == b) {
        dot(painter, a, toQColor(color));
    } else {
        // From pixel centre to pixel centre, so a line meets a filled box's
        // edge exactly, and half a pixel longer at each end, so it covers its
        // end pixels without poking past them (a cross stays inside its cell).
        const QPointF centre(0.5, 0.5);
        QLineF l(QPointF(a) + centre, QPointF(b) + centre);
        const QPointF half = (l.p2() - l.p1()) * (0.5 / l.length());
        l = QLineF(l.p1() - half, l.p2() + half);
        painter.setPen(QPen(toQColor(color), drawWidth_, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(l);
    }
    changed();
}

void PictureBox::filledBox(QPointF corner1, QPointF corner2, Color color)
{
    const QPoint a = pixelOf(corner1);
    const QPoint b = pixelOf(corner2);
    const QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                    QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    QPainter painter(&canvas());
    painter.fillRect(box, toQColor(color));
    changed();
}

void PictureBox::point(QPointF p, Color color)
{
    QPainter painter(&canvas());
    dot(painter, pixelOf(p), toQColor(color));
    current_ = mapped(p);
    changed();
}

void PictureBox::setScrollsAtBottom(bool on)
{
    scrollsAtBottom_ = on;
}

void PictureBox::print(const QString &text)
{
    QPoint at(roundedPixel(current_.x()), roundedPixel(current_.y()));
    const QFontMetricsF metrics(font(), &canvas());
    if (scrollsAtBottom_) {
        // Just enough for the whole line to show, never past its own top.
        const int below = at.y() + qCeil(metrics.height()) - innerSize().height();
        const int by = std::min(below, at.y());
        if (by > 0) {
            scrollUp(by);
            at.ry() -= by;
        }
    }
    QPainter painter(&canvas());
    painter.setFont(font());
    painter.setPen(fore_);
    painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), text);
    textChanging();
    lines_.append(text);
    current_ = QPointF(0, at.y() + metrics.lineSpacing());
    changed();
}

void PictureBox::print(qint16 number)
{
    print(numberText(number));
}

void PictureBox::print(const QString &text, qint16 number)
{
    print(text + numberText(number));
}

void PictureBox::setFontSize(qreal points)
{
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void PictureBox::setDrawWidth(int pixels)
{
    drawWidth_ = std::max(pixels, 1);
}

const QImage &PictureBox::image() const
{
    return canvas();
}

void PictureBox::setPrintsLabels(bool on)
{
    textChanging();
    printsLabels_ = on;
}

const QStringList &PictureBox::printedLines() const
{
    return lines_;
}

void PictureBox::setNote(int slot, const QString &text)
{
    textChanging();
    if (text.isEmpty())
        notes_.remove(slot);
    else
        notes_.insert(slot, text);
}

QString PictureBox::shownText() const
{
    // The notes say what the drawing means; the printed lines are often
    // only its labels, so a reader hears the notes first.
    QStringList all = notes_.values();
    if (!printsLabels_ || notes_.isEmpty())
        all += lines_;
    return all.join(u'\n');
}

void PictureBox::textChanging()
{
    // A drawing made of many prints (the card's grid has fourteen) is told
    // as one change once it is done: a screen reader flooded with one event
    // a line drops what it is told meanwhile, such as a notification.
    if (textPending_ || !QAccessible::isActive())
        return;
    textPending_ = true;
    textBefore_ = shownText();
    QMetaObject::invokeMethod(this, [this] {
        textPending_ = false;
        pictureBoxTextChanged(*this, std::exchange(textBefore_, QString()));
    }, Qt::QueuedConnection);
}

QPoint PictureBox::toPixel(QPointF p) const
{
    const QPoint logical = pixelOf(p);
    const qreal dpr = canvas().devicePixelRatio();
    return {int(std::floor((logical.x() + 0.5) * dpr)), int(std::floor((logical.y() + 0.5) * dpr))};
}

QString PictureBox::numberText(qint16 number)
{
    const QString digits = QString::number(number);
    return number < 0 ? digits + u' ' : u' ' + digits + u' ';
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawImage(contentsRect().topLeft(), canvas());
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    canvas();
}

void PictureBox::dot(QPainter &painter, QPoint at, const QColor &color) const
{
    const int before = (drawWidth_ - 1) / 2;
    painter.fillRect(QRect(at.x() - before, at.y() - before, drawWidth_, drawWidth_), color);
}

void PictureBox::scrollUp(int pixels)
{
    QImage &image = canvas();
    const int rows = std::min(image.height(), qCeil(pixels * image.devicePixelRatio()));
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    std::memmove(bits, bits + rows * stride, std::size_t((image.height() - rows) * stride));
    // The image is always 32 bits a pixel (see canvas()).
    const QRgb back = back_.rgb();
    for (int y = image.height() - rows; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + image.width(), back);
    }
    changed();
}

QSize PictureBox::innerSize() const
{
    return contentsRect().size().expandedTo(QSize(1, 1));
}

QPointF PictureBox::mapped(QPointF p) const
{
    const QSize size = innerSize();
    if (scaled_)
        return userToPixel(scaleTopLeft_, scaleBottomRight_, size, p);
    // Before a scale: twips from the top-left, y downward, 15 to a pixel.
    const QPointF bottomRight((size.width() - 1) * kTwipsPerPixel, (size.height() - 1) * kTwipsPerPixel);
    return userToPixel(QPointF(0, 0), bottomRight, size, p);
}

QPoint PictureBox::pixelOf(QPointF p) const
{
    const QPointF c = mapped(p);
    return {roundedPixel(c.x()), roundedPixel(c.y())};
}

QImage &PictureBox::canvas() const
{
    const qreal dpr = devicePixelRatioF();
    const QSize logical = innerSize();
    const QSize pixels(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr)));
    if (image_.size() == pixels && image_.devicePixelRatio() == dpr)
        return image_;
    QImage next(pixels, QImage::Format_RGB32);
    next.setDevicePixelRatio(dpr);
    // Text is sized for the screen the box is on, not for a default printer-like density.
    next.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    next.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    next.fill(back_);
    if (!image_.isNull()) {
        QPainter painter(&next);
        painter.drawImage(QPointF(0, 0), image_);
    }
    image_ = std::move(next);
    return image_;
}

void PictureBox::changed()
{
    update(contentsRect());
}

}  // namespace platform
