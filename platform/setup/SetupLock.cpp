/*
 * Holds an exclusive flock on the root's lock file for as long as the object lives. The
 * constructor first tries without blocking, traces once that it must wait, and then blocks.
 * Closing the descriptor in the destructor releases the lock.
 */
#include "setup/SetupLock.h"

#include "base/SysUtils.h"
#include "base/Trace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

SetupLock::SetupLock(const AnsiString& root)
{
    const AnsiString file = root + "/.setup.lock";
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        throw Exception("cannot open the lock " + file + ": " + std::strerror(errno));
    bool waited = false;
    // EINTR repeats the call. Any other error closes the descriptor and raises.
    while (::flock(fd_, LOCK_EX | (waited ? 0 : LOCK_NB)) != 0) {
        if (errno == EWOULDBLOCK && !waited) {
            TW_TRACE(setup, "another tonwick-setup works on %s; waiting for it", root.c_str());
            waited = true;
        } else if (errno != EINTR) {
            int error = errno;
            ::close(fd_);
            throw Exception("cannot lock " + file + ": " + std::strerror(error));
        }
    }
}

SetupLock::~SetupLock() { ::close(fd_); }
