// SPDX-License-Identifier: MIT
#include "document.h"

#include "logic/questiontext.h"

#include <QUndoCommand>

using namespace Qt::StringLiterals;

namespace editor {

// Edits reach the question set through undo commands. A public setter compares the new value with
// the present one and, if they differ, pushes a command holding both. QUndoStack::push() runs
// redo() at once, so that first call makes the edit itself, through the same private put functions
// that undo() uses, and these emit changed(). Only reset() writes the set without a command.
class SetTextCommand : public QUndoCommand
{
public:
    SetTextCommand(Document *doc, int n, int field, QString before, QString after,
                   const QString &what = u"изменение текста"_s, bool joins = true)
        : QUndoCommand(what), doc_(doc), n_(n), field_(field), joins_(joins),
          before_(std::move(before)), after_(std::move(after))
    {
    }

    // A command of id -1 is never merged, into or with.
    int id() const override { return joins_ ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast holds because QUndoStack offers only commands with equal ids, and id 1 is used
        // by this class alone here.
        const auto *next = static_cast<const SetTextCommand *>(other);
        if (next->n_ != n_ || next->field_ != field_)
            return false;
        // before_ stays as it was: typing "a", then "ab" in an empty field leaves one command from
        // "" to "ab", and one undo empties the field.
        after_ = next->after_;
        return true;
    }
    void undo() override { doc_->put(n_, field_, before_); }
    void redo() override { doc_->put(n_, field_, after_); }

private:
    Document *doc_;
    int n_, field_;
    bool joins_;
    QString before_, after_;
};

class SetLetterCommand : public QUndoCommand
{
public:
    SetLetterCommand(Document *doc, int n, QString before, QString after)
        : QUndoCommand(u"выбор ответа"_s), doc_(doc), n_(n), before_(std::move(before)),
          after_(std::move(after))
    {
    }
    void undo() override { doc_->putLetter(n_, before_); }
    void redo() override { doc_->putLetter(n_, after_); }

private:
    Document *doc_;
    int n_;
    QString before_, after_;
};

class ReplaceCommand : public QUndoCommand
{
public:
    ReplaceCommand(Document *doc, const QuestionSet &before, const QuestionSet &after,
                   const QString &what)
        : QUndoCommand(what), doc_(doc), before_(before), after_(after)
    {
    }
    void undo() override { doc_->putAll(before_); }
    void redo() override { doc_->putAll(after_); }

private:
    Document *doc_;
    QuestionSet before_, after_;
};

Document::Document(QObject *parent)
    : QObject(parent)
{
}

void Document::setText(int n, int field, const QString &text)
{
    const QString &now = set_[std::size_t(n)].texts[field];
    // Pushing an equal text would add a step that changes nothing and discard whatever could still
    // be redone.
    if (now == text)
        return;
    undo_.push(new SetTextCommand(this, n, field, now, text));
}

void Document::replaceText(int n, int field, const QString &text, const QString &what)
{
    const QString &now = set_[std::size_t(n)].texts[field];
    if (now == text)
        return;
    undo_.push(new SetTextCommand(this, n, field, now, text, what, false));
}

void Document::setLetter(int n, const QString &letter)
{
    const QString &now = set_[std::size_t(n)].letter;
    if (now == letter)
        return;
    undo_.push(new SetLetterCommand(this, n, now, letter));
}

void Document::replaceAll(const QuestionSet &set, const QString &what)
{
    if (set == set_)
        return;
    // The command copies set_ while it is built, before push() overwrites it through putAll().
    undo_.push(new ReplaceCommand(this, set_, set, what));
}

void Document::reset(const QuestionSet &set)
{
    // Cleared first, since the old commands hold texts of the old set; listeners to changed() then
    // already find the document unmodified.
    undo_.clear();
    putAll(set);
}

void Document::put(int n, int field, const QString &text)
{
    set_[std::size_t(n)].texts[field] = text;
    emit changed(n, field);
}

void Document::putLetter(int n, const QString &letter)
{
    set_[std::size_t(n)].letter = letter;
    emit changed(n, VoprosRec::kLetterField);
}

void Document::putAll(const QuestionSet &set)
{
    set_ = set;
    emit changed(-1, -1);
}

}  // namespace editor
