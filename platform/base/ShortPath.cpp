/*
 * Makes white-space-free forms of paths by placing symbolic links in the shortnames folder under
 * the machine root. ShortPathName makes the path absolute and normal, and returns it unchanged
 * when it holds no white space. Otherwise it opens the alias folder with OpenAliasFolder and
 * derives the link name with AliasName, which uses PathHash. It replaces the link through
 * PlaceLinkAtomically unless LinkLeadsTo finds that it already leads to the full path.
 * GetShortPathNameA wraps this in the Windows buffer-size protocol.
 */
#include "base/ShortPath.h"

#include "base/AtomicFile.h"
#include "base/Environment.h"
#include "base/Files.h"
#include "base/SysUtils.h"
#include "base/Trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* AliasFolder = "shortnames";

bool HasWhiteSpace(std::string_view text)
{
    return text.find_first_of(" \t\r\n\v\f") != std::string_view::npos;
}

// FNV-1a, 64 bits: stable across runs and builds.
std::string PathHash(std::string_view path)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : path) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char text[17];
    // The buffer holds 16 hex digits and the terminator, and the zero padding keeps the suffix at
    // exactly 16 uppercase digits.
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(hash));
    return text;
}

std::string AliasName(const std::string& fullPath)
{
    std::string name;
    // "/x/My File.txt" gives "MyFile.txt~" followed by the hash. Because the hash covers the whole
    // path, files of the same name in different folders get different suffixes.
    for (char c : std::filesystem::path(fullPath).filename().string())
        if (!HasWhiteSpace(std::string_view(&c, 1)))
            name += c;
    return name + "~" + PathHash(fullPath);
}

struct Fd {
    // A value of -1 means nothing is owned; the destructor closes any other descriptor when the
    // scope ends.
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The alias folder, opened without following a link at its place; made when missing.
int OpenAliasFolder(const std::string& root)
{
    Fd rootFd{::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (rootFd.fd < 0)
        return -1;
    // O_NOFOLLOW makes openat fail when a symbolic link stands at the alias folder's place.
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(rootFd.fd, AliasFolder, flags);
    // EEXIST means the folder appeared between the failed open and mkdirat, so it is opened again.
    // On failure the result is -1 with errno set, which the caller reports.
    if (fd < 0 && errno == ENOENT && (::mkdirat(rootFd.fd, AliasFolder, 0755) == 0 || errno == EEXIST))
        fd = ::openat(rootFd.fd, AliasFolder, flags);
    return fd;
}

bool LinkLeadsTo(int dirFd, const std::string& name, const std::string& target)
{
    // The buffer is one byte longer than the target, so a longer link content yields n greater
    // than the target size and never passes as a match. readlinkat adds no terminator, which is
    // why the comparison goes by length. A missing link gives -1.
    std::string content(target.size() + 1, '\0');
    const ssize_t n = ::readlinkat(dirFd, name.c_str(), content.data(), content.size());
    return n == ssize_t(target.size()) && content.compare(0, target.size(), target) == 0;
}

} // namespace

AnsiString ShortPathName(const AnsiString& path)
{
    std::error_code ec;
    // lexically_normal removes "." and ".." from the text alone, without resolving links.
    const std::string full = std::filesystem::absolute(ToPosixPath(path), ec).lexically_normal().string();
    struct stat st;
    // An unconvertible path or a missing file gives "".
    if (ec || full.empty() || ::stat(full.c_str(), &st) != 0)
        return AnsiString();
    if (!HasWhiteSpace(full))
        return full;

    const std::string root = TonwickRoot();
    // An alias placed under that root would hold white space itself.
    if (HasWhiteSpace(root)) {
        TW_WARN(base, "no short name for %s: the machine's root %s holds white space", full.c_str(),
                root.c_str());
        return AnsiString();
    }
    Fd folder{OpenAliasFolder(root)};
    if (folder.fd < 0) {
        TW_WARN(base, "no short name for %s: %s/%s: %s", full.c_str(), root.c_str(), AliasFolder,
                std::strerror(errno));
        return AnsiString();
    }
    const std::string name = AliasName(full);
    try {
        // A reader sees either the old entry at the alias's place or the finished link.
        if (!LinkLeadsTo(folder.fd, name, full))
            PlaceLinkAtomically(name, full, folder.fd);
    } catch (const Exception& e) {
        TW_WARN(base, "no short name for %s: %s/%s: %s", full.c_str(), root.c_str(), AliasFolder, e.what());
        return AnsiString();
    }
    // The returned path is built from the plain root, which has been checked to be free of white
    // space.
    return root + "/" + AliasFolder + "/" + name;
}

DWORD GetShortPathNameA(const char* longPath, char* shortPath, DWORD size)
{
    if (!longPath)
        return 0;
    const AnsiString result = ShortPathName(longPath);
    if (result.empty())
        return 0;
    // With a 10-character result, a size of 10 returns 11 and leaves the buffer untouched, while a
    // size of 11 copies 11 bytes and returns 10. A null buffer only asks for the size.
    if (!shortPath || result.size() + 1 > size)
        return DWORD(result.size() + 1);
    std::memcpy(shortPath, result.c_str(), result.size() + 1);
    return DWORD(result.size());
}
