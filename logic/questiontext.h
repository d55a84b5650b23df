// SPDX-License-Identifier: MIT
#pragma once

#include "logic/questioncheck.h"
#include "logic/voprosrec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The teacher's text form of q.txt and the conversions both ways. One block a
// question, every line saying what it holds:
//
//     Вопрос: Какая река самая длинная в Европе?
//     А) Дунай
//     Б) Волга
//     В) Днепр
//     Г) Урал
//     Ответ: Б
//
// Blank lines and lines starting with # are ignored. Spaces and tabs around a
// text are dropped; "␣" (U+2423) stands for a space that must stay, and the
// control pictures U+2400 to U+241F and U+2421 for the control bytes 0x00 to
// 0x1F and 0x7F. None of these marks is a code page 1251 character, so a
// marked text can never be mistaken for a literal one.
namespace questions {

// The largest text form any program reads: ten questions take under 20 KB
// even with long comments, and 1 MiB leaves room for any notes a teacher
// keeps in it while no device or log is read whole.
constexpr qint64 kMaxTextFormBytes = 1024 * 1024;

// The fields of a record are numbered as in VoprosRec::kLayout, 0 (the
// question text) to VoprosRec::kLetterField.
QString fieldName(int field);  // "текст вопроса", "вариант «А»", "буква ответа"

// text in a field of width bytes: one code page 1251 byte a character, padded
// with spaces. Nothing when a character has no byte or the text is too long.
std::optional<QByteArray> encodeField(QStringView text, int width);

// Why text is not one of the answer letters "А" to "Г", with a hint for the
// usual slips (a Latin look-alike, a small letter, a digit); empty when it is one.
QString letterHint(QStringView text);

// One refusal of build: the line of the text it concerns (from 1) and why.
struct Problem
{
    int line = 0;
    QString message;
    // The question of the text it concerns, from 1; 0 for the text as a whole.
    int question = 0;
};

// A question of the text as it was read, whether it builds or not: the line
// it starts on and what each field says, marks undone and nothing checked
// (the letter as typed); a field not given, or given on a line of its own
// with a mistyped label, is empty.
struct ReadQuestion
{
    int line = 0;
    std::array<QString, VoprosRec::kFields> texts;
};

struct BuildResult
{
    QByteArray bytes;         // the whole q.txt; empty when refused
    QList<Problem> problems;  // in line order; empty when built
    // What is built yet will not show as written (a control character, a
    // space at the end), in line order.
    QList<Problem> warnings;
    // For each question built, the line of each of its fields.
    QList<std::array<int, VoprosRec::kFields>> fieldLines;
    // One line when the text was not read as UTF-8, saying how it was read.
    QString note;
    // Every question block of the text, in order, problems or not; more or
    // fewer than ten when the text has them.
    QList<ReadQuestion> read;
    // Neither UTF-8 nor code page 1251: nothing was read, and problems holds
    // the one that says so.
    bool unreadable = false;
};

// q.txt from the text of a question file, in UTF-8 or, when it is plainly not
// UTF-8, in code page 1251. Either every problem is listed and no bytes are
// made, or the ten records come out whole.
BuildResult build(QByteArrayView text);

// A field's text as the text form writes it: the padding dropped, leading
// spaces, control bytes and the byte without a character marked.
QString fieldText(QStringView field);

// The text form of q.txt as the quiz reads it: every block of a well-formed
// file, trailing padding dropped, so that build gives back the same bytes.
// The problems check finds, and any more given, come first as comments.
QString dump(QByteArrayView bytes, const QList<Finding> &more = {});

}  // namespace questions
