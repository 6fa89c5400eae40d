/*
 * Takes an exclusive flock on "<hive>.lock", creating that file with mode 0600, and keeps its
 * descriptor until destruction, when closing the descriptor releases the lock.
 */
#include "registry/HiveLock.h"

#include "base/Trace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

HiveLock::HiveLock(const std::string& hiveFile)
{
    const std::string lockFile = hiveFile + ".lock";
    int opened = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (opened < 0) {
        TW_WARN(registry, "cannot open the lock %s: %s", lockFile.c_str(), std::strerror(errno));
        return;
    }
    // A signal interrupting the wait retries it; any other failure closes the file and leaves the
    // lock not held.
    while (::flock(opened, LOCK_EX) != 0) {
        if (errno != EINTR) {
            TW_WARN(registry, "cannot lock %s: %s", lockFile.c_str(), std::strerror(errno));
            ::close(opened);
            return;
        }
    }
    fd_ = opened;
}

HiveLock::~HiveLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}
