// SPDX-License-Identifier: MIT
#include "answerbox.h"

#include "platform/toolkit/accessibility.h"

#include <QAccessible>
#include <QAbstractItemView>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

class AnswerBoxAccessible : public platform::ReadOnlyTextAccessible
{
public:
    explicit AnswerBoxAccessible(AnswerBox *box)
        : ReadOnlyTextAccessible(box, QAccessible::ComboBox)
    {
        addControllingSignal(u"currentIndexChanged(int)"_s);
    }

    // As Qt's own combo boxes on Linux: the name is the chosen text, and the
    // label names the box through its relation, so a change of the value is
    // a change of the name, which a reader speaks for the focused box.
    using ReadOnlyTextAccessible::text;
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

private:
    AnswerBox *box() const { return static_cast<AnswerBox *>(object()); }
    QString shown() const override { return box()->currentText(); }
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
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        QAccessibleValueChangeEvent value(this, currentText());
        QAccessible::updateAccessibility(&value);
        QAccessibleEvent name(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        if (hasFocus())
            platform::announce(this, currentText());
    });
}

}  // namespace editor
