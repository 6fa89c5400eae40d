/*
 * Finds the office's socket by pipe name, connects to it and checks both the file and the
 * listening peer before handing the descriptor over. ConnectOfficeSocket sorts failures in two:
 * Silent when nothing answers (no socket, a name too long, a failed connect), Refused when
 * something answers that is not this user's office. RemoveOfficeSocket clears the socket an ended
 * office left.
 */
#include "word/server/OfficeSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

AnsiString OfficeSocketPath(const AnsiString& pipeName)
{
    // The office's runtime prefers /tmp and falls back to /var/tmp when /tmp is not writable.
    const char* folder = ::access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
    return AnsiString(folder) + "/OSL_PIPE_" + std::to_string(::geteuid()) + "_" + pipeName;
}

namespace {

OfficeSocketAnswer Refused(const AnsiString& why) { return {-1, true, why}; }

OfficeSocketAnswer Silent(const AnsiString& why) { return {-1, false, why}; }

} // namespace

OfficeSocketAnswer ConnectOfficeSocket(const AnsiString& pipeName, pid_t officeSession)
{
    const AnsiString path = OfficeSocketPath(pipeName);
    struct stat st {};
    // lstat, not stat, so a link is seen as a link and refused rather than followed.
    if (::lstat(path.c_str(), &st) != 0)
        return Silent(path + ": " + std::strerror(errno));
    if (S_ISLNK(st.st_mode))
        return Refused(path + " is a link");
    if (!S_ISSOCK(st.st_mode))
        return Refused(path + " is no socket");
    if (st.st_uid != ::geteuid())
        return Refused(path + " belongs to the user " + std::to_string(st.st_uid));

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the name and its terminating NUL, hence >= here and the copy of size + 1
    // bytes.
    if (path.size() >= sizeof address.sun_path)
        return Silent(path + ": the name is too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Silent(AnsiString("no socket: ") + std::strerror(errno));
    int result;
    do
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        return Silent(path + ": " + std::strerror(error));
    }

    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the uid and pid of the listening process; the office leads its own
    // session, so getsid of that pid must equal the recorded pid.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        const int error = errno;
        ::close(fd);
        return Refused(path + ": the peer is unknown (" + std::strerror(error) + ")");
    }
    AnsiString why;
    if (peer.uid != ::geteuid())
        why = path + ": the peer runs as the user " + std::to_string(peer.uid);
    else if (officeSession <= 0)
        why = path + ": no office of this machine is recorded";
    else if (::getsid(peer.pid) != officeSession)
        why =
            path + ": the peer (process " + std::to_string(peer.pid) + ") is not the office of this machine";
    if (!why.empty()) {
        ::close(fd);
        return Refused(why);
    }
    return {fd, false, ""};
}

void RemoveOfficeSocket(const AnsiString& pipeName)
{
    const AnsiString path = OfficeSocketPath(pipeName);
    struct stat st {};
    // Only a socket of this user's is unlinked, never a link or another user's file.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
        ::unlink(path.c_str());
}
