#pragma once

#include "editor/document.h"
#include "logic/questioncheck.h"

#include <QAbstractListModel>

#include <array>

namespace editor {

// The ten questions of a document as the list beside the fields shows them:
// the start of each question, with marks for the texts the test window cuts
// off and the texts left empty. Its owner tells it what changed, and it
// measures only that text again; a screen reader gets each item whole.
class QuestionList : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit QuestionList(Document *doc, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The texts of question n (from 0) the test window cuts off, as the question
    // tool words them, measured when the question last changed.
    const QList<questions::Finding> &fit(int n) const { return fit_[std::size_t(n)]; }

    // Field of question n changed (as Document::changed says): it is measured
    // again, and the item repainted if what it shows changed.
    void refresh(int n, int field);

private:
    // Measures field of question n again, or all its texts when field is -1.
    void measure(int n, int field = -1);
    QString display(int n) const;

    Document *doc_;
    std::array<QList<questions::Finding>, kQuestions> fit_;
    // What each item shows: a change that leaves it as it is repaints nothing.
    std::array<QString, kQuestions> shown_;
};

}  // namespace editor
