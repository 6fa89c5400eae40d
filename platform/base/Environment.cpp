/*
 * Reads environment variables and derives the emulated machine's folders from them.
 */
#include "base/Environment.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

AnsiString GetEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? AnsiString(value) : AnsiString();
}

bool HasEnv(const char* name) { return std::getenv(name) != nullptr; }

static AnsiString WithoutTrailingSlash(AnsiString path)
{
    // A lone "/" is kept, so the root is never emptied; "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

static AnsiString HomeFolder()
{
    AnsiString home = GetEnv("HOME");
    if (home.empty()) {
        // The password database is consulted only when HOME is unset or empty.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return home;
}

AnsiString TonwickRoot()
{
    AnsiString root = GetEnv("TONWICK_ROOT");
    if (!root.empty())
        return WithoutTrailingSlash(root);
    AnsiString data = GetEnv("XDG_DATA_HOME");
    if (data.empty())
        data = HomeFolder() + "/.local/share";
    return WithoutTrailingSlash(data) + "/tonwick";
}

UINT GetWindowsDirectoryA(char* buffer, UINT size)
{
    // On the machine's drive, so that it is as short as on Windows, however long the root's path.
    const AnsiString folder = "C:\\windows";
    // The strict < leaves room for the terminator: a size of 11 fits the 10 characters plus the
    // NUL.
    if (buffer && folder.size() < size) {
        std::memcpy(buffer, folder.c_str(), folder.size() + 1);
        return UINT(folder.size());
    }
    return UINT(folder.size() + 1);
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
