/*
 * Builds the program's windows and their controls from Qt widgets. Places and sizes come in twips
 * and are turned into pixels, and colours are set through the palette. FormSlotBase makes a form
 * when it is first needed, runs its onLoad and hands out the same one until it is closed, after
 * which the next request makes a new form. The add functions give each control the form as its
 * parent, so Qt deletes it with the form.
 */
#include "forms.h"

#include "accessibility.h"
#include "commandline.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <limits>

namespace platform {
namespace {

// The face every window is laid out for and every fit is measured in; the
// package depends on the font package that brings it.
const QString kFormFace = QStringLiteral("Liberation Sans");
const char kFormFacePackage[] = "fonts-liberation";

// The states a fixed form does not take.
constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;

Qt::WindowFlags frameFlags(Form::Frame frame)
{
    if (frame == Form::Frame::Sizable)
        return Qt::Window;
    // CustomizeWindowHint switches off the default decorations, so a fixed window gets just the
    // title and the close button named here, with no minimise or maximise button.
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

// The forms' face. Where the machine lacks it, says so once on stderr and
// gives the face the machine draws sans-serif text with instead, asked for by
// name: a missing face would make Qt search for fallbacks script by script,
// which costs the start-up dearly.
QString formFace()
{
    // Worked out on the first call and kept, so the message appears at most once and the face
    // cannot change while the program runs. That call has to come after QApplication is
    // constructed, since the font database needs it.
    static const QString face = [] {
        if (QFontDatabase::hasFamily(kFormFace))
            return kFormFace;
        const QString substitute = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
        writeErr(QStringLiteral("%1: нет шрифта «%2» (пакет %3): окна и проверка длины текстов "
                                "используют «%4», и что помещается на экране, может отличаться от "
                                "компьютеров с этим шрифтом. Установите: sudo apt-get install %3\n")
                     .arg(QCoreApplication::applicationName(), kFormFace,
                          QLatin1StringView(kFormFacePackage), substitute));
        return substitute;
    }();
    return face;
}

QFont formFont(qreal points)
{
    QFont font(formFace());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QFont defaultFormFont()
{
    return formFont(8.25);
}

QString literalCaption(const QString &text)
{
    QString escaped = text;
    // Qt takes a single & in a button's text as the mark of a shortcut key and && as a plain
    // character, so "A&B" has to be passed as "A&&B" to show as written.
    escaped.replace(u'&', QStringLiteral("&&"));
    return escaped;
}

Form::Form(const QString &caption, Color backColor, QSize clientTwips, Frame frame)
    : QWidget(nullptr, frameFlags(frame))
{
    installAccessibility();
    // Qt deletes the form itself once a close is accepted, so a form must be made with new and
    // nobody else may delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setFont(defaultFormFont());
    setPaletteColor(this, QPalette::Window, toQColor(backColor));
    setAutoFillBackground(true);

    const QSize client(twipsToPixels(clientTwips.width()), twipsToPixels(clientTwips.height()));
    fixed_ = frame == Frame::Fixed;
    if (fixed_)
        setFixedSize(client);
    else
        resize(client);
}

void Form::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The deletion that follows a close waits for the event loop, so the object outlives it for a
    // moment. The flag makes loadedForm treat the form as gone at once.
    unloaded_ = true;
}

void Form::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && fixed_ && (windowState() & kLarge)) {
        // After the change is delivered, so the platform's state is settled first.
        QTimer::singleShot(0, this, [this] {
            // Asked again because the state may have changed since the timer was set. Only the two
            // large states are cleared, so a minimised window stays minimised. With this as
            // context, the call is dropped if the form is deleted first.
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
    // Stored before onLoad runs, so a request for the same form from inside onLoad finds this one
    // instead of making a second.
    form_ = make_();
    form_->onLoad();
    return form_;
}

Form *FormSlotBase::showForm()
{
    Form *form = loadForm();
    // Qt counts a minimised window as visible, so it comes here and has its minimised state
    // cleared before it is raised and activated.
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
    // Without this the label would guess the format, and a caption that looks like markup would
    // lose its tags.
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
    // Enter on the numeric keypad carries KeypadModifier, so that one is masked out. Enter with
    // Ctrl, Shift or Alt goes on to Qt's own handling.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key presses once, as a held Space does.
        if (!event->isAutoRepeat())
            click();
        // Repeats are accepted too, though they click nothing, so they do not travel on to the
        // parent.
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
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

QLineEdit *addTextBox(QWidget *form, const Place &place, const QFont &font)
{
    auto *box = new QLineEdit(form);
    // QLineEdit stops at 32767 characters by default; this lifts that limit.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setFont(font);
    box->setGeometry(twips(place));
    return box;
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    // Qt's radio button reacts to clicks on its indicator and text only; here the whole rectangle
    // counts, including the empty space beside them.
    return rect().contains(pos);
}

OptionButton *addOptionButton(QWidget *form, const Place &place)
{
    auto *option = new OptionButton(form);
    option->setAutoFillBackground(true);  // in the button face colour, not the form's
    option->setGeometry(twips(place));
    return option;
}

QLabel *addPicture(QWidget *form, const QString &resource, const Place &place)
{
    auto *picture = new QLabel(form);
    picture->setPixmap(QPixmap(resource));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setGeometry(twips(place));
    return picture;
}

void setBackColor(QWidget *control, Color color)
{
    // Controls paint their background from different palette roles, a push button from Button and
    // a label from Window, so the role is asked of the control.
    setPaletteColor(control, control->backgroundRole(), toQColor(color));
    control->setAutoFillBackground(true);
}

}  // namespace platform
