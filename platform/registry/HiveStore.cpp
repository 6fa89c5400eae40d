#include "registry/HiveStore.h"

#include "base/AtomicFile.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "registry/HiveLock.h"
#include "registry/HiveTemporary.h"
#include "registry/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

HiveStore& HiveStore::For(const std::string& file)
{
    static std::mutex storesMutex;
    // Never destroyed: programs may touch the registry from static destructors.
    static auto* stores = new std::map<std::string, std::unique_ptr<HiveStore>>;
    std::lock_guard lock(storesMutex);
    auto& store = (*stores)[file];
    if (!store)
        store = std::make_unique<HiveStore>(file);
    return *store;
}

HiveStore::HiveStore(std::string file) : file(std::move(file)), data(std::make_unique<HiveData>()) {}

HiveStore::~HiveStore()
{
    if (fd >= 0)
        ::close(fd);
}

static bool SameFile(const struct stat& a, const struct stat& b)
{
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
    if (::lstat(file.c_str(), &onDisk) != 0) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        missing = true;
        data = std::make_unique<HiveData>();
        fault.clear();
        return;
    }
    struct stat held;
    if (!force && fd >= 0 && ::fstat(fd, &held) == 0 && SameFile(held, onDisk))
        return;

    int newFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (newFd < 0 && errno == ENOENT) {
        Refresh(force);
        return;
    }
    if (fd >= 0)
        ::close(fd);
    fd = newFd;
    missing = false;
    std::string text, error;
    struct stat opened;
    if (fd < 0 || ::fstat(fd, &opened) != 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(opened.st_mode)) {
        error = "is not a file";
    } else if (!ReadAll(fd, text)) {
        error = std::string("cannot be read: ") + std::strerror(errno);
    } else if (auto parsed = ParseHive(text, error)) {
        data = std::make_unique<HiveData>(std::move(*parsed));
        fault.clear();
        return;
    }
    data.reset();
    fault = file + ": " + error;
    TW_WARN(registry, "%s: %s; its keys count as missing and it is not written", file.c_str(), error.c_str());
}

void HiveStore::Read(const std::function<void(const HiveData*)>& read)
{
    std::lock_guard lock(mutex);
    Refresh(false);
    read(data.get());
}

LONG HiveStore::Store(HiveData&& hive)
{
    int written = -1;
    try {
        AtomicFile temporary(file, 0600);
        temporary.Write(SerializeHive(hive));
        temporary.Commit();
        written = temporary.TakeDescriptor();
    } catch (const Exception& e) {
        TW_WARN(registry, "%s", e.what());
        return ERROR_ACCESS_DENIED;
    }
    // What was just written is the content now: held as read, without reading it back.
    if (fd >= 0)
        ::close(fd);
    fd = written;
    missing = false;
    data = std::make_unique<HiveData>(std::move(hive));
    fault.clear();
    return ERROR_SUCCESS;
}

LONG HiveStore::Modify(const std::function<LONG(HiveData&, bool& changed)>& change)
{
    std::lock_guard lock(mutex);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    HiveLock fileLock(file);
    if (!fileLock.Held())
        return ERROR_ACCESS_DENIED;
    RemoveStaleTemporaries(file);
    Refresh(true);
    if (!data)
        return ERROR_BADDB;
    HiveData next = *data;
    bool changed = false;
    LONG result = change(next, changed);
    if (result == ERROR_SUCCESS && changed)
        result = Store(std::move(next));
    return result;
}

LONG HiveStore::EnsureExists()
{
    return Modify([this](HiveData&, bool& changed) {
        changed = missing;
        return LONG(ERROR_SUCCESS);
    });
}

std::string HiveStore::Fault()
{
    std::lock_guard lock(mutex);
    Refresh(false);
    return fault;
}
