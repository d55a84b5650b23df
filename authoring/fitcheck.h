// SPDX-License-Identifier: MIT
#pragma once

#include "logic/questioncheck.h"
#include "logic/teststate.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace windows {

// The texts the test window cuts off, as warnings in Russian: one finding a
// cut text, with its question and field (0 the question, 1 to 4 the variants
// А to Г), saying how much of it shows and where the visible part ends.
// Measured on the test window's own controls; needs a QApplication.

// Question n with texts as the test window shows them (trimmed).
QList<questions::Finding> fitFindings(int n, const QuestionTexts &texts);

// Field of question n (0 the question, 1 to 4 the variants) holding text as
// the test window shows it: its finding, or none when it shows whole.
std::optional<questions::Finding> fitFinding(int n, int field, const QString &text);

// Every question of a q.txt, read as the quiz reads it.
QList<questions::Finding> fitFindings(QByteArrayView bytes);

}  // namespace windows
