/*
 * Keeps one parsed copy of each hive file per process and reloads it only when the file on disk
 * differs from the one held open. Readers take the store's mutex, refresh and see the content.
 * Writers in Modify also take the file lock, clear temporaries, re-read unconditionally, change a
 * copy and, when something changed, write it through AtomicFile. The descriptor of the file just
 * written becomes the held one, so the next refresh finds it unchanged without reading it again.
 */
#include "registry/HiveStore.h"

#include "base/AtomicFile.h"
#include "base/FileLock.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "registry/HiveTemporary.h"
#include "registry/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

HiveStore& HiveStore::For(const std::string& file)
{
    static std::mutex storesMutex;
    // Never destroyed: programs may touch the registry from static destructors.
    static auto* stores = new std::map<std::string, std::unique_ptr<HiveStore>>;
    std::lock_guard lock(storesMutex);
    // operator[] adds an empty slot for a file seen for the first time. The returned reference
    // stays valid because entries are never erased and the map is never destroyed.
    auto& store = (*stores)[file];
    if (!store)
        store = std::make_unique<HiveStore>(file);
    return *store;
}

HiveStore::HiveStore(std::string file) : file_(std::move(file)), data_(std::make_unique<HiveData>()) {}

HiveStore::~HiveStore()
{
    if (fd_ >= 0)
        ::close(fd_);
}

static bool SameFile(const struct stat& a, const struct stat& b)
{
    // Device and inode alone would match a file rewritten in place; the size and the nanosecond
    // mtime catch writes to the same inode.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

static bool ReadAll(int fd, std::string& text)
{
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, size_t(n));
    }
}

void HiveStore::Refresh(bool force)
{
    struct stat onDisk;
    // Any lstat failure, not only a missing file, counts as missing: empty content and no fault.
    if (::lstat(file_.c_str(), &onDisk) != 0) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        missing_ = true;
        data_ = std::make_unique<HiveData>();
        fault_.clear();
        return;
    }
    struct stat held;
    if (!force && fd_ >= 0 && ::fstat(fd_, &held) == 0 && SameFile(held, onDisk))
        return;

    // O_NONBLOCK keeps a FIFO in the hive's place from blocking the open, and the S_ISREG check
    // below then rejects it. O_NOFOLLOW makes a link there fail to open, which is reported as
    // unreadable.
    int newFd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // The file went away between lstat and open. The retry either sees it missing or sees whatever
    // replaced it.
    if (newFd < 0 && errno == ENOENT) {
        Refresh(force);
        return;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = newFd;
    missing_ = false;
    std::string text, error;
    struct stat opened;
    if (fd_ < 0 || ::fstat(fd_, &opened) != 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(opened.st_mode)) {
        error = "is not a file";
    } else if (!ReadAll(fd_, text)) {
        error = std::string("cannot be read: ") + std::strerror(errno);
    } else if (auto parsed = ParseHive(text, error)) {
        data_ = std::make_unique<HiveData>(std::move(*parsed));
        fault_.clear();
        return;
    }
    // With data null, Read hands out null and Modify returns ERROR_BADDB.
    data_.reset();
    fault_ = file_ + ": " + error;
    TW_WARN(registry, "%s: %s; its keys count as missing and it is not written", file_.c_str(),
            error.c_str());
}

void HiveStore::Read(const std::function<void(const HiveData*)>& read)
{
    std::lock_guard lock(mutex_);
    Refresh(false);
    read(data_.get());
}

LONG HiveStore::Store(HiveData&& hive)
{
    int written = -1;
    try {
        AtomicFile temporary(file_, 0600);
        temporary.Write(SerializeHive(hive));
        temporary.Commit();
        written = temporary.TakeDescriptor();
    } catch (const Exception& e) {
        TW_WARN(registry, "%s", e.what());
        return ERROR_ACCESS_DENIED;
    }
    // What was just written is the content now: held as read, without reading it back.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = written;
    missing_ = false;
    data_ = std::make_unique<HiveData>(std::move(hive));
    fault_.clear();
    return ERROR_SUCCESS;
}

LONG HiveStore::Modify(const std::function<LONG(HiveData&, bool& changed)>& change)
{
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
    // Held until the change is stored; a lock that cannot be had is reported and nothing is written.
    std::optional<FileLock> fileLock;
    try {
        fileLock.emplace(file_ + ".lock");
    } catch (const Exception& e) {
        TW_WARN(registry, "%s", e.what());
        return ERROR_ACCESS_DENIED;
    }
    RemoveStaleTemporaries(file_);
    // Forced: here, under the file lock, even an unchanged identity is re-read, so the change
    // starts from the disk content.
    Refresh(true);
    if (!data_)
        return ERROR_BADDB;
    // The change works on a copy, so a change that fails, or a store that fails, leaves data_ as
    // it was.
    HiveData next = *data_;
    bool changed = false;
    LONG result = change(next, changed);
    if (result == ERROR_SUCCESS && changed)
        result = Store(std::move(next));
    return result;
}

LONG HiveStore::EnsureExists()
{
    return Modify([this](HiveData&, bool& changed) {
        // Only a missing file counts as a change, which stores an empty hive, just the header. An
        // existing file is left untouched.
        changed = missing_;
        return LONG(ERROR_SUCCESS);
    });
}

std::string HiveStore::Fault()
{
    std::lock_guard lock(mutex_);
    Refresh(false);
    return fault_;
}
