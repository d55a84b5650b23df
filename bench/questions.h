#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// A whole test's q.txt for the benchmarks: the project's sample when it is
// there (real texts of real lengths), else ten records made here.
QByteArray benchQuestions();

// A fresh temporary directory holding benchQuestions() as q.txt, made the
// working directory for the life of the object.
class QuestionDir
{
public:
    QuestionDir();
    QuestionDir(const QuestionDir &) = delete;
    QuestionDir &operator=(const QuestionDir &) = delete;

private:
    QTemporaryDir dir_;
};
