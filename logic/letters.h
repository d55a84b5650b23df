// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The answer letters: the Cyrillic capitals "А", "Б", "В", "Г" (U+0410 to U+0413).
// Letter k belongs to variant k, to option button k and to letter row k of the card.
namespace letters {

// Letter k, for k from 1 to 4.
QString letter(int k);

// k for a text that is exactly letter k; 0 for anything else (empty, Latin
// look-alikes, small letters, longer texts). No case folding.
int index(const QString &text);

}  // namespace letters
