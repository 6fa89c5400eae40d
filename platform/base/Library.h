#pragma once
// Modules loaded by file name at run time.
#include "base/Export.h"
#include "base/WinTypes.h"

typedef HINSTANCE HMODULE;
typedef intptr_t (*FARPROC)();

// A name without a folder is searched for as Windows does: in the program's folder, then in the
// machine's windows/system and windows/ folders, then along the loader's own search path. Names
// match regardless of case, and "x.dll" is also found as the shared object "x.so". A name with a
// folder is loaded from that folder only. nullptr when no file is found or it cannot be loaded;
// the reason goes to the "library" debug channel.
TW_API HMODULE LoadLibraryA(LPCSTR fileName);

// The export of that name; nullptr when the module has none.
TW_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Drops one load of the module; it is unloaded with its last one.
TW_API BOOL FreeLibrary(HMODULE module);

// An export as the function type the caller knows it by (FARPROC is only a placeholder type).
template <class Proc>
Proc GetProcAddressAs(HMODULE module, LPCSTR procName)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, procName)));
}
