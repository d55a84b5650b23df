// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/units.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QMap>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace platform {

// Where user point p falls on an inner area of size.width() columns and
// size.height() rows whose top-left corner is topLeft and bottom-right corner
// bottomRight in user units. Each range maps linearly onto the pixel centres,
// so both of its ends fall on visible pixels (the first and the last); whole
// numbers in the result are pixel centres, counted from 0.
QPointF userToPixel(QPointF topLeft, QPointF bottomRight, QSize size, QPointF p);

// A picture box: a widget whose drawing is kept in an image of its own, so
// what was drawn survives being covered, minimised or resized. paintEvent only
// copies the image. Coordinates are twips from the top-left corner (y
// downward) until scale() gives the box user coordinates.
class PictureBox : public QFrame
{
    Q_OBJECT

public:
    enum class Border { Sunken, Flat };

    explicit PictureBox(QWidget *parent = nullptr);

    // The frame around the inner drawing area; set by the form.
    void setBorder(Border border);
    // Text colour; set by the form only.
    void setForeColor(Color color);
    // When on, a line printed below the bottom edge first scrolls the drawing
    // up, as a terminal does, so the newest line shows whole; what scrolls off
    // the top is no longer seen but stays among printedLines(). Set by the form.
    void setScrollsAtBottom(bool on);
    // When on, the printed lines only label the drawing, as a grid's numbers
    // do: once a note says what the drawing shows, the box's text is its
    // notes alone. Set by the form.
    void setPrintsLabels(bool on);

    // Fills the inner area with the colour and erases all drawing and text.
    void setBackColor(Color color);
    // (x1, y1) names the top-left corner, (x2, y2) the bottom-right; y1 > y2
    // makes y grow upward.
    void scale(QPointF topLeft, QPointF bottomRight);
    // A line as many pixels wide as the draw width.
    void line(QPointF from, QPointF to, Color color);
    // The rectangle with these corners filled, edges included.
    void filledBox(QPointF corner1, QPointF corner2, Color color);
    // Sets the point; the current position becomes p.
    void point(QPointF p, Color color);
    // Print: the text with its top-left at the current position, background
    // untouched; then the position goes to the left edge, one line lower. A
    // number prints as a space (or a minus), its digits and a space.
    void print(const QString &text);
    void print(qint16 number);
    void print(const QString &text, qint16 number);
    void setFontSize(qreal points);
    void setDrawWidth(int pixels);

    // What has been drawn, at the screen's density (for tests and accessibility).
    const QImage &image() const;
    // The lines printed since the box was last cleared, in order.
    const QStringList &printedLines() const;

    // A note says in words what a drawing on the box shows, for those who
    // cannot see it. A note replaces the earlier one of its slot; an empty
    // text removes it. Clearing the box drops every note.
    void setNote(int slot, const QString &text);
    // Everything the box shows as text, one line after another: the notes in
    // the order of their slots, then the printed lines (none of them when
    // they are labels and there is a note).
    QString shownText() const;
    // The pixel of the image that user point p falls on.
    QPoint toPixel(QPointF p) const;

    static QString numberText(qint16 number);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The inner drawing area's size in logical pixels, never empty.
    QSize innerSize() const;
    // p in logical pixels of the inner area; whole numbers are pixel centres.
    QPointF mapped(QPointF p) const;
    // The logical pixel that p falls on.
    QPoint pixelOf(QPointF p) const;
    // Gives the image the inner area's size and the screen's density,
    // keeping what was drawn. A hidden widget gets its resize event only when
    // shown, so every use of the image checks first.
    QImage &canvas() const;
    // A square of the draw width on logical pixel at.
    void dot(QPainter &painter, QPoint at, const QColor &color) const;
    // Moves the drawing up by the given logical pixels, the rows left free
    // in the background colour.
    void scrollUp(int pixels);
    void changed();
    // Called before the text changes: a listening screen reader is told what
    // changed once control returns to the event loop, one event for all the
    // changes made until then.
    void textChanging();

    mutable QImage image_;
    QColor back_;
    QColor fore_;
    bool scaled_ = false;
    QPointF scaleTopLeft_;
    QPointF scaleBottomRight_;
    int drawWidth_ = 1;
    bool scrollsAtBottom_ = false;
    bool printsLabels_ = false;
    QPointF current_;  // the current position, in logical pixels of the inner area
    QStringList lines_;
    QMap<int, QString> notes_;
    bool textPending_ = false;
    QString textBefore_;  // shownText() before the pending change
};

}  // namespace platform
