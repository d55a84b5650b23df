#include "answerbox.h"

#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

class AnswerBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AnswerBoxAccessible(AnswerBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        addControllingSignal(u"currentIndexChanged(int)"_s);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // As Qt's own combo boxes on Linux: the name is the chosen text, and the
    // label names the box through its relation, so a change of the value is
    // a change of the name, which a reader speaks for the focused box.
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value || t == QAccessible::Name ? shown() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == showMenuAction() || name == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString all = shown();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
        const qsizetype end = endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, start, all.size());
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(shown().size()); }
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    AnswerBox *box() const { return static_cast<AnswerBox *>(object()); }
    QString shown() const { return box()->currentText(); }
};

QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(AnswerBox::staticMetaObject.className()))
        if (auto *box = qobject_cast<AnswerBox *>(object))
            return new AnswerBoxAccessible(box);
    return nullptr;
}

}  // namespace

AnswerBox::AnswerBox(QWidget *parent)
    : QComboBox(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // The new value is told as the value and the name of the box; a reader
    // speaks neither for a combo box without a selection of its list, so a
    // value chosen by keys in the box is also said.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        QAccessibleValueChangeEvent value(this, currentText());
        QAccessible::updateAccessibility(&value);
        QAccessibleEvent name(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        if (hasFocus())
            platform::announce(this, currentText());
    });
}

}  // namespace editor
