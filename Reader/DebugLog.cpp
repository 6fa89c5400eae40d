// The reading program's debug log: readerdebug.log in the TEMP folder.
#include "Reader1.h"

#include "base/Environment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first write of the process starts a new file.
bool FirstLogWrite = true;

// The folder, a separator and the terminator must fit into MAX_PATH characters.
constexpr size_t LongestTempFolder = MAX_PATH - 2;

} // namespace

void WriteDebugLog(const AnsiString& text)
{
    const int mode = FirstLogWrite ? O_TRUNC : O_APPEND;
    FirstLogWrite = false;

    // Without a usable TEMP folder the text is dropped.
    if (!HasEnv("TEMP"))
        return;
    const AnsiString folder = GetEnv("TEMP");
    if (folder.empty() || folder.size() > LongestTempFolder)
        return;

    // TEMP may be a folder that others can write to: a link or anything but a plain file found at
    // the log's place is not written to (the text is dropped), and a new log is the user's alone.
    const int log = open((folder + "/readerdebug.log").c_str(),
                         O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | mode, 0600);
    if (log < 0)
        return;
    struct stat opened;
    if (fstat(log, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(log);
        return;
    }
    const AnsiString line = text + "\r\n";
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = write(log, line.data() + done, line.size() - done);
        if (n < 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(log);
}
