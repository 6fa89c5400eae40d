/*
 * Places a link to the built file by creating it under a temporary name and renaming it over the
 * target. The target therefore never goes missing in between, and on any failure the temporary
 * link is removed.
 */
#include "setup/SetupLinks.h"

#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/SetupFiles.h"

#include <filesystem>

void InstallLink(const AnsiString& source, const AnsiString& target)
{
    namespace fs = std::filesystem;
    fs::path from = ToPosixPath(source), to = ToPosixPath(target);
    if (!FileExists(from.string()))
        throw Exception("missing file " + from.string() + " (is it built?)");
    EnsureFolder(to.parent_path().string());
    fs::path temp = TemporaryNameFor(to.string());
    std::error_code ec, ignored;
    // The link holds an absolute, normalized path, so it resolves the same way from any folder.
    fs::create_symlink(fs::absolute(from).lexically_normal(), temp, ec);
    if (!ec)
        fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ignored);
        throw Exception("cannot install " + from.string() + " as " + to.string() + ": " + ec.message());
    }
}
