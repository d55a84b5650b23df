// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include "forms.h"
#include "picturebox.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// A picture box's text is what it shows, so a reader can go through it line
// by line.
class PictureBoxAccessible : public ReadOnlyTextAccessible
{
public:
    explicit PictureBoxAccessible(PictureBox *box)
        : ReadOnlyTextAccessible(box, QAccessible::Graphic)
    {
    }

    using ReadOnlyTextAccessible::text;
    // Declaring this overload hides the base's text(int, int), which the using declaration brings
    // back.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        // Readers speak a focused control's description, so a student who
        // tabs to the box hears what it shows, unless the form describes it.
        if (t == QAccessible::Description) {
            // The base class is asked directly, since calling text(t) here would recurse.
            const QString own = QAccessibleWidget::text(t);
            return own.isEmpty() ? shown() : own;
        }
        return QAccessibleWidget::text(t);
    }

private:
    // Read from the box at every request, so no copy can go stale.
    QString shown() const override { return static_cast<const PictureBox *>(object())->shownText(); }
};

const QString kClickAction = u"Click"_s;

// Every action a screen reader may ask of an option button is a click, so a
// choice made that way is recorded as the mouse's is (Qt's own toggle would
// change the check mark only).
class OptionButtonAccessible : public QAccessibleWidget
{
public:
    explicit OptionButtonAccessible(OptionButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The state is built on the base's and reads the check mark from the button each time.
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        // The first three names are the ones doAction turns into a click; the rest come from the
        // base and go back to it.
        return QStringList{pressAction(), toggleAction(), kClickAction} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() || actionName == toggleAction() || actionName == kClickAction) {
            // A disabled button ignores the request, and the return below keeps the base class
            // from acting on it instead.
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    OptionButton *button() const { return static_cast<OptionButton *>(object()); }
};

// A line edit (our text boxes, and those of Qt's own dialogs) as Qt tells
// it, but for its text attributes: Qt gives an empty run at every offset,
// and a reader that joins the runs (Orca does) then reads the text one
// character short. Here the plain text is one run from its first character
// to its last.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    // The casts matter: the result is a void pointer, and each interface base lies at its own
    // address within the object, so returning plain this would hand out the wrong one.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shownText();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        // For a read-only box a new value goes to the base class, like the other kinds of text.
        if (t == QAccessible::Value && !box()->isReadOnly())
            box()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !box()->isReadOnly();
        s.readOnly = box()->isReadOnly();
        s.selectableText = true;
        s.multiLine = false;
        if (box()->hasSelectedText())
            s.selected = true;
        return s;
    }

    // The text interface, on the line edit's own text, caret and selection.
    QString text(int startOffset, int endOffset) const override
    {
        // Offsets outside the text are pulled into it, and a negative end means the end of the
        // text. With "hello", (1, -1) gives "ello" and (4, 2) gives an empty string.
        const QString all = shownText();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
        const qsizetype end = endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, start, all.size());
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(shownText().size()); }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so only index 0 can exist; any other index is
        // answered with 0 and 0.
        if (selectionIndex == 0 && box()->hasSelectedText()) {
            *startOffset = box()->selectionStart();
            *endOffset = box()->selectionEnd();
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    // With a single selection possible, adding one replaces the one there is.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit wants a start and a length, while the reader gives two offsets: 2 and 5 select
        // 3 characters.
        if (selectionIndex == 0)
            box()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QRect characterRect(int offset) const override
    {
        // Measured from the caret, the one place a line edit tells.
        const QString shown = box()->displayText();
        const QFontMetrics metrics(box()->font());
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The caret's place plus the difference of two text widths: with the caret at x = 50 after
        // 24 pixels of text, a character that has 40 pixels before it starts at 50 + 40 - 24 = 66.
        // Starting from the caret also takes in any sideways scrolling of the box.
        const int x = caret.left() + metrics.horizontalAdvance(shown.left(offset))
                    - metrics.horizontalAdvance(shown.left(box()->cursorPosition()));
        // An offset at or past the end has no character, so its rectangle has no width.
        const int width = offset >= 0 && offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
        return QRect(box()->mapToGlobal(QPoint(x, caret.top())), QSize(width, caret.height()));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The reader gives screen coordinates and the line edit expects its own.
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    // The line edit scrolls to keep its caret in view, so moving the caret brings the start of the
    // substring into sight; its end is ignored.
    void scrollToSubstring(int startIndex, int) override { box()->setCursorPosition(startIndex); }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        // No attributes are named; what the reader uses is the range set above, the same for every
        // offset.
        return {};
    }

    // The editable text interface, as typing would change the text.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    // Deleting is replacing with nothing and inserting is replacing an empty range, so the
    // read-only check and the clamping here serve all three. Replacing 1 to 3 of "abcd" with "X"
    // gives "aXd".
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (box()->isReadOnly())
            return;
        // The real text is edited, not shownText(): writing back a masked text would put the mask
        // characters into the password.
        QString all = box()->text();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
        // Unlike in text(), a negative end is raised to start, so it stands for an empty range and
        // not for the rest of the text.
        const qsizetype end = std::clamp<qsizetype>(endOffset, start, all.size());
        all.replace(start, end - start, text);
        box()->setText(all);
    }

private:
    QLineEdit *box() const { return static_cast<QLineEdit *>(object()); }
    // A password's text is told as it shows, masked.
    QString shownText() const
    {
        // With echo mode NoEcho the displayed text is empty, so not even the password's length is
        // told.
        return box()->echoMode() == QLineEdit::Normal ? box()->text() : box()->displayText();
    }
};

// One message for a screen reader. It is an object of its window, not a
// widget: nothing shows on screen and the tab order stays as it is.
class Announcement : public QObject
{
    Q_OBJECT

public:
    // The window is the parent, so messages still kept when it is destroyed go with it.
    Announcement(QWidget *window, const QString &text)
        : QObject(window)
        , text_(text)
    {
    }

    const QString &text() const { return text_; }

private:
    QString text_;
};

// Announcement is not a widget, so this builds on QAccessibleObject and has to answer for parent,
// children, role and state itself.
class AnnouncementAccessible : public QAccessibleObject
{
public:
    explicit AnnouncementAccessible(Announcement *announcement)
        : QAccessibleObject(announcement)
    {
    }

    QAccessibleInterface *parent() const override
    {
        // Places the message directly under its window in the accessible tree, although the
        // window's widgets know nothing of it.
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // The message is given as the name alone; for other kinds of text the answer is empty.
        return t == QAccessible::Name ? static_cast<const Announcement *>(object())->text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

// A reader may ask for a message's text a while after it was told of it, so
// the last few stay alive; older ones go.
constexpr qsizetype kKeptAnnouncements = 4;

// Qt calls the factory with the class names of an object from its own class up through its bases,
// so a subclass of one of these types is caught when its base's name comes. A null result leaves
// the object to Qt's other factories. Qt owns the interface returned.
QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    // Names are taken from the meta-objects because those include the namespace, as className
    // does.
    if (className == QLatin1StringView(PictureBox::staticMetaObject.className())) {
        if (auto *box = qobject_cast<PictureBox *>(object))
            return new PictureBoxAccessible(box);
    } else if (className == QLatin1StringView(OptionButton::staticMetaObject.className())) {
        if (auto *button = qobject_cast<OptionButton *>(object))
            return new OptionButtonAccessible(button);
    } else if (className == QLatin1StringView(TextBox::staticMetaObject.className())
               || className == QLatin1StringView(QLineEdit::staticMetaObject.className())) {
        // TextBox shares this branch with QLineEdit, so the cast is to the common type.
        if (auto *box = qobject_cast<QLineEdit *>(object))
            return new LineEditAccessible(box);
    } else if (className == QLatin1StringView(Announcement::staticMetaObject.className())) {
        if (auto *announcement = qobject_cast<Announcement *>(object))
            return new AnnouncementAccessible(announcement);
    } else if (className == QLatin1StringView(Form::staticMetaObject.className())) {
        if (auto *form = qobject_cast<Form *>(object))
            return new QAccessibleWidget(form, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

ReadOnlyTextAccessible::ReadOnlyTextAccessible(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

void *ReadOnlyTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // As in LineEditAccessible, the cast picks the address of the text interface within the
    // object; without this override readers would not find that interface.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ReadOnlyTextAccessible::text(int startOffset, int endOffset) const
{
    // Fetched once, so that the clamping and the cut work on the same text. A negative end means
    // the end of the text, and an end before start gives an empty string.
    const QString all = shown();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
    const qsizetype end = endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, start, all.size());
    return all.mid(start, end - start);
}

int ReadOnlyTextAccessible::characterCount() const
{
    return int(shown().size());
}

void ReadOnlyTextAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

// The whole text is one run whatever offset is asked for, as in LineEditAccessible.
QString ReadOnlyTextAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void installAccessibility()
{
    // The initializer of a local static runs once, so widgets and announce may call this as often
    // as they like.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

// To be called after the change, with the text taken before it: the new text is read from the box
// here.
void pictureBoxTextChanged(PictureBox &box, const QString &before)
{
    // Without a listening reader the texts need not be compared or any event built.
    if (!QAccessible::isActive())
        return;
    const QString after = box.shownText();
    if (after == before)
        return;
    // The description follows the shown text only while the form has set none, the same rule as in
    // PictureBoxAccessible::text.
    if (box.accessibleDescription().isEmpty()) {
        QAccessibleEvent event(&box, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    // Added lines are told as an insertion, so a reader can speak just the new part: from "ab" to
    // "abc" it is "c" at offset 2. An empty before also comes here, since every text starts with
    // it.
    if (after.startsWith(before)) {
        QAccessibleTextInsertEvent event(&box, int(before.size()), after.mid(before.size()));
        QAccessible::updateAccessibility(&event);
    } else if (after.isEmpty()) {
        // Here before cannot be empty, as equal texts have already returned.
        QAccessibleTextRemoveEvent event(&box, 0, before);
        QAccessible::updateAccessibility(&event);
    } else {
        // Any other change is told as the whole old text replaced by the new from offset 0.
        QAccessibleTextUpdateEvent event(&box, 0, before, after);
        QAccessible::updateAccessibility(&event);
    }
}

void tellCurrentItemOnFocus(QAbstractItemView *view)
{
    // It adds no signals, slots or properties of its own, so this local class does without
    // Q_OBJECT, which a local class cannot have.
    class Teller : public QObject
    {
    public:
        using QObject::QObject;

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
                // After Qt's own word of the view's focus.
                QPointer<QAbstractItemView> view = static_cast<QAbstractItemView *>(watched);
                // Queued, so it runs once control is back in the event loop. With this as context
                // the call is dropped if the Teller is destroyed first, as happens when its view
                // goes.
                QMetaObject::invokeMethod(this, [view] {
                    // Focus may have moved on before the queued call runs, and an empty view has
                    // no current item to tell of.
                    if (!view || !view->hasFocus() || !view->currentIndex().isValid())
                        return;
                    QAccessibleEvent focus(view.data(), QAccessible::Focus);
                    // The row serves as the child's index, which presumes a view of one column
                    // without header cells.
                    focus.setChild(view->currentIndex().row());
                    QAccessible::updateAccessibility(&focus);
                }, Qt::QueuedConnection);
            }
            // The filter only watches; returning true would keep the view from getting its own
            // events.
            return false;
        }
    };
    // The view owns its Teller. Each call adds another, so a second call for the same view would
    // have the item told twice.
    view->installEventFilter(new Teller(view));
}

void announce(QWidget *widget, const QString &text)
{
    if (!widget || text.isEmpty())
        return;
    // Must come before the event below: the reader gets at the message through the interface
    // makeInterface creates for it.
    installAccessibility();
    QWidget *window = widget->window();
    auto *announcement = new Announcement(window, text);
    // Showing an object with the role Notification is what makes the reader speak it; nothing has
    // to take the focus.
    QAccessibleEvent event(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);

    // Children are listed in order of creation, so the oldest message comes first and the one just
    // made is last and among those kept.
    const QList<Announcement *> kept = window->findChildren<Announcement *>(QString(), Qt::FindDirectChildrenOnly);
    // With 5 messages only index 0 passes the test and is deleted, leaving 4; with 4 or fewer none
    // is. The list is a copy, so deleting children does not disturb the loop.
    for (qsizetype i = 0; i + kKeptAnnouncements < kept.size(); ++i)
        delete kept[i];
}

}  // namespace platform

#include "accessibility.moc"
