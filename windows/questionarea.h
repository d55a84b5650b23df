#pragma once

#include "logic/teststate.h"

#include <array>

class QLineEdit;
class QWidget;

namespace platform {
class OptionButton;
}

namespace windows {

// The question box Text1 and the option buttons Op1 to Op4 of the test window,
// at its places and in its fonts. The test window is built on it, and so is
// the editor's preview, so what the quiz cuts off the preview cuts off too.
struct QuestionArea
{
    // The five texts in display order: the question, then the variants А to Г.
    static constexpr int kTexts = 5;

    QLineEdit *Text1 = nullptr;
    std::array<platform::OptionButton *, 4> Op{};

    // Puts the texts on display as the test window does, each control showing
    // its text from the first character. A text that is cut off is offered
    // whole as its control's tooltip and accessible description.
    void show(const QuestionTexts &texts) const;

    // For each of the five texts on display: true when its control cuts it off.
    std::array<bool, kTexts> cutOff() const;
};

// Makes the controls on parent, which is the test window or a stand-in of the
// same client size.
QuestionArea addQuestionArea(QWidget *parent);

// Which of the texts the test window would cut off, measured on hidden
// controls of its own. Needs a QApplication.
std::array<bool, QuestionArea::kTexts> cutOff(const QuestionTexts &texts);

// For each of the texts: how many of its first characters the test window
// shows whole, which is its whole length when it is not cut off. Needs a
// QApplication.
std::array<qsizetype, QuestionArea::kTexts> visibleLengths(const QuestionTexts &texts);

}  // namespace windows
