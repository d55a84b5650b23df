// SPDX-License-Identifier: MIT
#pragma once

#include "logic/questioncheck.h"
#include "logic/teststate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The ten questions a teacher edits, apart from any window: loading from a
// q.txt or from the text form, the live limits of each field, and the bytes
// that saving writes. QtCore only, so tests and the fuzzer use it directly.
namespace editor {

constexpr int kQuestions = qtxt::kQuestions;
constexpr int kTexts = VoprosRec::kTexts;  // the question, then the variants А to Г

struct Question
{
    // As they stand in the record, trailing padding dropped; the quiz trims
    // both ends when it shows them.
    std::array<QString, kTexts> texts;
    // The letter field as it stands: "А" to "Г" when well formed, otherwise
    // whatever the file holds (a space when the file ends before it).
    QString letter;

    bool operator==(const Question &) const = default;
};

using QuestionSet = std::array<Question, kQuestions>;

// The bytes a text field holds, as wide as its field of the record.
int fieldWidth(int field);

// How a text stands against its field: bytes used (one a character) and the
// characters code page 1251 lacks, each named once, in order of appearance.
struct FieldStatus
{
    int used = 0;
    int width = 0;
    QList<char32_t> foreign;
    // What the quiz will not show as typed (a control character, a space at
    // the end), each a phrase of the shared check.
    QStringList notes;

    bool fits() const { return used <= width; }
    bool ok() const { return fits() && foreign.isEmpty(); }
};
FieldStatus fieldStatus(const QString &text, int field);

// "осталось 12 знаков из 50", or what is wrong with the text with the advice
// that fits it, in Russian; the notes are not part of it. It is the two
// below joined: the characters the code page lacks (empty when none), and
// the count.
QString describeStatus(const FieldStatus &status);
QString describeForeign(const FieldStatus &status);
QString describeCount(const FieldStatus &status);

// The text as a one-line field of the quiz can show it: each line break
// (CR LF counting as one), tab or other control character made a space.
QString oneLine(const QString &text);

// The texts of q left empty while another is filled: what the test would
// show blank in a question being written. All false for an empty question.
std::array<bool, kTexts> emptyFields(const Question &q);

// The texts the quiz shows for question q: each trimmed of spaces.
QuestionTexts displayTexts(const Question &q);

enum class Kind { Records, Text };

// What the editor notes of a q.txt: the question tool's check and its
// warnings of control characters in the texts.
QList<questions::Finding> fileNotes(QByteArrayView bytes);

struct Loaded
{
    Kind kind = Kind::Records;
    QuestionSet set;
    // What check finds in a q.txt, one a problem; for a text form read in
    // spite of its problems, those problems, each "строка N: …".
    QList<questions::Finding> notes;
    QStringList errors;           // why a text form was refused; then set is empty
    // A text form that does not build, read as far as it goes: its problems
    // are the notes, and this many of the questions taken have one.
    bool withProblems = false;
    int troubled = 0;
};

// The questions of a q.txt exactly as the quiz reads them: a short file reads
// as spaces where it ends, a long one is read to its tenth record.
Loaded fromRecords(QByteArrayView bytes);

// The questions of the question tool's text form. One that does not build is
// read as far as it goes: each question's fields as written, whatever is wrong
// with them, so that the editor marks them; the first ten questions when it has
// more, empty ones after the last when fewer. Refused, with why, only when it
// is not a text (neither UTF-8 nor code page 1251) or holds no question.
Loaded fromText(QByteArrayView bytes);

// Either of the two, told apart by their contents: a text form names its
// questions with "Вопрос:" lines (in UTF-8 or code page 1251), a q.txt has
// no line structure.
bool looksLikeText(QByteArrayView bytes);
Loaded load(QByteArrayView bytes);

// The bytes of a whole q.txt, or nothing when a text does not fit its field or
// holds a character code page 1251 lacks (problems then says which).
struct Encoded
{
    QByteArray bytes;
    QStringList problems;
};
Encoded encode(const QuestionSet &set);

// What a test of this set lacks: empty texts and letters other than А to Г,
// one line a question, in Russian. Empty when the set is complete.
QStringList missing(const QuestionSet &set);

// The question and field in Russian: "вопрос 3, вариант «Б»".
QString placeName(int question, int field);

// The set with everything in it, for the recovery copy, and back.
QJsonObject toJson(const QuestionSet &set);
std::optional<QuestionSet> fromJson(const QJsonObject &json);

}  // namespace editor
