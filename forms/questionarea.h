// SPDX-License-Identifier: MIT
#pragma once

#include "logic/teststate.h"
#include "forms/textfit.h"
#include "platform/toolkit/units.h"

#include <array>

class QString;

class QLineEdit;
class QRect;
class QWidget;

namespace platform {
class OptionButton;
class TextBox;
}

namespace windows {

// The test window's background behind the area, and the option buttons'
// colour once a test has been started.
inline constexpr platform::Color kTestBackColor = 0x00C0C0FF;
inline constexpr platform::Color kOptionBackColor = 0x00FFFFFF;

// The question box Text1 and the option buttons Op1 to Op4 of the test window,
// at its places and in its fonts. The test window is built on it, and so is
// the editor's preview, so what the quiz cuts off the preview cuts off too.
struct QuestionArea
{
    // The five texts in display order: the question, then the variants А to Г.
    static constexpr int kTexts = VoprosRec::kTexts;

    platform::TextBox *Text1 = nullptr;
    std::array<platform::OptionButton *, 4> Op{};

    // Puts the texts on display as the test window does, each control showing
    // its text from the first character. A text that is cut off is offered
    // whole as its control's tooltip.
    void show(const QuestionTexts &texts) const;
    // Puts text i alone on display (0 the question, 1 to 4 the variants), as
    // show does, but leaves its tooltip as it was: offerWhole sets that, told
    // whether the text is cut off (as cutOff measures it).
    void showText(int i, const QString &text) const;
    void offerWhole(int i, const QString &text, bool cut) const;

    // For each of the five texts on display: true when its control cuts it off.
    std::array<bool, kTexts> cutOff() const;
    // The room each of the five controls has for its text, in the style it
    // is drawn in.
    TextRooms rooms() const;

    // The rectangle on the parent that the five controls cover, in pixels.
    QRect bounds() const;
};

// Makes the controls on parent, which is the test window or a stand-in of the
// same client size.
QuestionArea addQuestionArea(QWidget *parent);

// Which of the texts the test window would cut off, measured on hidden
// controls of its own. Needs a QApplication.
std::array<bool, QuestionArea::kTexts> cutOff(const QuestionTexts &texts);
// The same for one text, shown as text i (0 the question, 1 to 4 the variants).
bool cutOff(int i, const QString &text);

// For each of the texts: how many of its first characters the test window
// shows whole, which is its whole length when it is not cut off. Needs a
// QApplication.
std::array<qsizetype, QuestionArea::kTexts> visibleLengths(const QuestionTexts &texts);
// The same, measured in the rooms given (those of a question area on show).
std::array<qsizetype, QuestionArea::kTexts> visibleLengths(const QuestionTexts &texts, const TextRooms &rooms);
// The same for one text, shown as text i.
qsizetype visibleLength(int i, const QString &text);

// The rooms of the hidden controls those measures are made on, in the style
// the application draws in. Needs a QApplication.
TextRooms measuringRooms();

}  // namespace windows
