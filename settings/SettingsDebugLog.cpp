// The settings program's debug log: SetReaderdebug.log in the TEMP folder. Texts are written as
// they come, without a line break, so successive texts run together.
#include "SettingsForm.h"

#include "base/Environment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first write of the process starts a new file, whether it succeeds or not.
bool FirstLogWrite = true;

// TEMP is read into a buffer of MAX_PATH characters: a longer value does not fit, and the text
// is dropped then, as it is without TEMP.
constexpr size_t LongestTempFolder = MAX_PATH - 1;

} // namespace

void WriteDebugLog(const AnsiString& text)
{
    const int mode = FirstLogWrite ? O_TRUNC : O_APPEND;
    FirstLogWrite = false;

    if (!HasEnv("TEMP"))
        return;
    const AnsiString folder = GetEnv("TEMP");
    if (folder.empty() || folder.size() > LongestTempFolder)
        return;

    // TEMP may be a folder that others can write to: a link or anything but a plain file at the
    // log's place is not written to, and a new log is the user's alone.
    const int log = open((folder + "/SetReaderdebug.log").c_str(),
                         O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | mode, 0600);
    if (log < 0)
        return;
    struct stat opened;
    if (fstat(log, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(log);
        return;
    }
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(log, text.data() + done, text.size() - done);
        if (n < 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(log);
}
