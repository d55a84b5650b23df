// SPDX-License-Identifier: MIT
#include "classentrydialog.h"

#include "authoring/classentry.h"
#include "platform/toolkit/accessibility.h"
#include "platform/system/menushortcut.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

// Two dialogs for the menu entries that start a test in a class's folder. ClassEntryDialog asks
// for a class name and an audience, and rewrites its explanation of who will see the entry
// whenever either changes; it creates no entry itself, but offers the choices through className()
// and forAllUsers(). showClassEntries lists the entries there are and removes the chosen one,
// reading the list afresh after each attempt. Its rows and its entries keep the same order, which
// is how a row finds its entry.
QString sentence(const QString &text)
{
    // front() needs a non-empty string, so an empty message is returned as it is.
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

// USER comes first and USERNAME stands in for it; with neither set the result is empty, and
// refreshAudience then uses a wording without an account name.
QString accountName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

}  // namespace

// A non-empty allUsersRefusal does two things: it disables the choice of all users and is shown
// under it as the reason. The text is put between a fixed beginning and a full stop, so it should
// come without its own.
ClassEntryDialog::ClassEntryDialog(const QString &folder, const QString &file, const QString &allUsersRefusal,
                                   QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Ярлык класса — %1"_s.arg(file));
    auto *layout = new QVBoxLayout(this);

    auto *prompt = new QLabel(
        u"&Класс, для которого пункт меню запустит тест в папке «%1»:"_s.arg(QDir::toNativeSeparators(folder)), this);
    prompt->setWordWrap(true);
    // Suggests the last part of the folder's path: "/home/t/7A" gives "7A", while a path ending in
    // a slash gives an empty field.
    className_ = new QLineEdit(QFileInfo(folder).fileName(), this);
    className_->setObjectName(u"className"_s);
    prompt->setBuddy(className_);
    layout->addWidget(prompt);
    layout->addWidget(className_);

    auto *who = new QGroupBox(u"Кому показать ярлык"_s, this);
    auto *whoLayout = new QVBoxLayout(who);
    onlyMe_ = new QRadioButton(u"т&олько мне"_s, who);
    onlyMe_->setObjectName(u"onlyMe"_s);
    allUsers_ = new QRadioButton(u"&всем ученикам этого компьютера"_s, who);
    allUsers_->setObjectName(u"allUsers"_s);
    // The narrower audience is the starting choice, and it stays the only one when the other
    // button is disabled below.
    onlyMe_->setChecked(true);
    whoLayout->addWidget(onlyMe_);
    whoLayout->addWidget(allUsers_);
    if (!allUsersRefusal.isEmpty()) {
        allUsers_->setEnabled(false);
        auto *why = new QLabel(u"Сейчас нельзя: "_s + allUsersRefusal + u'.', who);
        why->setObjectName(u"allUsersRefusal"_s);
        why->setWordWrap(true);
        why->setTextInteractionFlags(Qt::TextSelectableByMouse);
        whoLayout->addWidget(why);
    }
    layout->addWidget(who);

    audience_ = new QLabel(this);
    audience_->setObjectName(u"audience"_s);
    audience_->setWordWrap(true);
    // Room for the longer of the two sayings, so a choice moves nothing.
    audience_->setMinimumHeight(audience_->fontMetrics().lineSpacing() * 4);
    audience_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(audience_);
    layout->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"&Сделать ярлык"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"Отмена"_s, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(className_, &QLineEdit::textChanged, this, &ClassEntryDialog::refreshAudience);
    // The two buttons share a parent and so exclude each other; watching this one alone catches a
    // change either way.
    connect(allUsers_, &QRadioButton::toggled, this, &ClassEntryDialog::refreshAudience);
    // Nothing has changed since the signals were connected, so the first text is set by hand,
    // before the height is worked out from it.
    refreshAudience();
    // The wrapped labels grow taller as the dialog gets narrower, so the height is asked for at
    // the very width that is set.
    resize(560, layout->totalHeightForWidth(560));
}

QString ClassEntryDialog::className() const
{
    return className_->text().trimmed();
}

bool ClassEntryDialog::forAllUsers() const
{
    return allUsers_->isChecked();
}

void ClassEntryDialog::refreshAudience()
{
    const QString item = u"«"_s + classentry::menuName(className()) + u"»"_s;
    const QString me = accountName();
    // Three wordings: all accounts, this account without a known name, and this account by name.
    // The last gives both strings to one arg() call, which replaces %1 and %2 in a single pass, so
    // a "%2" typed into the class name stays as typed.
    audience_->setText(forAllUsers()
                           ? u"Пункт %1 появится в меню у всех учётных записей этого компьютера: у каждого ученика "
                             u"и у других учителей. Ученики смогут начать тест, только если им открыты папка "
                             u"и q.txt; это проверяется перед тем, как сделать ярлык."_s.arg(item)
                       : me.isEmpty() ? u"Пункт %1 появится в меню только у вашей учётной записи; ученики его "
                                        u"не увидят."_s.arg(item)
                                      : u"Пункт %1 появится в меню только у учётной записи «%2»; ученики его "
                                        u"не увидят."_s.arg(item, me));
}

// Returns only when the dialog is closed. The lambdas below capture locals by reference, which
// holds because exec() runs inside this function; with a non-blocking show() they would dangle.
void showClassEntries(QWidget *parent, const QString &title)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(u"Ярлыки классов — %1"_s.arg(title));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(u"&Пункты меню, которые запускают тест в папке класса:"_s, &dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(u"classEntries"_s);
    list->setAccessibleName(u"Ярлыки классов"_s);
    platform::tellCurrentItemOnFocus(list);
    label->setBuddy(list);
    auto *said = new QLabel(&dialog);
    said->setObjectName(u"classEntryResult"_s);
    said->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Return closes the list; removing takes a press of its own.
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    QPushButton *remove = buttons->addButton(u"&Удалить"_s, QDialogButtonBox::ActionRole);
    remove->setAutoDefault(false);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(said);
    layout->addWidget(buttons);
    // entries[i] is the entry shown in row i; fill replaces both together, and the removal relies
    // on it.
    QList<classentry::Entry> entries;
    const auto fill = [&] {
        entries = classentry::classEntries();
        list->clear();
        for (const classentry::Entry &e : entries)
            list->addItem(classentry::menuName(e.className) + u" — "_s + QDir::toNativeSeparators(e.folder)
                          + (e.allUsers ? u" (для всех учётных записей)"_s : QString()));
        // The placeholder takes row 0 with no entry behind it, so the button is disabled, and the
        // row check in the click handler would refuse it too (0 >= 0).
        if (entries.isEmpty())
            list->addItem(u"(ярлыков нет)"_s);
        list->setCurrentRow(0);
        remove->setEnabled(!entries.isEmpty());
    };
    fill();
    // The Close button has the reject role, so pressing it arrives here as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        const int row = list->currentRow();
        if (row < 0 || row >= entries.size())
            return;
        const classentry::Entry e = entries[row];
        const classentry::Result removed = classentry::removeClassEntry(e.folder, e.className, e.allUsers);
        // Refilled whether or not the removal succeeded, so the list shows what is there now; the
        // message below tells the outcome.
        fill();
        said->setText(sentence(removed.message));
    });
    dialog.resize(640, 320);
    dialog.exec();
}

}  // namespace editor
