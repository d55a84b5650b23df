// SPDX-License-Identifier: MIT
#include "questionlist.h"

#include "logic/letters.h"
#include "logic/questiontext.h"
#include "platform/text/text.h"
#include "authoring/fitcheck.h"

#include <QAccessible>
#include <QBrush>
#include <QColor>
#include <QFont>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

// How much of a question the list shows before «…».
constexpr qsizetype kShownChars = 28;

QString fieldWord(int f)
{
    return f == 0 ? u"текст"_s : letters::letter(f);
}

}  // namespace

// Nothing is measured yet, so these first texts carry no marks for cut texts or for ones that stop
// a save; those come with measureIn(). They give refresh() something to compare with.
QuestionList::QuestionList(Document *doc, QObject *parent)
    : QAbstractListModel(parent), doc_(doc)
{
    for (int n = 0; n < kQuestions; ++n)
        shown_[std::size_t(n)] = display(n);
}

// Measuring everything again also drops the findings kept from the former rooms, which would no
// longer be true.
void QuestionList::measureIn(const windows::TextRooms &rooms)
{
    rooms_ = rooms;
    refresh(-1, -1);
}

int QuestionList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kQuestions;
}

// Field 2 runs the loop once, for 2; -1 runs it over all the texts. Whether a text is cut is
// judged on it trimmed, as displayed, but whether it stops a save on it as typed, since encode()
// writes that. The letter is no text and must not be passed; refresh() turns it away.
void QuestionList::measure(int n, int field)
{
    const QuestionTexts texts = displayTexts(doc_->question(n));
    // A keystroke changes one text: only that one is measured again.
    for (int f = field < 0 ? 0 : field; f < (field < 0 ? kTexts : field + 1); ++f)
        fields_[std::size_t(n)][std::size_t(f)] = {rooms_ && !windows::fits(texts.text(f), (*rooms_)[std::size_t(f)]),
                                                   !fieldStatus(doc_->question(n).texts[f], f).ok(),
                                                   std::nullopt};
    fitStale_[std::size_t(n)] = true;
}

// The list belongs to the model and is filled again by the first call after a measure(), so a
// caller that needs it across an edit must copy it. It is empty until something has been measured.
const QList<questions::Finding> &QuestionList::fit(int n) const
{
    QList<questions::Finding> &fit = fit_[std::size_t(n)];
    if (!fitStale_[std::size_t(n)])
        return fit;
    fitStale_[std::size_t(n)] = false;
    fit.clear();
    const QuestionTexts texts = displayTexts(doc_->question(n));
    for (int f = 0; f < kTexts; ++f) {
        FieldFit &field = fields_[std::size_t(n)][std::size_t(f)];
        // This also guards the rooms: cut is set only when there are rooms, so they can be
        // dereferenced below.
        if (!field.cut)
            continue;
        // Kept until measure() resets this field, so after an edit to one variant the findings of
        // the others are used again.
        if (!field.finding)
            field.finding = windows::fitFinding(n + 1, f, texts.text(f), (*rooms_)[std::size_t(f)]);
        if (field.finding)
            fit.append(*field.finding);
    }
    return fit;
}

void QuestionList::refresh(int n, int field)
{
    if (n < 0) {
        for (int i = 0; i < kQuestions; ++i) {
            measure(i);
            shown_[std::size_t(i)] = display(i);
        }
        emit dataChanged(index(0), index(kQuestions - 1));
        return;
    }
    if (field == VoprosRec::kLetterField)
        return;  // the list shows no letter
    measure(n, field);
    // Must follow measure(), whose marks it shows. The colour, font and tooltip depend on the same
    // marks, so comparing this text covers them too. Typing at the 50th character of a long
    // question changes nothing here unless a mark comes or goes.
    QString now = display(n);
    // The whole text, which a screen reader gets, changes with every key.
    if (now == shown_[std::size_t(n)] && !QAccessible::isActive())
        return;
    shown_[std::size_t(n)] = std::move(now);
    emit dataChanged(index(n), index(n));
}

QString QuestionList::display(int n) const
{
    return data(index(n), Qt::DisplayRole).toString();
}

QVariant QuestionList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= kQuestions)
        return {};
    // The view asks for every role of every item it measures or paints;
    // the marks are worked out only for the roles that show them.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        break;
    default:
        return {};
    }
    const int n = index.row();
    const Question &q = doc_->question(n);
    QStringList cut, empty, stops;
    for (int f = 0; f < kTexts; ++f) {
        if (fields_[std::size_t(n)][std::size_t(f)].cut)
            cut << fieldWord(f);
        if (fields_[std::size_t(n)][std::size_t(f)].stops)
            stops << fieldWord(f);
    }
    // A question with nothing in it at all gets no marks for empty fields, so a new test is not a
    // list of warnings; its title says that it is empty.
    const auto blank = emptyFields(q);
    for (int f = 0; f < kTexts; ++f)
        if (blank[std::size_t(f)])
            empty << fieldWord(f);
    const QString whole = platform::trim(q.texts[0]);
    switch (role) {
    case Qt::DisplayRole: {
        // The ellipsis counts towards the limit: 28 characters are shown whole, while 29 become
        // the first 27 and the ellipsis.
        QString title = whole.size() > kShownChars ? whole.left(kShownChars - 1) + u'…' : whole;
        // The title goes in last, so that a %1 typed by the teacher is not taken for a place to
        // fill.
        QString text = u"%1. %2"_s.arg(n + 1).arg(title.isEmpty() ? u"(пусто)"_s : title);
        if (!stops.isEmpty())
            text += u"\n    ✖ сохранить нельзя: "_s + stops.join(u", "_s);
        if (!cut.isEmpty())
            text += u"\n    ⚠ не помещается: "_s + cut.join(u", "_s);
        if (!empty.isEmpty())
            text += u"\n    ⚠ пусто: "_s + empty.join(u", "_s);
        return text;
    }
    case Qt::AccessibleTextRole: {
        // The whole question, never cut, and the marks in words.
        QString text = u"Вопрос %1: %2"_s.arg(n + 1).arg(whole.isEmpty() ? u"пусто"_s : whole);
        if (!stops.isEmpty())
            text += u"; сохранить нельзя: "_s + stops.join(u", "_s);
        if (!cut.isEmpty())
            text += u"; не помещается: "_s + cut.join(u", "_s);
        if (!empty.isEmpty())
            text += u"; пусто: "_s + empty.join(u", "_s);
        return text;
    }
    case Qt::ToolTipRole: {
        QStringList tips;
        if (!stops.isEmpty())
            tips << u"Сохранить нельзя, пока не исправлено: "_s + stops.join(u", "_s);
        if (!cut.isEmpty())
            tips << u"На экране теста видно не всё: "_s + cut.join(u", "_s);
        if (!empty.isEmpty())
            tips << u"Тест покажет пустым: "_s + empty.join(u", "_s);
        return tips.isEmpty() ? QVariant() : QVariant(tips.join(u'\n'));
    }
    case Qt::ForegroundRole:
        // An empty value leaves the colour to the view.
        return stops.isEmpty() ? QVariant() : QVariant(QBrush(QColor(0xb0, 0x00, 0x00)));
    case Qt::FontRole: {
        if (stops.isEmpty())
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}

}  // namespace editor
