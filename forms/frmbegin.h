// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/forms.h"

class QLineEdit;

namespace windows {

// The registration window: the student types a surname and name, then opens
// the instructions. It computes and stores nothing itself.
class FrmBegin : public platform::Form
{
    Q_OBJECT

public:
    FrmBegin();

    QLineEdit *txtName() const { return txtName_; }

private:
    void onRead();

    QLineEdit *txtName_;
};

// The one registration window; the program starts by showing it.
platform::FormSlot<FrmBegin> &frmBegin();

}  // namespace windows
