// SPDX-License-Identifier: MIT
#pragma once

#include "editor/document.h"
#include "forms/textfit.h"
#include "logic/questioncheck.h"

#include <QAbstractListModel>

#include <array>
#include <optional>

namespace editor {

// The ten questions of a document as the list beside the fields shows them:
// the start of each question, with marks for the texts the test window cuts
// off and the texts left empty, and, apart from these warnings, in the error
// colour and bold, the texts that stop a save. Its owner tells it what changed, and it
// measures only that text again, and only whether it fits: how much of a
// cut text shows is worked out when it is asked for. A screen reader gets
// each item whole. It measures in the rooms of a question area the window
// shows (the preview), and nothing until it has them.
class QuestionList : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit QuestionList(Document *doc, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The texts of question n (from 0) the test window cuts off, as the question
    // tool words them.
    const QList<questions::Finding> &fit(int n) const;
    // Whether the test window cuts off field of question n (0 the question).
    bool cut(int n, int field) const { return fields_[std::size_t(n)][std::size_t(field)].cut; }

    // Measures every text in rooms, from now on.
    void measureIn(const windows::TextRooms &rooms);

    // Field of question n changed (as Document::changed says): it is measured
    // again, and the item repainted if what it shows changed.
    void refresh(int n, int field);

private:
    // Measures field of question n again, or all its texts when field is -1.
    void measure(int n, int field = -1);
    QString display(int n) const;

    // Whether the test window cuts a text off, and once asked, how it words that.
    struct FieldFit
    {
        bool cut = false;
        bool stops = false;  // too long for its field, or a character the test cannot show
        std::optional<questions::Finding> finding;
    };

    Document *doc_;
    std::optional<windows::TextRooms> rooms_;
    mutable std::array<std::array<FieldFit, kTexts>, kQuestions> fields_;
    // The findings of each question, gathered from its fields when asked.
    mutable std::array<QList<questions::Finding>, kQuestions> fit_;
    mutable std::array<bool, kQuestions> fitStale_{};
    // What each item shows: a change that leaves it as it is repaints nothing.
    std::array<QString, kQuestions> shown_;
};

}  // namespace editor
