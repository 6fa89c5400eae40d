#pragma once
// The process environment and the folders of the emulated machine.
#include "base/AnsiString.h"
#include "base/Export.h"
#include "base/WinTypes.h"

TW_API AnsiString GetEnv(const char* name); // "" when unset
TW_API bool HasEnv(const char* name);

// The emulated machine's root: $TONWICK_ROOT, else $XDG_DATA_HOME/tonwick, else
// ~/.local/share/tonwick. Without a trailing separator.
TW_API AnsiString TonwickRoot();

// "C:\\windows": TonwickRoot()/windows on the machine's drive (see ToPosixPath). When it fits
// together with its terminator, copies it into buffer and returns its length; else leaves buffer
// untouched and returns the size needed, terminator included.
TW_API UINT GetWindowsDirectoryA(char* buffer, UINT size);

// Blocks the calling thread; pumps no messages.
TW_API void Sleep(DWORD milliseconds);
