#pragma once
// AtomicFile: a file replaced whole. The new content goes to a temporary file beside it
// ("<file>.tmp.<pid>.<n>", unique to the process and the call, made with O_EXCL|O_NOFOLLOW, so
// it is never an existing file or a link); Commit syncs it and renames it over the file. A reader
// sees the old file or the whole new one; a link at the file's name is replaced, never followed.
// Failures raise Exception naming the file and the cause; a temporary that is not committed is
// removed when the object goes.
#include "base/AnsiString.h"
#include "base/Export.h"

#include <fcntl.h>
#include <string_view>
#include <sys/types.h>

class TW_API AtomicFile {
public:
    // Creates the temporary file with `mode` (less the umask).
    AtomicFile(const AnsiString& path, mode_t mode);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends to the temporary file, all of data.
    void Write(std::string_view data);
    // Overwrites what was written at offset (a header filled in at the end).
    void WriteAt(off_t offset, std::string_view data);
    // Syncs the temporary file, renames it over the file and syncs the folder.
    void Commit();
    // After Commit: the descriptor of the file, for the caller to keep and close.
    int TakeDescriptor();

    const AnsiString& TemporaryName() const { return temp_; }

    // Whether `name` (a file name without folder) is one of the temporary names of `fileName`.
    static bool IsTemporaryOf(std::string_view fileName, std::string_view name);

private:
    AnsiString path_, temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// The whole of data as the new content of path (see AtomicFile).
TW_API void WriteFileAtomically(const AnsiString& path, std::string_view data, mode_t mode);

// A symbolic link to target at path, relative to the open folder `folder` (AT_FDCWD: the current
// one): made at a fresh temporary name of path (as AtomicFile's) and renamed over whatever is at
// path, so a reader sees the old entry or the finished link. Raises Exception naming path.
TW_API void PlaceLinkAtomically(const AnsiString& path, const AnsiString& target, int folder = AT_FDCWD);
