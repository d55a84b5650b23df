// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/forms.h"

namespace windows {

// The instructions window: the instruction text and the button that opens
// the test window.
class FrmInstr : public platform::Form
{
    Q_OBJECT

public:
    FrmInstr();

    // The caption of Label1, exactly as the student reads it.
    static QString instructionText();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onInstr();
};

// The one instructions window.
platform::FormSlot<FrmInstr> &frmInstr();

}  // namespace windows
