/*
 * Converts Windows-style paths to POSIX ones and cuts path texts apart. ToPosixPath is the only
 * step that reaches the file system's form: StatPath, and through it FileExists and
 * DirectoryExists, as well as ResolveProgram go through it. The Extract* and extension functions
 * work on the text alone and accept both separators. ExtensionStart is shared, so ExtractFileExt
 * and ChangeFileExt always agree on where an extension begins.
 */
#include "base/Files.h"

#include "base/Environment.h"

#include <sys/stat.h>

AnsiString ToPosixPath(std::string_view path)
{
    AnsiString result(path);
    // Separators are turned first, so the drive test below also catches "C:\x". For example,
    // "c:\a\b.txt" becomes "c:/a/b.txt" and then TonwickRoot() followed by "/a/b.txt", while "C:x"
    // or "D:/x" keep their text.
    for (char& c : result)
        if (c == '\\')
            c = '/';
    // The machine's drive: "C:" is the root.
    if (result.size() >= 2 && (result[0] == 'C' || result[0] == 'c') && result[1] == ':' &&
        (result.size() == 2 || result[2] == '/'))
        result.replace(0, 2, TonwickRoot());
    return result;
}

static bool StatPath(const AnsiString& path, struct stat& st)
{
    // An empty path is reported as missing without calling stat.
    return !path.empty() && ::stat(ToPosixPath(path).c_str(), &st) == 0;
}

bool FileExists(const AnsiString& path)
{
    struct stat st;
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const AnsiString& path)
{
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

static size_t LastSeparator(const AnsiString& path) { return path.find_last_of("/\\"); }

AnsiString ExtractFilePath(const AnsiString& path)
{
    size_t at = LastSeparator(path);
    // "a/b/c.txt" gives "a/b/"; a bare "c.txt" gives "".
    return at == AnsiString::npos ? AnsiString() : path.substr(0, at + 1);
}

AnsiString ExtractFileName(const AnsiString& path)
{
    size_t at = LastSeparator(path);
    return at == AnsiString::npos ? path : path.substr(at + 1);
}

static size_t ExtensionStart(const AnsiString& path)
{
    size_t dot = path.find_last_of('.');
    size_t sep = LastSeparator(path);
    // A dot before the last separator belongs to a folder name, so "a.d/b" has no extension.
    if (dot == AnsiString::npos || (sep != AnsiString::npos && dot < sep))
        return AnsiString::npos;
    return dot;
}

AnsiString ExtractFileExt(const AnsiString& path)
{
    size_t dot = ExtensionStart(path);
    return dot == AnsiString::npos ? AnsiString() : path.substr(dot);
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext)
{
    size_t dot = ExtensionStart(path);
    // ChangeFileExt("a/b.txt", "") gives "a/b"; a name without an extension just gets ext
    // appended.
    return (dot == AnsiString::npos ? path : path.substr(0, dot)) + ext;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path)
{
    if (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        return path;
    return path + '/';
}

AnsiString FolderOf(const AnsiString& path)
{
    size_t slash = path.find_last_of('/');
    // Only '/' counts here, unlike the Extract* functions: "a/b" gives "a", "/b" gives "/", "b"
    // gives ".".
    return slash == AnsiString::npos ? AnsiString(".") : slash == 0 ? AnsiString("/") : path.substr(0, slash);
}

AnsiString ResolveProgram(const AnsiString& path)
{
    AnsiString posix = ToPosixPath(path);
    if (FileExists(posix))
        return posix;
    if (SameText(ExtractFileExt(posix), ".exe")) {
        AnsiString bare = ChangeFileExt(posix, "");
        if (FileExists(bare))
            return bare;
    }
    // Neither form exists: the converted path is returned anyway, and the caller's start attempt
    // reports the failure.
    return posix;
}
