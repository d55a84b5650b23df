// SPDX-License-Identifier: MIT
#include "forms.h"

#include "accessibility.h"
#include "platform/system/commandline.h"
#include "formface.h"
#include "platform/qtcompat.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// The states a fixed form does not take.
constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;

Qt::WindowFlags frameFlags(Form::Frame frame)
{
    if (frame == Form::Frame::Sizable)
        return Qt::Window;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

void setPaletteColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

}  // namespace

QString literalCaption(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&&"));
    return escaped;
}

Form::Form(const QString &caption, Color backColor, QSize clientTwips, Frame frame)
    : QWidget(nullptr, frameFlags(frame))
{
    installAccessibility();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setFont(defaultFormFont());
    setPaletteColor(this, QPalette::Window, toQColor(backColor));
    setAutoFillBackground(true);

    const QSize client(twipsToPixels(clientTwips.width()), twipsToPixels(clientTwips.height()));
    fixed_ = frame == Frame::Fixed;
    // A sizable form grows, never shrinks below its designed size, so that no
    // control it holds at its designed place is ever cut off.
    if (fixed_) {
        setFixedSize(client);
    } else {
        setMinimumSize(client);
        resize(client);
    }
}

void Form::closeEvent(QCloseEvent *event)
{
    event->accept();
    unloaded_ = true;
}

void Form::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && fixed_ && (windowState() & kLarge)) {
        // After the change is delivered, so the platform's state is settled first.
        QTimer::singleShot(0, this, [this] {
            if (windowState() & kLarge)
                setWindowState(windowState() & ~kLarge);
        });
    }
    QWidget::changeEvent(event);
}

FormSlotBase::FormSlotBase(std::function<Form *()> make)
    : make_(std::move(make))
{
}

Form *FormSlotBase::loadedForm() const
{
    return form_ && !form_->isUnloaded() ? form_.data() : nullptr;
}

Form *FormSlotBase::loadForm()
{
    if (Form *form = loadedForm())
        return form;
    form_ = make_();
    form_->onLoad();
    return form_;
}

Form *FormSlotBase::showForm()
{
    Form *form = loadForm();
    if (form->isVisible()) {
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        form->raise();
        form->activateWindow();
    } else {
        form->show();
    }
    return form;
}

QLabel *addLabel(QWidget *form, const QString &caption, const Place &place, qreal points)
{
    auto *label = new QLabel(form);
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->setFont(formFont(points));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    setPaletteColor(label, QPalette::Window, toQColor(kSystemWindowBackground));
    setPaletteColor(label, QPalette::WindowText, toQColor(kSystemWindowText));
    label->setAutoFillBackground(true);
    label->setGeometry(twips(place));
    return label;
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key presses once, as a held Space does.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool CommandButton::focusNextPrevChild(bool next)
{
    // Qt asks the focused widget it disables to pass the focus on; true
    // tells it the focus has a place, which is here. A disabled widget gets
    // no keys itself, so Tab reaches its window, which moves on from here.
    if (!isEnabled() && hasFocus())
        return true;
    return QPushButton::focusNextPrevChild(next);
}

QPushButton *addButton(QWidget *form, const QString &caption, const Place &place, const QFont &font)
{
    auto *button = new CommandButton(literalCaption(caption), form);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFont(font);
    button->setGeometry(twips(place));
    return button;
}

void TextBox::showFromStart(const QString &text)
{
    setText(text);
    setCursorPosition(0);
    // Only a box painted with its caret past the start can be scrolled.
    if (!mayBeScrolled_)
        return;
    settleScroll_ = true;
    if (isVisible())
        settleScroll();
}

void TextBox::settleScroll()
{
    // A line edit works out how far its line is scrolled only while it
    // paints, starting from the scroll it had: a new text narrower than the
    // old text's scroll is first aligned at its end, and only a second pass,
    // with the caret at the start, brings the start into view. Two passes
    // into a scratch pixel settle it before the screen is painted. A hidden
    // box waits until it is shown: one that is never shown needs none.
    settleScroll_ = false;
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 2; ++pass)
        render(&scratch, QPoint(), QRegion(0, 0, 1, 1), {});
    mayBeScrolled_ = false;
}

void TextBox::paintEvent(QPaintEvent *event)
{
    // Painted with the caret at the start, the line is scrolled to its start
    // (or not at all), and stays so while the caret is there: a line edit
    // scrolls only to keep its caret in view.
    if (cursorPosition() != 0)
        mayBeScrolled_ = true;
    QLineEdit::paintEvent(event);
}

TextBox::TextBox(QWidget *parent)
    : QLineEdit(parent)
{
    installAccessibility();
}

void TextBox::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    if (settleScroll_)
        settleScroll();
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    // Qt's line edit selects all its text when Tab, Shift+Tab or an access key
    // brings the focus; given as a plain focus change it keeps caret and text.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        QFocusEvent plain(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
        return;
    }
    QLineEdit::focusInEvent(event);
}

TextBox *addTextBox(QWidget *form, const Place &place, const QFont &font)
{
    // Given its font before it joins the form: a line edit lays its line out
    // at once in every font it is given, and the form's own would be one
    // more face to load and to lay the line out in.
    auto *box = new TextBox;
    box->setFont(font);
    box->setParent(form);
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setGeometry(twips(place));
    return box;
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void OptionButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left)
        step = -1;
    else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right)
        step = 1;
    if (step == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    // Qt moves among the buttons by their places on screen (so Left and Right
    // go nowhere in a column) and chooses the one reached only when the one
    // left was chosen. Here the arrows go round the group in its order.
    const QList<QAbstractButton *> ring = this->ring();
    const qsizetype at = ring.indexOf(this);
    if (at < 0) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    for (qsizetype i = 1; i < ring.size(); ++i) {
        QAbstractButton *next = ring[(at + step * i + ring.size()) % ring.size()];
        if (next->isEnabled() && next->isVisible()) {
            next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            if (!next->isChecked())
                next->click();
            return;
        }
    }
}

QList<QAbstractButton *> OptionButton::ring() const
{
    QList<QAbstractButton *> ring;
    if (group()) {
        ring = group()->buttons();
    } else if (autoExclusive() && parentWidget()) {
        for (OptionButton *b : parentWidget()->findChildren<OptionButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (b->autoExclusive())
                ring << b;
    }
    return ring;
}

void OptionButton::keepTabStops()
{
    const QList<QAbstractButton *> all = ring();
    if (std::any_of(all.begin(), all.end(), [](const QAbstractButton *b) { return b->isChecked(); }))
        return;
    for (QAbstractButton *b : all)
        b->setFocusPolicy(Qt::FocusPolicy(b->focusPolicy() | Qt::TabFocus));
}

void OptionButton::focusInEvent(QFocusEvent *event)
{
    // Qt's own handling takes Tab from the group's other buttons.
    QRadioButton::focusInEvent(event);
    keepTabStops();
}

OptionButton *addOptionButton(QWidget *form, const Place &place)
{
    auto *option = new OptionButton(form);
    option->setAutoFillBackground(true);  // in the button face colour, not the form's
    option->setGeometry(twips(place));
    return option;
}

namespace {

// A label showing a picture at its natural size from its top-left corner. It
// copies the picture to the screen a rectangle of what is to be painted at a
// time: the controls lying on a picture leave a region of many rectangles,
// and drawn into that region at once, the picture would be blended a line at
// a time, across a pool of threads started for it. No Q_OBJECT: it is a
// QLabel to the rest of the program and to screen readers.
class PictureLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QPixmap shown = labelPixmap(*this);
        // Scaled to the screen, the picture is left to QLabel, whose sampling
        // depends on the shape of the region it paints.
        if (shown.isNull() || frameWidth() != 0 || !isEnabled() || hasScaledContents()
            || devicePixelRatio() != 1.0 || shown.devicePixelRatio() != 1.0) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        // As QLabel draws it, one rectangle at a time.
        for (const QRect &rect : event->region()) {
            painter.setClipRect(rect);
            style()->drawItemPixmap(&painter, contentsRect(), int(alignment()), shown);
        }
    }
};

}  // namespace

QLabel *addPicture(QWidget *form, const QImage &image, const Place &place)
{
    auto *picture = new PictureLabel(form);
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setGeometry(twips(place));
    return picture;
}

namespace {

const char kPointerTip[] = "itogPointerTip";

class PointerTips : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const QString tip = watched->property(kPointerTip).toString();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (tip.isEmpty() || !widget)
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, widget);
        event->accept();
        return true;
    }
};

}  // namespace

void setPointerTip(QWidget *control, const QString &text)
{
    static PointerTips *const tips = new PointerTips(qApp);
    control->setProperty(kPointerTip, text);
    control->installEventFilter(tips);
}

void setBackColor(QWidget *control, Color color)
{
    setPaletteColor(control, control->backgroundRole(), toQColor(color));
    control->setAutoFillBackground(true);
}

}  // namespace platform
