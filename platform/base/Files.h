#pragma once
// Paths and files. Every function takes Windows-style or POSIX paths: for file-system access the
// backslashes become '/', and the drive "C:" is the machine's root. The Extract* functions cut texts and accept both separators.
#include "base/AnsiString.h"
#include "base/Export.h"

#include <cstdint>
#include <memory>

TW_API AnsiString ToPosixPath(std::string_view path);

// True only for an existing file (a folder, "" or a missing name are not files).
TW_API bool FileExists(const AnsiString& path);
TW_API bool DirectoryExists(const AnsiString& path);

TW_API AnsiString ExtractFilePath(const AnsiString& path); // up to and with the last separator
TW_API AnsiString ExtractFileName(const AnsiString& path);
TW_API AnsiString ExtractFileExt(const AnsiString& path); // ".ext", or "" when the name has none
TW_API AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext);
TW_API AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);
// The folder of a POSIX path, without the last separator: "." for a bare name, "/" for a name in
// the root.
AnsiString FolderOf(const AnsiString& path);

// The file to start for a program path: our own programs exist without the ".exe" that the
// programs name them by, so "x.exe" resolves to "x" when only that exists. Returns a POSIX path.
TW_API AnsiString ResolveProgram(const AnsiString& path);

// File search with a Windows wildcard mask (* and ?, case-insensitive).
enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

struct TSearchState;

struct TSearchRec {
    AnsiString Name;
    int Attr = 0;
    int64_t Size = 0;
    int ExcludeAttr = 0;
    std::shared_ptr<TSearchState> FindHandle;
};

// pathAndMask is the folder followed by the mask ("dir\*.ac*"). Plain files are always found;
// folders, hidden and system entries only when attr asks for them. Returns 0 when an entry was
// found, else a Windows error code (2: no match, 3: no such folder).
TW_API int FindFirst(const AnsiString& pathAndMask, int attr, TSearchRec& rec);
TW_API int FindNext(TSearchRec& rec); // 0, or 18 when there are no more entries
TW_API void FindClose(TSearchRec& rec);

// Windows wildcard match of a file name, case-insensitive: FindFirst's own, not exported.
bool MatchesMask(std::string_view name, std::string_view mask);
