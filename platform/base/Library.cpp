/*
 * Maps module loading onto dlopen, dlsym and dlclose. LoadLibraryA turns the name into a POSIX
 * path and expands it into candidate names with Candidates. It then looks for them with
 * FindInFolder, either in the given folder alone or in the search folders one after another. If no
 * folder has them, it hands the bare names to dlopen's own search. Open performs the dlopen and
 * traces the outcome. The HMODULE it returns is the dlopen handle itself, which GetProcAddress and
 * FreeLibrary pass straight to dlsym and dlclose.
 */
#include "base/Library.h"

#include "base/CommandLine.h"
#include "base/Environment.h"
#include "base/Files.h"
#include "base/Trace.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <vector>

namespace {

// The file names a requested name stands for: itself, and "x.so" for "x.dll".
std::vector<AnsiString> Candidates(const AnsiString& name)
{
    std::vector<AnsiString> names{name};
    if (SameText(ExtractFileExt(name), ".dll"))
        names.push_back(ChangeFileExt(name, ".so"));
    return names;
}

bool IsFile(const AnsiString& path)
{
    struct stat st;
    // The path is already POSIX here, so no drive conversion is done. stat follows links, so a
    // link to a regular file counts.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The path of the first candidate in folder (with a trailing '/'): an exact name first, else a
// name that differs only in case. "" when there is none.
AnsiString FindInFolder(const AnsiString& folder, const std::vector<AnsiString>& names)
{
    // Every exact name is tried before any directory scan. With names {"A.dll", "A.so"}, an exact
    // "A.so" wins over a case variant "a.dll".
    for (const AnsiString& name : names)
        if (IsFile(folder + name))
            return folder + name;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return {};
    AnsiString found;
    for (const AnsiString& name : names) {
        ::rewinddir(dir);
        while (const dirent* entry = ::readdir(dir)) {
            if (SameText(entry->d_name, name) && IsFile(folder + entry->d_name)) {
                found = folder + entry->d_name;
                break;
            }
        }
        if (!found.empty())
            break;
    }
    ::closedir(dir);
    return found;
}

HMODULE Open(const AnsiString& path)
{
    // RTLD_NOW resolves all symbols at load time, so a missing dependency fails here and not at a
    // later call. RTLD_LOCAL keeps the module's symbols out of the resolution of modules loaded
    // afterwards.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        TW_TRACE(library, "cannot load %s: %s", path.c_str(), ::dlerror());
    else
        TW_TRACE(library, "loaded %s", path.c_str());
    return static_cast<HMODULE>(handle);
}

} // namespace

HMODULE LoadLibraryA(LPCSTR fileName)
{
    // A null or empty name fails without a trace line.
    if (!fileName || !*fileName)
        return nullptr;
    AnsiString requested = ToPosixPath(fileName);
    AnsiString folder = ExtractFilePath(requested);
    std::vector<AnsiString> names = Candidates(ExtractFileName(requested));
    // For example, "C:\Prog\foo.dll" gives the folder TonwickRoot()+"/Prog/" and the names
    // {"foo.dll", "foo.so"}.
    if (!folder.empty()) {
        AnsiString path = FindInFolder(folder, names);
        if (path.empty()) {
            TW_TRACE(library, "%s: no such module", fileName);
            return nullptr;
        }
        return Open(path);
    }
    const AnsiString windows = TonwickRoot() + "/windows/";
    // The order is the program folder, then windows/system/, then windows/. An empty
    // ProgramFolder() is skipped rather than scanned.
    for (const AnsiString& dir : {ProgramFolder(), windows + "system/", windows}) {
        AnsiString path = dir.empty() ? AnsiString() : FindInFolder(dir, names);
        if (!path.empty())
            return Open(path);
    }
    for (const AnsiString& name : names)
        if (void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            TW_TRACE(library, "loaded %s from the loader's search path", name.c_str());
            return static_cast<HMODULE>(handle);
        }
    TW_TRACE(library, "%s: not found in %s, %ssystem, %s nor the loader's search path", fileName,
             ProgramFolder().c_str(), windows.c_str(), windows.c_str());
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (!module || !procName)
        return nullptr;
    void* symbol = ::dlsym(module, procName);
    if (!symbol)
        TW_TRACE(library, "no export %s", procName);
    return reinterpret_cast<FARPROC>(symbol);
}

// A null module gives FALSE; otherwise the result follows dlclose's 0-for-success.
BOOL FreeLibrary(HMODULE module) { return module && ::dlclose(module) == 0 ? TRUE : FALSE; }
