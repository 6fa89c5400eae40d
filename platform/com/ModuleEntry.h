#pragma once
// The entry points of an in-process server module (DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer, DllUnregisterServer), served from the table of the module's classes. A module
// links tw_moduleentry and names its classes, in one place:
//
//   const ModuleTable& ThisModule()
//   {
//       static TClassFactory<Calc> factory;
//       static const ModuleClass classes[] = {{CLSID_Calc, factory, "Calc Class", "Test.Calc", &LIBID_Calc, 1, 0}};
//       static const ModuleTable table{classes};
//       return table;
//   }
#include "com/ComApi.h"

#include <span>

struct ModuleClass {
    const CLSID& clsid;
    IClassFactory& factory;
    const char* description;
    const char* progId; // "" for none
    // The type library embedded in the module, registered with the class and removed with it;
    // null when the module has none.
    const GUID* typeLib = nullptr;
    WORD typeLibMajor = 0, typeLibMinor = 0;
};

struct ModuleTable {
    std::span<const ModuleClass> classes;
    // Whether the module may be unloaded now; null: never (a library inside cannot be unloaded).
    bool (*canUnload)() = nullptr;
    // Registration beyond the classes' own entries, after them; null for none.
    HRESULT (*registerMore)() = nullptr;
};

// Defined once by each module; visible inside the module only.
__attribute__((visibility("hidden"))) const ModuleTable& ThisModule();

// The exports, the only symbols a module shows.
#define TW_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
TW_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);
TW_MODULE_EXPORT HRESULT DllCanUnloadNow();
TW_MODULE_EXPORT HRESULT DllRegisterServer();
TW_MODULE_EXPORT HRESULT DllUnregisterServer();
