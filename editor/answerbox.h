// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>

namespace editor {

// The choice of the right answer: a combo box whose chosen value a screen
// reader can read. Qt 6.4 gives its combo boxes no text and its popup list no
// selection over AT-SPI, so Orca finds no value to speak; this one offers its
// chosen text as its own text and value, and says a new one chosen by keys.
class AnswerBox : public QComboBox
{
    Q_OBJECT

public:
    explicit AnswerBox(QWidget *parent = nullptr);
};

}  // namespace editor
