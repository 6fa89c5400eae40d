#pragma once
// Registration of classes under HKEY_CLASSES_ROOT, as servers' DllRegisterServer writes it.
#include "base/Export.h"
#include "com/Unknown.h"

// Writes CLSID\{clsid} (default = description), CLSID\{clsid}\InprocServer32 (default = module
// path, ThreadingModel "Apartment") and, when progId is not empty, CLSID\{clsid}\ProgID and
// progId (default = description) with progId\CLSID. SELFREG_E_CLASS when a write fails.
TW_API HRESULT RegisterInprocServer(REFCLSID clsid, const AnsiString& description,
                                    const AnsiString& modulePath, const AnsiString& progId);
// DllRegisterServer of a module with an embedded type library: registers the class as above under
// the path the module was loaded by (the installed file, even when that is a link to the build;
// addressInModule is any address inside it), then the type library under the same path.
// SELFREG_E_CLASS or SELFREG_E_TYPELIB when a step fails.
TW_API HRESULT RegisterModuleServer(const void* addressInModule, REFCLSID clsid,
                                    const AnsiString& description, const AnsiString& progId);
// Removes CLSID\{clsid} and the ProgID key it names, each with everything below it.
TW_API HRESULT UnregisterServer(REFCLSID clsid);

// S_OK, or CO_E_CLASSSTRING when the ProgID is not registered.
TW_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* out);
// The ProgID registered for the class, allocated with CoTaskMemAlloc; REGDB_E_CLASSNOTREG when none.
TW_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* out);

// The full path of the program or module file holding the given address, e.g.
// ModuleFileName(reinterpret_cast<const void*>(&DllRegisterServer)) inside a module. "" when unknown.
TW_API AnsiString ModuleFileName(const void* addressInModule);
