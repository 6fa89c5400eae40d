#include "setup/SetupFiles.h"

#include "base/Files.h"
#include "base/SysUtils.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace fs = std::filesystem;

void EnsureFolder(const AnsiString& folder)
{
    std::error_code ec;
    fs::create_directories(ToPosixPath(folder), ec);
    if (ec || !DirectoryExists(folder))
        throw Exception("cannot create the folder " + folder + (ec ? ": " + ec.message() : AnsiString()));
}

AnsiString TemporaryNameFor(const AnsiString& target)
{
    static std::atomic<unsigned> counter{0};
    return target + ".installing." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

namespace {
// Makes target (creating its folder) what place puts at a fresh temporary name beside it, then
// renames it over target, so that an earlier file or link there is replaced atomically.
template <class Place>
void InstallBy(const AnsiString& source, const AnsiString& target, Place place)
{
    fs::path from = ToPosixPath(source), to = ToPosixPath(target);
    if (!FileExists(from.string()))
        throw Exception("missing file " + from.string() + " (is it built?)");
    EnsureFolder(to.parent_path().string());
    // A fresh name: installing never overwrites a file, nor follows a link, that is there already.
    fs::path temp = TemporaryNameFor(to.string());
    std::error_code ec, ignored;
    place(from, temp, ec);
    if (!ec)
        fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ignored);
        throw Exception("cannot install " + from.string() + " as " + to.string() + ": " + ec.message());
    }
}
} // namespace

void InstallFile(const AnsiString& source, const AnsiString& target)
{
    InstallBy(source, target, [](const fs::path& from, const fs::path& temp, std::error_code& ec) {
        fs::copy_file(from, temp, fs::copy_options::none, ec);
    });
}

void InstallLink(const AnsiString& source, const AnsiString& target)
{
    InstallBy(source, target, [](const fs::path& from, const fs::path& temp, std::error_code& ec) {
        fs::create_symlink(fs::absolute(from).lexically_normal(), temp, ec);
    });
}
