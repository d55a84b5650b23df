// SPDX-License-Identifier: MIT
#pragma once

#include "editor/questionset.h"

#include <QObject>
#include <QUndoStack>

namespace editor {

// The questions being edited, with their history. Every change goes through
// the undo stack, so undo and redo cover typing, the letter and whole
// replacements alike; the stack's clean state is the saved file.
class Document : public QObject
{
    Q_OBJECT

public:
    explicit Document(QObject *parent = nullptr);

    const QuestionSet &set() const { return set_; }
    const Question &question(int n) const { return set_[std::size_t(n)]; }  // n from 0
    QUndoStack *undoStack() { return &undo_; }

    // Typing into one field: consecutive edits of the same field undo as one.
    void setText(int n, int field, const QString &text);
    // A change of one field as a step of its own, which typing before or
    // after never joins (a replacement made by a button).
    void replaceText(int n, int field, const QString &text, const QString &what);
    void setLetter(int n, const QString &letter);
    // A new content as one step (the text form imported, a recovery copy).
    void replaceAll(const QuestionSet &set, const QString &what);

    // A fresh start on set: no history, and the set counts as saved.
    void reset(const QuestionSet &set);

    bool isModified() const { return !undo_.isClean(); }
    void markSaved() { undo_.setClean(); }

signals:
    // Field of question n (both from 0) changed: 0 the question, 1 to 4 the
    // variants, VoprosRec::kLetterField the letter; n is -1 when all changed.
    void changed(int n, int field);

private:
    friend class SetTextCommand;
    friend class SetLetterCommand;
    friend class ReplaceCommand;
    void put(int n, int field, const QString &text);
    void putLetter(int n, const QString &letter);
    void putAll(const QuestionSet &set);

    QuestionSet set_;
    QUndoStack undo_;
};

}  // namespace editor
