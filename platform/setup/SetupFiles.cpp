/*
 * Creates folders and places a built file in the machine in one of two ways: a copy that keeps the
 * source's permission bits, or a link to its absolute path. Both check the source and create the
 * target's folder through Prepare. Both then write through the atomic helpers and raise any error
 * again with both paths in the message.
 */
#include "setup/SetupFiles.h"

#include "base/AtomicFile.h"
#include "base/Files.h"
#include "base/SysUtils.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace fs = std::filesystem;

void EnsureFolder(const AnsiString& folder)
{
    std::error_code ec;
    fs::create_directories(ToPosixPath(folder), ec);
    // The DirectoryExists check makes success mean that the folder is really there, not only that
    // no error came back.
    if (ec || !DirectoryExists(folder))
        throw Exception("cannot create the folder " + folder + (ec ? ": " + ec.message() : AnsiString()));
}

namespace {

// The source as a POSIX path, checked to exist; target's folder is made.
std::pair<fs::path, fs::path> Prepare(const AnsiString& source, const AnsiString& target)
{
    fs::path from = ToPosixPath(source), to = ToPosixPath(target);
    if (!FileExists(from.string()))
        throw Exception("missing file " + from.string() + " (is it built?)");
    EnsureFolder(to.parent_path().string());
    return {from, to};
}

} // namespace

void InstallFile(const AnsiString& source, const AnsiString& target)
{
    auto [from, to] = Prepare(source, target);
    std::ifstream in(from, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    // Only the permission bits (mask 07777) are passed on. For example, an executable module at
    // 0755 stays 0755, so installed programs can still be started.
    const fs::perms mode = fs::status(from, ec).permissions();
    // The stream is tested after the whole read, so a failed open and a read error both end here.
    if (!in || ec)
        throw Exception("cannot read " + from.string() + (ec ? ": " + ec.message() : AnsiString()));
    try {
        WriteFileAtomically(to.string(), content, static_cast<mode_t>(mode) & 07777);
    } catch (const Exception& e) {
        throw Exception("cannot install " + from.string() + " as " + to.string() + ": " + e.what());
    }
}

void InstallLink(const AnsiString& source, const AnsiString& target)
{
    auto [from, to] = Prepare(source, target);
    // Installing never writes into a file, nor follows a link, that is there already.
    try {
        PlaceLinkAtomically(to.string(), fs::absolute(from).lexically_normal().string());
    } catch (const Exception& e) {
        throw Exception("cannot install " + from.string() + " as " + to.string() + ": " + e.what());
    }
}
