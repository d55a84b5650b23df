// SPDX-License-Identifier: MIT
#pragma once

#include "forms/textfit.h"
#include "logic/questioncheck.h"
#include "logic/teststate.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace windows {

// The texts the test window cuts off, as warnings in Russian: one finding a
// cut text, with its question and field (0 the question, 1 to 4 the variants
// А to Г), saying how much of it shows and where the visible part ends.
// Measured in the rooms given: those of the test window's own controls
// (measuringRooms, in the style drawn in), or worked out without widgets
// (testWindowRooms).

// Question n with texts as the test window shows them (trimmed).
QList<questions::Finding> fitFindings(int n, const QuestionTexts &texts, const TextRooms &rooms);

// Field of question n (0 the question, 1 to 4 the variants) holding text as
// the test window shows it, in that field's room: its finding, or none when
// it shows whole.
std::optional<questions::Finding> fitFinding(int n, int field, const QString &text, const TextRoom &room);

// Every question of a q.txt, read as the quiz reads it.
QList<questions::Finding> fitFindings(QByteArrayView bytes, const TextRooms &rooms);

}  // namespace windows
