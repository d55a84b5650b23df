#pragma once

#include "editor/document.h"
#include "logic/questioncheck.h"

#include <QAbstractListModel>

#include <array>

namespace editor {

// The ten questions of a document as the list beside the fields shows them:
// the start of each question, with marks for the texts the test window cuts
// off and the texts left empty. It follows the document by itself, measuring
// what fits once for each change; a screen reader gets each item whole.
class QuestionList : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit QuestionList(Document *doc, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The texts of question n (from 0) the test window cuts off, as the question
    // tool words them, measured when the question last changed.
    const QList<qfile::Finding> &fit(int n) const { return fit_[std::size_t(n)]; }

private:
    void follow(int n, int field);
    void measure(int n);

    Document *doc_;
    std::array<QList<qfile::Finding>, kQuestions> fit_;
};

}  // namespace editor
