/*
 * Describes picture boxes and forms to Qt's accessibility layer. installAccessibility registers
 * makeInterface, which Qt calls with a class name and an object when it needs an interface. The
 * one for a picture box keeps no text of its own but reads the printed lines from the box at each
 * request, so printedLinesChanged only has to tell clients that the description changed.
 */
#include "accessibility.h"

#include "forms.h"
#include "picturebox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {
namespace {

class PictureBoxAccessible : public QAccessibleWidget
{
public:
    explicit PictureBoxAccessible(PictureBox *box)
        : QAccessibleWidget(box, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return printed();
        if (t == QAccessible::Description) {
            const QString own = QAccessibleWidget::text(t);
            return own.isEmpty() ? printed() : own;
        }
        return QAccessibleWidget::text(t);
    }

private:
    QString printed() const
    {
        // The cast holds because the constructor takes nothing but a PictureBox.
        return static_cast<const PictureBox *>(object())->printedLines().join(u'\n');
    }
};

QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    // Qt tries an object's own class name and then those of its base classes, so a class derived
    // from Form is matched when the search reaches Form. Null lets the search go on.
    if (className == QLatin1StringView(PictureBox::staticMetaObject.className())) {
        if (auto *box = qobject_cast<PictureBox *>(object))
            return new PictureBoxAccessible(box);
    } else if (className == QLatin1StringView(Form::staticMetaObject.className())) {
        if (auto *form = qobject_cast<Form *>(object))
            return new QAccessibleWidget(form, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void installAccessibility()
{
    // The initialiser of a local static runs once, so repeated calls register the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void printedLinesChanged(PictureBox &box)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(&box, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

}  // namespace platform
