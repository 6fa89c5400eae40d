/*
 * Starts, finds and ends the machine's office and keeps its records under the root's office
 * folder. StartOffice starts the office twice forked on a fresh random pipe name and records its
 * pid, then its pipe name; RecordedOfficePid and RecordedPipeName read these back through
 * ReadRecord. EndOffice kills the recorded office's process group, which works because the office
 * leads its own session.
 */
#include "word/server/OfficeProcess.h"

#include "base/AtomicFile.h"
#include "base/Environment.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "word/server/OfficeSocket.h"

#include <QUrl>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// 128 random bits in hexadecimal: the part of the pipe name nobody can guess.
std::string RandomPart()
{
    // getrandom may fill fewer bytes than asked or be interrupted, so the loop goes on until all
    // 16 are had; they become 32 hex digits (0x0a gives "0a"), the length RecordedPipeName checks
    // for.
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Exception(AnsiString("no random numbers for the office's pipe: ") + std::strerror(errno));
        got += static_cast<size_t>(n);
    }
    std::string hex;
    for (unsigned char b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

// The first line of a small plain file of this user's, not followed through a link; "" otherwise.
std::string ReadRecord(const AnsiString& file)
{
    // O_NOFOLLOW makes the open fail on a link, and fstat on the open descriptor checks the file
    // actually read: a regular file owned by the effective user.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return "";
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        // One read of at most 128 bytes, retried only when interrupted; a record is one short
        // line.
        char buffer[128];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
        }
        if (n > 0)
            text.assign(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // Only text ending in a newline counts: "4242\n" yields "4242", while "4242" alone, or an
    // empty read, yields "".
    const size_t end = text.find('\n');
    return end == std::string::npos ? "" : text.substr(0, end);
}

void EnsureOfficeFolder(const AnsiString& folder)
{
    // An existing folder is accepted; lstat then refuses a link, even one to a folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw Exception("cannot create the folder " + folder + ": " + std::strerror(errno));
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw Exception(folder + " is no folder");
}

// Writes `line` as the whole of `file`, replacing it atomically.
void WriteRecord(const AnsiString& file, const std::string& line)
{
    WriteFileAtomically(file, line + "\n", 0600);
}

} // namespace

OfficePlace OfficePlace::OfMachine()
{
    std::error_code ec;
    std::filesystem::path root = std::filesystem::absolute(TonwickRoot(), ec).lexically_normal();
    std::string rootText = root.string();
    while (rootText.size() > 1 && rootText.back() == '/')
        rootText.pop_back();
    OfficePlace place;
    place.folder = rootText + "/office";
    place.pipeFile = place.folder + "/pipe";
    place.profileUrl = QUrl::fromLocalFile(QString::fromStdString(place.folder + "/profile"))
                           .toString(QUrl::FullyEncoded)
                           .toStdString();
    place.pidFile = place.folder + "/soffice.pid";
    return place;
}

AnsiString RecordedPipeName(const OfficePlace& place)
{
    const std::string name = ReadRecord(place.pipeFile);
    const std::string prefix = "tonwick-";
    if (name.size() != prefix.size() + 32 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.find_first_not_of("0123456789abcdef", prefix.size()) != std::string::npos)
        return "";
    return name;
}

pid_t RecordedOfficePid(const OfficePlace& place)
{
    const std::string text = ReadRecord(place.pidFile);
    // At most nine digits keeps stol within pid_t; "0", like an empty or malformed record, gives
    // 0, meaning none.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(text));
}

AnsiString OfficeProgram()
{
    const AnsiString path = GetEnv("PATH");
    size_t start = 0;
    // Running while start <= size tries the entry after the last colon; empty entries, as in
    // "/usr/bin::/bin", are skipped, and a candidate whose canonical path fails lets the search go
    // on.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == AnsiString::npos)
            end = path.size();
        AnsiString dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty())
            continue;
        AnsiString candidate = dir + "/soffice";
        if (::access(candidate.c_str(), X_OK) == 0) {
            std::error_code ec;
            auto resolved = std::filesystem::canonical(candidate, ec);
            if (!ec)
                return resolved.string();
        }
    }
    return "";
}

AnsiString StartOffice(const OfficePlace& place, const AnsiString& program)
{
    EnsureOfficeFolder(place.folder);
    const AnsiString pipeName = "tonwick-" + RandomPart();
    const std::vector<std::string> arguments{program,
                                             "--headless",
                                             "--invisible",
                                             "--nologo",
                                             "--norestore",
                                             "--nodefault",
                                             "--nolockcheck",
                                             "--accept=pipe,name=" + pipeName +
                                                 ";urp;StarOffice.ComponentContext",
                                             "-env:UserInstallation=" + place.profileUrl};
    // The list is built before fork, so the children need not allocate; the const_cast suits
    // execv's signature.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    TW_TRACE(word, "starting %s on the pipe %s", program.c_str(), pipeName.c_str());

    // Twice forked: the office is a child of init and leads a session (and process group) of its
    // own, so neither the end of this process nor a signal to its group reaches it. The middle
    // process reports the office's pid through the pipe.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw Exception(AnsiString("cannot start the office: ") + std::strerror(errno));
    pid_t middle = ::fork();
    if (middle < 0) {
        int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        throw Exception(AnsiString("cannot start the office: ") + std::strerror(error));
    }
    if (middle == 0) {
        pid_t office = ::fork();
        if (office == 0) {
            ::setsid();
            const rlimit space{OfficeAddressSpace, OfficeAddressSpace};
            ::setrlimit(RLIMIT_AS, &space);
            ::signal(SIGPIPE, SIG_DFL); // the office's own business, whatever this process does
            int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            // Nothing of this process stays open in the office.
            ::close_range(3, ~0U, 0);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // The office's pid, or -1 when the second fork failed, goes to the parent through the
        // pipe; _exit skips the exit handlers and stdio buffers copied from this process.
        ssize_t written = ::write(report[1], &office, sizeof office);
        ::_exit(office > 0 && written == sizeof office ? 0 : 1);
    }
    ::close(report[1]);
    // The write end is already closed here, so a middle process that dies without writing yields
    // end of file, not an endless wait.
    pid_t office = -1;
    ssize_t got = 0;
    do
        got = ::read(report[0], &office, sizeof office);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    if (got != sizeof office || office <= 0)
        throw Exception("cannot start the office " + program);
    // The pid is written first, so a recorded pipe name is never newer than the recorded pid.
    WriteRecord(place.pidFile, std::to_string(office));
    WriteRecord(place.pipeFile, pipeName);
    return pipeName;
}

bool OfficeLives(pid_t office)
{
    // Not a child of this process: gone when its /proc entry is gone or a zombie.
    char state = 0;
    // The letter after the command decides: "1234 (soffice.bin) S" gives 'S', alive; a failed scan
    // leaves 0.
    const std::string stat = "/proc/" + std::to_string(office) + "/stat";
    if (FILE* f = std::fopen(stat.c_str(), "r")) {
        if (std::fscanf(f, "%*d (%*[^)]) %c", &state) != 1)
            state = 0;
        std::fclose(f);
    }
    return state != 0 && state != 'Z' && state != 'X';
}

void EndOffice(const OfficePlace& place)
{
    const pid_t office = RecordedOfficePid(place);
    const AnsiString pipeName = RecordedPipeName(place);
    // kill with -office reaches the whole group; the wait is at most 100 polls of 50 ms, 5 s, and
    // then it goes on regardless.
    if (office > 0) {
        TW_WARN(word, "ending the office (process group %d)", static_cast<int>(office));
        ::kill(-office, SIGKILL);
        for (int i = 0; i < 100 && OfficeLives(office); ++i)
            ::usleep(50000);
    }
    // A killed office cannot remove its socket itself.
    if (!pipeName.empty())
        RemoveOfficeSocket(pipeName);
    // Dropped only when it still names the office just ended, so a record written meanwhile by a
    // new start stays.
    if (RecordedOfficePid(place) == office)
        ::unlink(place.pidFile.c_str());
}

FileLock LockOfficeStart(const OfficePlace& place)
{
    EnsureOfficeFolder(place.folder);
    return FileLock(place.folder + "/start.lock");
}
