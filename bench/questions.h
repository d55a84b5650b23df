// SPDX-License-Identifier: MIT
#pragma once

#include "qfixture.h"

#include <QByteArray>

// A whole test's q.txt for the benchmarks: the project's sample when it is
// there (real texts of real lengths), else ten records of typical length.
QByteArray benchQuestions();

// A fresh working directory holding benchQuestions() as q.txt, for the life
// of the object.
class QuestionDir
{
public:
    QuestionDir() { dir_.writeQ(benchQuestions()); }

private:
    fixture::WorkDir dir_;
};
