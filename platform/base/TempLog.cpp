/*
 * Write opens the log at TEMP/fileName_ per call: it truncates on the object's first call and
 * appends afterwards. It opens without following a link, then writes only if fstat shows a regular
 * file.
 */
#include "base/TempLog.h"

#include "base/Environment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void TempLog::Write(const AnsiString& text)
{
    const int mode = firstWrite_ ? O_TRUNC : O_APPEND;
    firstWrite_ = false;

    if (!HasEnv("TEMP"))
        return;
    const AnsiString folder = GetEnv("TEMP");
    if (folder.empty() || folder.size() > longestFolder_)
        return;

    const int log = open((folder + "/" + fileName_).c_str(),
                         O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | mode, 0600);
    if (log < 0)
        return;
    struct stat opened;
    if (fstat(log, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(log);
        return;
    }
    // Partial writes continue from done; an error drops the rest.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(log, text.data() + done, text.size() - done);
        if (n < 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(log);
}
