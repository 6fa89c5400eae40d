/*
 * Reads a whole file through POSIX calls, converting the path first and reporting any failure as
 * EFOpenError with the system's reason text.
 */
#include "vcl/FileStreams.h"

#include "base/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static EFOpenError OpenError(const AnsiString& fileName, int error)
{
    return EFOpenError("Datei \"" + fileName + "\" kann nicht geöffnet werden. " + std::strerror(error));
}

AnsiString ReadFileBytes(const AnsiString& fileName)
{
    const int fd = ::open(ToPosixPath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw OpenError(fileName, errno);
    AnsiString data;
    struct stat st;
    // The size only reserves space, and only for regular files; the loop reads until end of file
    // either way.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        data.reserve(size_t(st.st_size));
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0) {
            data.append(block, size_t(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno; // a folder fails here
            ::close(fd);
            throw OpenError(fileName, error);
        }
    }
    ::close(fd);
    return data;
}
