#include "word/server/OfficeProcess.h"

#include "base/Environment.h"
#include "base/SysUtils.h"
#include "base/Trace.h"

#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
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

// FNV-1a, 64 bits: a short, stable name for a root path.
std::string HashOf(const std::string& text)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

void EnsureOfficeFolder(const AnsiString& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw Exception("cannot create the folder " + folder + ": " + std::strerror(errno));
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw Exception(folder + " is no folder");
}

// Writes the process id to a new temporary file beside `file` and renames it over `file`.
void WritePidFile(const AnsiString& file, pid_t pid)
{
    const AnsiString temp = file + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Exception("cannot write " + temp + ": " + std::strerror(errno));
    const std::string text = std::to_string(pid) + "\n";
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        throw Exception("cannot write " + file + ": " + std::strerror(error));
    }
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
    place.pipeName = "tonwick-" + HashOf(rootText);
    place.profileUrl = QUrl::fromLocalFile(QString::fromStdString(place.folder + "/profile"))
                           .toString(QUrl::FullyEncoded)
                           .toStdString();
    place.pidFile = place.folder + "/soffice.pid";
    return place;
}

AnsiString OfficeProgram()
{
    const AnsiString path = GetEnv("PATH");
    size_t start = 0;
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

void StartOffice(const OfficePlace& place, const AnsiString& program)
{
    EnsureOfficeFolder(place.folder);
    const std::vector<std::string> arguments{program,
                                             "--headless",
                                             "--invisible",
                                             "--nologo",
                                             "--norestore",
                                             "--nodefault",
                                             "--nolockcheck",
                                             "--accept=pipe,name=" + place.pipeName +
                                                 ";urp;StarOffice.ComponentContext",
                                             "-env:UserInstallation=" + place.profileUrl};
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    TW_TRACE(word, "starting %s on the pipe %s", program.c_str(), place.pipeName.c_str());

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
        ssize_t written = ::write(report[1], &office, sizeof office);
        ::_exit(office > 0 && written == sizeof office ? 0 : 1);
    }
    ::close(report[1]);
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
    WritePidFile(place.pidFile, office);
}

OfficeStartLock::OfficeStartLock(const OfficePlace& place)
{
    EnsureOfficeFolder(place.folder);
    const AnsiString file = place.folder + "/start.lock";
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw Exception("cannot open the lock " + file + ": " + std::strerror(errno));
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int error = errno;
            ::close(fd);
            throw Exception("cannot lock " + file + ": " + std::strerror(error));
        }
    }
}

OfficeStartLock::~OfficeStartLock() { ::close(fd); }
