#include "registry/HiveTemporary.h"

#include "base/Trace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

const char* const kTemporaryMark = ".tmp.";

std::string FolderOf(const std::string& file)
{
    std::string folder = std::filesystem::path(file).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// "<pid>.<n>", both decimal.
bool IsTemporarySuffix(std::string_view rest)
{
    size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size())
        return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dot && (rest[i] < '0' || rest[i] > '9'))
            return false;
    return true;
}

} // namespace

HiveTemporary::HiveTemporary(const std::string& hiveFile) : hive(hiveFile)
{
    static std::atomic<unsigned> counter{0};
    const std::string prefix = hiveFile + kTemporaryMark + std::to_string(::getpid()) + ".";
    // A name taken already (a link planted there, a file of another writer) is never opened.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = prefix + std::to_string(++counter);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    created = fd >= 0;
    if (!created)
        TW_WARN(registry, "cannot create %s: %s", name.c_str(), std::strerror(errno));
}

HiveTemporary::~HiveTemporary()
{
    if (fd >= 0)
        ::close(fd);
    if (created && !renamed)
        ::unlink(name.c_str());
}

bool HiveTemporary::Write(const std::string& text)
{
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            TW_WARN(registry, "cannot write %s: %s", name.c_str(),
                    n < 0 ? std::strerror(errno) : "nothing written");
            return false;
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0) {
        TW_WARN(registry, "cannot write %s to the disk: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool HiveTemporary::ReplaceHive()
{
    if (fd < 0 || ::rename(name.c_str(), hive.c_str()) != 0) {
        TW_WARN(registry, "cannot replace %s with %s: %s", hive.c_str(), name.c_str(), std::strerror(errno));
        return false;
    }
    renamed = true;
    if (int dir = ::open(FolderOf(hive).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int HiveTemporary::TakeDescriptor()
{
    if (!renamed)
        return -1;
    int taken = fd;
    fd = -1;
    return taken;
}

void RemoveStaleTemporaries(const std::string& hiveFile)
{
    const std::string folder = FolderOf(hiveFile);
    const std::string prefix = std::filesystem::path(hiveFile).filename().string() + kTemporaryMark;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view entryName = entry->d_name;
        if (entryName.substr(0, prefix.size()) != prefix ||
            !IsTemporarySuffix(entryName.substr(prefix.size())))
            continue;
        // Removing the name never touches what a link points to; folders and the like stay.
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            TW_TRACE(registry, "removed %s/%s, left by a writer that stopped", folder.c_str(), entry->d_name);
        else
            TW_WARN(registry, "cannot remove %s/%s: %s", folder.c_str(), entry->d_name, std::strerror(errno));
    }
    ::closedir(dir);
}
