#pragma once
// A program's debug log in the TEMP folder. TEMP may be a folder that others can write to: a link
// or anything but a plain file found at the log's place is not written to (the text is dropped),
// and a new log is the user's alone. Without a usable TEMP the text is dropped too.
#include "base/AnsiString.h"
#include "base/Export.h"

#include <cstddef>

class TW_API TempLog {
public:
    // fileName: the log's name inside TEMP; longestFolder: the longest TEMP value the program's
    // path buffer takes.
    TempLog(const char* fileName, size_t longestFolder) : fileName_(fileName), longestFolder_(longestFolder)
    {
    }

    // Writes text as it stands. The first write of the process starts a new file, whether it
    // succeeds or not.
    void Write(const AnsiString& text);

private:
    const char* fileName_;
    size_t longestFolder_;
    bool firstWrite_ = true;
};
