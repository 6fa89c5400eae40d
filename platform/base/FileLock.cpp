/*
 * Takes an exclusive flock on a lock file, either waiting as long as it takes or giving up at a
 * deadline.
 */
#include "base/FileLock.h"

#include "base/SysUtils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The public constructors delegate to this one, so a failure or a callback's exception while they
// wait still closes the file.
FileLock::FileLock(OpenOnly, const AnsiString& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        throw Exception("cannot open the lock " + path + ": " + std::strerror(errno));
}

FileLock::FileLock(const AnsiString& path, const std::function<void()>& waiting) : FileLock(OpenOnly{}, path)
{
    // Without a callback, told starts true and flock blocks from the first try. With a callback,
    // the first try does not block, so waiting() runs once and then the loop blocks.
    bool told = !waiting;
    while (::flock(fd_, LOCK_EX | (told ? 0 : LOCK_NB)) != 0) {
        if (errno == EWOULDBLOCK && !told) {
            told = true;
            waiting();
        } else if (errno != EINTR) {
            Fail(errno);
        }
    }
    held_ = true;
}

FileLock::FileLock(const AnsiString& path, std::chrono::milliseconds bound,
                   const std::function<void()>& pause)
    : FileLock(OpenOnly{}, path)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // EINTR just leads to another try.
        if (errno != EWOULDBLOCK && errno != EINTR)
            Fail(errno);
        // On timeout the object is left with held_ false and the file still open; Held() reports
        // this.
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        pause();
    }
    held_ = true;
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FileLock::Fail(int error) const
{
    throw Exception("cannot lock " + path_ + ": " + std::strerror(error));
}
