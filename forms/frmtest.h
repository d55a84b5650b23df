// SPDX-License-Identifier: MIT
#pragma once

#include "logic/teststate.h"
#include "questionarea.h"
#include "platform/toolkit/forms.h"

#include <array>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class PictureBox;
}

namespace windows {

// The test window: the answer card P1, the question box, the four option
// buttons, the five command buttons and the result strip P2. It holds the one
// test state; every click runs one short sequence of test-state operations,
// card drawing and changes to its own controls.
class FrmTest : public platform::Form
{
    Q_OBJECT

public:
    FrmTest();

    const TestState &state() const { return state_; }

protected:
    // Load: brings up the registration window and takes the name typed there.
    void onLoad() override;

private:
    void onBegin();
    void onQuest();
    void onOption(int k);
    void onFix();
    void onItog();
    void onEnd();

    void showQuestion(const QuestionTexts &texts);
    // What a screen reader says of a question just asked and of a fix.
    void announceQuestion();
    void announceFix();
    // Selects the option of the letter recorded for the current question, or none.
    void showChoice();

    TestState state_;

    platform::PictureBox *P1_;
    QuestionArea question_;
    QLineEdit *Text1_;
    std::array<QRadioButton *, 4> Op_{};
    QButtonGroup *options_;
    QPushButton *cmdBegin_;
    QPushButton *cmdQuest_;
    QPushButton *cmdFix_;
    QPushButton *cmdItog_;
    QPushButton *cmdEnd_;
    platform::PictureBox *P2_;
};

// The one test window.
platform::FormSlot<FrmTest> &frmTest();

}  // namespace windows
