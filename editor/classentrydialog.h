// SPDX-License-Identifier: MIT
#pragma once

// The editor's dialogs for the desktop menu's class entries: the one that
// asks for the class and who will see the entry, and the list of entries
// there are, to remove one.

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace editor {

class ClassEntryDialog : public QDialog
{
    Q_OBJECT

public:
    // folder: where the entry starts the quiz; file: what the title calls the
    // open file; allUsersRefusal: why this account may not make an entry for
    // every account, empty when it may.
    ClassEntryDialog(const QString &folder, const QString &file, const QString &allUsersRefusal,
                     QWidget *parent = nullptr);

    QString className() const;
    bool forAllUsers() const;

private:
    void refreshAudience();

    QLineEdit *className_;
    QRadioButton *onlyMe_;
    QRadioButton *allUsers_;
    QLabel *audience_;
};

// The class entries of this account and of every account, each to remove.
void showClassEntries(QWidget *parent, const QString &title);

}  // namespace editor
