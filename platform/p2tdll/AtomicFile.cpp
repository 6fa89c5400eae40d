/*
 * Writes a file by way of a hidden temporary file in the same folder. The constructor creates that
 * file exclusively, and Write appends to it. Commit syncs and closes it, renames it over the
 * target, then syncs the folder. The destructor deletes the temporary file unless Commit cleared
 * its name, so a throw before the rename leaves the target as it was.
 */
#include "p2tdll/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    // errno must still hold the failing call's code when this runs.
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

AtomicFile::AtomicFile(const std::string& path) : path_(path)
{
    size_t slash = path.find_last_of('/');
    // A bare name uses the current folder; for example, "out.txt" gives folder "./".
    folder_ = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        throw std::runtime_error("no file name in the output path '" + path + "'");
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", unsigned(random()));
        // The name is cut to 200 characters, so the dot, the name and the nine-character suffix
        // take at most 210.
        temp_ = folder_ + "." + name.substr(0, 200) + suffix;
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name clash leads to another suffix, for up to 16 tries. Any other error stops at
        // once.
        if (fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        Fail("cannot create a temporary file in " + folder_);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

void AtomicFile::Write(std::string_view data)
{
    while (!data.empty()) {
        // write may take fewer bytes than asked, so the loop sends the rest.
        ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("cannot write " + temp_);
        data.remove_prefix(size_t(n));
    }
}

void AtomicFile::Commit()
{
    if (::fsync(fd_) != 0)
        Fail("cannot write " + temp_);
    int fd = fd_;
    // fd_ is set to -1 before close, so the destructor never closes it again, even when close
    // fails.
    fd_ = -1;
    if (::close(fd) != 0)
        Fail("cannot write " + temp_);
    if (::rename(temp_.c_str(), path_.c_str()) != 0)
        Fail("cannot replace " + path_);
    temp_.clear();
    // The rename itself reaches the disk with the folder.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
