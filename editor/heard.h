// SPDX-License-Identifier: MIT
#pragma once

#include "logic/teststate.h"

#include <QString>

#include <array>

namespace editor {

// Question number (from 1) as a screen reader says it in the quiz when the
// question is asked: "Вопрос 3", the text, then each variant with its letter,
// one a line. Then, for each text the quiz's window cuts off, where its
// visible part ends; visible holds how many of each text's first characters
// show (the question's, then the variants').
QString heardByStudent(int number, const QuestionTexts &texts, const std::array<qsizetype, 5> &visible);

}  // namespace editor
