// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/formfont.h"
#include "platform/toolkit/units.h"

#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QImage;
class QLabel;

namespace platform {

// A caption shown exactly as given: "&" makes no access key.
QString literalCaption(const QString &text);

// A top-level window of the forms: caption, background colour, frame and
// client size (in twips) are fixed when it is made. Closing it with its close
// box unloads it: it is deleted, and the next load makes a new one.
class Form : public QWidget
{
    Q_OBJECT

public:
    enum class Frame {
        Fixed,    // fixed single line, close box only
        Sizable,  // resizable down to its designed size, with minimise, maximise and close boxes
    };

    Form(const QString &caption, Color backColor, QSize clientTwips, Frame frame);

    // True once the form has been closed, before it is deleted.
    bool isUnloaded() const { return unloaded_; }

protected:
    // The form's Load event: runs once, after the form is made and before
    // load returns. The form is still hidden.
    virtual void onLoad() {}

    void closeEvent(QCloseEvent *event) override;
    // A fixed form leaves a maximised or full-screen state as soon as it is
    // put in one: a Wayland compositor or Qt's own Wayland title bar, whose
    // maximise button no window flag hides, may ask for it anyway.
    void changeEvent(QEvent *event) override;

private:
    friend class FormSlotBase;
    bool unloaded_ = false;
    bool fixed_ = false;
};

// Where the one instance of a form lives while it is loaded.
class FormSlotBase
{
protected:
    explicit FormSlotBase(std::function<Form *()> make);

    // Load: makes the form hidden and runs its Load event; nothing if loaded.
    Form *loadForm();
    // Show: loads, then shows; a form already shown is raised and activated.
    Form *showForm();
    Form *loadedForm() const;

private:
    std::function<Form *()> make_;
    QPointer<Form> form_;
};

// The slot of form F, made by F's default constructor.
template <class F>
class FormSlot : public FormSlotBase
{
public:
    FormSlot()
        : FormSlotBase([] { return new F; })
    {
    }

    F &load() { return static_cast<F &>(*loadForm()); }
    F &show() { return static_cast<F &>(*showForm()); }
    // The form while it is loaded, or null.
    F *loaded() const { return static_cast<F *>(loadedForm()); }
};

// Controls, placed in twips on their form. Later controls lie above earlier ones.

// A label: opaque background in the system window colour, text in the system
// window-text colour, centred lines wrapped at spaces, plain text, clipped at
// its edges.
QLabel *addLabel(QWidget *form, const QString &caption, const Place &place, qreal points);

// A command button: never a default button, so Enter elsewhere in its window
// presses nothing, but Enter presses it while it has the focus, as Space does.
// Disabled while it has the focus, it keeps the focus, greyed and deaf to
// keys: the user stays where they were, a screen reader has no focus change
// to announce over what the press made it say, and Tab goes on from there.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};

// A command button that has no access key.
QPushButton *addButton(QWidget *form, const QString &caption, const Place &place,
                       const QFont &font = defaultFormFont());

// A single-line text box. However the focus comes to it (Tab, Shift+Tab, a
// click), it selects nothing and leaves the caret where it was, so a key typed
// then inserts and never replaces the text.
class TextBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

    // Puts text in the box with the caret before its first character and its
    // start in view, whatever the box showed before.
    void showFromStart(const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void settleScroll();

    bool settleScroll_ = false;
    // Whether the box has been painted with its caret past the start since
    // its scroll was last settled: only then can its line be scrolled.
    bool mayBeScrolled_ = false;
};

// A text box with no length limit.
TextBox *addTextBox(QWidget *form, const Place &place, const QFont &font);

// An option button: its whole rectangle takes the click, not only the circle
// and the caption's text. Down and Right move to the next button of its
// group, Up and Left to the one before, round from the last to the first, and
// choose it as a click on it does, whether or not one was chosen before.
class OptionButton : public QRadioButton
{
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;

    // Qt lets Tab into a group of options only at the one chosen or last
    // focused. While none of the group is chosen, every one is a Tab stop
    // here, so Tab keeps its window's order whatever came before.
    void keepTabStops();

protected:
    bool hitButton(const QPoint &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // The buttons of this one's group in their order, itself included.
    QList<QAbstractButton *> ring() const;
};

// An option button with the system button-face background.
OptionButton *addOptionButton(QWidget *form, const Place &place);

// A picture at its natural size with its top-left corner at the place's; the
// place's size is the picture's own.
QLabel *addPicture(QWidget *form, const QImage &image, const Place &place);

// Shows text (rich text) as the control's tooltip when the pointer rests on
// it; an empty text shows none. Unlike a QWidget tooltip it is not offered to
// screen readers as the control's description, for a control whose text they
// already have whole.
void setPointerTip(QWidget *control, const QString &text);

// Colour behind an option button's caption (or any control's background).
void setBackColor(QWidget *control, Color color);

}  // namespace platform
