// SPDX-License-Identifier: MIT
#pragma once

#include "logic/teststate.h"
#include "platform/toolkit/picturebox.h"

// Everything drawn on the answer card P1 and the result strip P2. The card
// keeps no model of what it shows: the picture boxes are the only record.
namespace card {

// The blank card: erases P1, sets the card coordinates (x 0..440 left to
// right, y 0..180 bottom to top) and font size 12, and numbers the columns
// counting with nomer, which it leaves at 11.
void setka(platform::PictureBox &P1, qint16 &nomer);

// The red square of the letter chosen for question n, and the card's note of
// it ("Вопрос 3: ответ Б"); nothing for a number outside 1..10 or when no
// letter is chosen.
void zakraska(platform::PictureBox &P1, const TestState &state, qint16 n);

// The blue crosses of all ten questions, counting with n (the caller's
// nomer), which it leaves at 11. Each crossed question's note then says
// whether its fixed answer is right, and which answer is.
void Prav(platform::PictureBox &P1, const TestState &state, qint16 &n);

// fio as the next line of the strip.
void nameLine(platform::PictureBox &P2, const TestState &state);

// The result line, in two steps around Prav: a sets the strip's font size
// to 8, b prints the count of correct answers.
void resultLineA(platform::PictureBox &P2);
void resultLineB(platform::PictureBox &P2, const TestState &state);

}  // namespace card
