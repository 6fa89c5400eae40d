/*
 * Implements AtomicFile and the two helpers built on it. The constructor claims a fresh temporary
 * name with O_EXCL, and Write and WriteAt fill that file. Commit fsyncs it and renames it over the
 * target. The destructor closes the descriptor and unlinks the temporary unless Commit got as far
 * as the rename. TakeDescriptor hands over the descriptor only after Commit. PlaceLinkAtomically
 * uses the same temporary names to create a symlink and rename it into place.
 */
#include "base/AtomicFile.h"

#include "base/Files.h"
#include "base/SysUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

const char* const kMark = ".tmp.";

[[noreturn]] void Fail(const AnsiString& what, int error)
{
    throw Exception(what + ": " + std::strerror(error));
}

// A fresh temporary name for `path`: "<path>.tmp.<pid>.<n>", unique to the process and the call.
AnsiString TemporaryNameFor(const AnsiString& path)
{
    // The counter is atomic, so threads of one process never draw the same number; the pid keeps
    // processes apart.
    static std::atomic<unsigned> counter{0};
    return path + kMark + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

} // namespace

bool AtomicFile::IsTemporaryOf(std::string_view fileName, std::string_view name)
{
    const std::string prefix = std::string(fileName) + kMark;
    if (name.substr(0, prefix.size()) != prefix)
        return false;
    // "<pid>.<n>", both decimal.
    std::string_view rest = name.substr(prefix.size());
    size_t dot = rest.find('.');
    // This rejects a missing dot and an empty pid or counter: "x.tmp..3" and "x.tmp.12." fail. A
    // second dot fails the digit check below.
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size())
        return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dot && (rest[i] < '0' || rest[i] > '9'))
            return false;
    return true;
}

AtomicFile::AtomicFile(const AnsiString& path, mode_t mode) : path_(path)
{
    if (path.empty() || path.back() == '/')
        throw Exception("no file name in the path '" + path + "'");
    // A name taken already (a link planted there, another writer's file) is never opened.
    int error = 0;
    // Up to 100 fresh names are tried, and only while the name already exists (EEXIST); any other
    // error ends the loop at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = TemporaryNameFor(path);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // errno is saved at once, before later calls can change it.
        error = errno;
        if (fd_ < 0 && error != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temp_.clear();
        Fail("cannot create a temporary file for " + path, error);
    }
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

void AtomicFile::Write(std::string_view data)
{
    if (fd_ < 0 || committed_)
        throw Exception("cannot write " + path_ + ": the file is closed");
    while (!data.empty()) {
        ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("cannot write " + temp_, errno);
        // A write of zero bytes would loop forever, so it is treated as an error.
        if (n == 0)
            throw Exception("cannot write " + temp_ + ": nothing written");
        data.remove_prefix(size_t(n));
    }
}

void AtomicFile::WriteAt(off_t offset, std::string_view data)
{
    if (fd_ < 0 || committed_)
        throw Exception("cannot write " + path_ + ": the file is closed");
    while (!data.empty()) {
        ssize_t n = ::pwrite(fd_, data.data(), data.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        // Here a zero-byte write is reported as EIO.
        if (n <= 0)
            Fail("cannot write " + temp_, n < 0 ? errno : EIO);
        data.remove_prefix(size_t(n));
        offset += n;
    }
}

void AtomicFile::Commit()
{
    if (fd_ < 0 || committed_)
        throw Exception("cannot replace " + path_ + ": the file is closed");
    // The data is synced before the rename, so the name never points at content that has not yet
    // reached the disk.
    if (::fsync(fd_) != 0)
        Fail("cannot write " + temp_ + " to the disk", errno);
    if (::rename(temp_.c_str(), path_.c_str()) != 0)
        Fail("cannot replace " + path_ + " with " + temp_, errno);
    // This is set right after the rename, because the temporary is now the file and the destructor
    // must not unlink it. Errors from the folder sync below are ignored.
    committed_ = true;
    // The rename itself reaches the disk with the folder.
    if (int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

int AtomicFile::TakeDescriptor()
{
    // Before Commit, the object keeps the descriptor and the destructor closes it; -1 tells the
    // caller nothing was handed over.
    if (!committed_)
        return -1;
    int taken = fd_;
    // From here on, the destructor no longer closes the descriptor.
    fd_ = -1;
    return taken;
}

void WriteFileAtomically(const AnsiString& path, std::string_view data, mode_t mode)
{
    AtomicFile file(path, mode);
    file.Write(data);
    file.Commit();
}

void PlaceLinkAtomically(const AnsiString& path, const AnsiString& target, int folder)
{
    // A name taken already (a link planted there, another writer's) is never used.
    int error = EEXIST;
    // The loop goes on only while symlinkat reports EEXIST. If the rename fails, the new link is
    // removed and the loop stops.
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const AnsiString temp = TemporaryNameFor(path);
        if (::symlinkat(target.c_str(), folder, temp.c_str()) != 0) {
            error = errno;
            continue;
        }
        if (::renameat(folder, temp.c_str(), folder, path.c_str()) == 0)
            return;
        error = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        break;
    }
    // This is reached after 100 collisions or any other error, and reports the last errno.
    Fail("cannot place a link at " + path, error);
}
