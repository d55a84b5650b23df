// SPDX-License-Identifier: MIT
#pragma once

#include "logic/voprosrec.h"
#include "platform/runtime/recordfile.h"

// q.txt in the working directory, open for the reading of one question only:
// it is opened anew for every question, so a change to the file shows at the
// next question asked.
class QuestionFile
{
public:
    static QString fileName() { return qtxt::fileName(); }

    // Opens q.txt (a missing one is created empty). An empty or missing file,
    // or one that cannot be opened, ends the program with a message box that
    // names the file and says what to do.
    QuestionFile();

    // Read record: question n is record n. A record that lies partly or wholly
    // beyond the end of the file reads as spaces there. A read error ends the
    // program as a failed open does.
    VoprosRec read(qint16 n);

    void close();

private:
    [[noreturn]] void fail();

    platform::RecordFile file_;
};
