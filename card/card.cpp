// SPDX-License-Identifier: MIT
#include "card.h"

#include "logic/letters.h"

using namespace Qt::StringLiterals;

namespace card {
namespace {

using platform::Color;

constexpr Color kCyan = 0x00FFFF00;     // background: the answer cells show it
constexpr Color kYellow = 0x0000FFFF;   // header band, letter column, positioning points
constexpr Color kMagenta = 0x00FF00FF;  // grid lines
constexpr Color kRed = 0x000000FF;      // chosen-answer square
constexpr Color kBlue = 0x00FF0000;     // correct-answer cross

// Card coordinates: 11 columns of 40 units, 5 rows of 36 units, y upward.
constexpr int kRight = 440;
constexpr int kTop = 180;
constexpr int kColumn = 40;
constexpr int kRow = 36;

// Where the text of each row letter starts; each sits 2 units lower in its
// row than the one above it.
struct LetterPlace
{
    int x, y;
};
constexpr LetterPlace kLetterPlaces[4] = {{13, 140}, {13, 102}, {13, 64}, {13, 26}};

// The answer cell of question column n and letter row k (1 for "А" to 4 for "Г").
struct Cell
{
    qint16 left, right, bottom, top;
};

Cell cell(qint16 n, int k)
{
    const auto left = qint16(kColumn * n);
    const auto bottom = qint16(kTop - kRow * (k + 1));
    return {left, qint16(left + kColumn), bottom, qint16(bottom + kRow)};
}

// What column n shows, in words: the card's note of question n.
QString fixedNote(qint16 n, const QString &letter)
{
    return u"Вопрос %1: ответ %2"_s.arg(n).arg(letter);
}

QString totalNote(qint16 n, const TestState &state, const QString &correct)
{
    if (!state.isFixed(n))
        return u"Вопрос %1: ответа нет, верный ответ %2"_s.arg(n).arg(correct);
    if (state.otvet(n) == correct)
        return fixedNote(n, state.otvet(n)) + u", верно"_s;
    return fixedNote(n, state.otvet(n)) + u", неверно, верный ответ %1"_s.arg(correct);
}

}  // namespace

void setka(platform::PictureBox &P1, qint16 &nomer)
{
    P1.setBackColor(kCyan);
    P1.scale(QPointF(0, kTop), QPointF(kRight, 0));
    P1.filledBox(QPointF(0, kTop - kRow), QPointF(kRight, kTop), kYellow);
    P1.filledBox(QPointF(0, 0), QPointF(kColumn, kTop), kYellow);
    // No line at the right edge x = 440.
    for (int x = 0; x < kRight; x += kColumn)
        P1.line(QPointF(x, 0), QPointF(x, kTop), kMagenta);
    for (int y = 0; y <= kTop; y += kRow)
        P1.line(QPointF(0, y), QPointF(kRight, y), kMagenta);
    P1.setFontSize(12);

    // Each point is yellow on yellow: it only moves the current position.
    int x = 50;
    nomer = 1;
    while (nomer <= TestState::kQuestions) {
        P1.point(QPointF(x, 173), kYellow);
        P1.print(nomer);
        x += kColumn;
        if (!checkedIncrement(nomer))
            break;
    }
    for (int k = 1; k <= 4; ++k) {
        const LetterPlace &place = kLetterPlaces[k - 1];
        P1.point(QPointF(place.x, place.y), kYellow);
        P1.print(letters::letter(k));
    }
}

void zakraska(platform::PictureBox &P1, const TestState &state, qint16 n)
{
    const int k = letters::index(state.otvet(n));
    if (!TestState::inRange(n) || k == 0)
        return;
    const Cell c = cell(n, k);
    P1.filledBox(QPointF(c.left, c.bottom), QPointF(c.right, c.top), kRed);
    P1.setNote(n, fixedNote(n, state.otvet(n)));
}

void Prav(platform::PictureBox &P1, const TestState &state, qint16 &n)
{
    P1.setDrawWidth(3);
    n = 1;
    while (n <= TestState::kQuestions) {
        const int k = letters::index(state.pravOtvet(n));
        if (k != 0) {
            const Cell c = cell(n, k);
            P1.line(QPointF(c.left, c.bottom), QPointF(c.right, c.top), kBlue);
            P1.line(QPointF(c.left, c.top), QPointF(c.right, c.bottom), kBlue);
            P1.setNote(n, totalNote(n, state, letters::letter(k)));
        }
        if (!checkedIncrement(n))
            break;
    }
    P1.setDrawWidth(1);
}

void nameLine(platform::PictureBox &P2, const TestState &state)
{
    P2.print(state.fio);
}

void resultLineA(platform::PictureBox &P2)
{
    P2.setFontSize(8);
}

void resultLineB(platform::PictureBox &P2, const TestState &state)
{
    // The space before the count is the number's own leading space.
    P2.print(u"Количество ваших правильных ответов"_s, state.kolPrav);
}

}  // namespace card
