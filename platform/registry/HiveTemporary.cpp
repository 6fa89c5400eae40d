/*
 * Scans the hive's folder and deletes every entry that AtomicFile recognizes as a temporary of
 * this hive, logging each removal and each failure. Entries other than regular files and links are
 * kept.
 */
#include "registry/HiveTemporary.h"

#include "base/AtomicFile.h"
#include "base/Files.h"
#include "base/Trace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

void RemoveStaleTemporaries(const std::string& hiveFile)
{
    const std::string folder = FolderOf(hiveFile);
    const std::string hiveName = std::filesystem::path(hiveFile).filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view entryName = entry->d_name;
        if (!AtomicFile::IsTemporaryOf(hiveName, entryName))
            continue;
        // Removing the name never touches what a link points to; folders and the like stay.
        struct stat st;
        // fstatat without following links checks the entry itself; an entry that vanished
        // meanwhile is skipped.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            continue;
        // unlinkat with flag 0 removes only non-folders, which matches the check above.
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            TW_TRACE(registry, "removed %s/%s, left by a writer that stopped", folder.c_str(), entry->d_name);
        else
            TW_WARN(registry, "cannot remove %s/%s: %s", folder.c_str(), entry->d_name, std::strerror(errno));
    }
    ::closedir(dir);
}
