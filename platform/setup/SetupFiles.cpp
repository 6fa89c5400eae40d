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

void InstallFile(const AnsiString& source, const AnsiString& target)
{
    fs::path from = ToPosixPath(source), to = ToPosixPath(target);
    if (!FileExists(from.string()))
        throw Exception("missing file " + from.string() + " (is it built?)");
    EnsureFolder(to.parent_path().string());
    // A fresh name: copying never overwrites a file, nor follows a link, that is there already.
    fs::path temp = TemporaryNameFor(to.string());
    std::error_code ec, ignored;
    fs::copy_file(from, temp, fs::copy_options::none, ec);
    if (!ec)
        fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ignored);
        throw Exception("cannot install " + from.string() + " as " + to.string() + ": " + ec.message());
    }
}
