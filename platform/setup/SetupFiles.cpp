#include "setup/SetupFiles.h"

#include "base/Files.h"
#include "base/SysUtils.h"

#include <filesystem>

namespace fs = std::filesystem;

void EnsureFolder(const AnsiString& folder)
{
    std::error_code ec;
    fs::create_directories(ToPosixPath(folder), ec);
    if (ec || !DirectoryExists(folder))
        throw Exception("cannot create the folder " + folder + (ec ? ": " + ec.message() : AnsiString()));
}

void InstallFile(const AnsiString& source, const AnsiString& target)
{
    fs::path from = ToPosixPath(source), to = ToPosixPath(target);
    if (!FileExists(from.string()))
        throw Exception("missing file " + from.string() + " (is it built?)");
    EnsureFolder(to.parent_path().string());
    fs::path temp = to;
    temp += ".installing";
    std::error_code ec;
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw Exception("cannot install " + from.string() + " as " + to.string() + ": " + ec.message());
    }
}
