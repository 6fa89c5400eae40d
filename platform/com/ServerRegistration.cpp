/*
 * Writes, reads and removes class registrations in the classes keys. Registration sets the CLSID
 * key and its in-process server path, and optionally the ProgID pair. RegisterModuleServer finds
 * its own module's file through dladdr, then registers the type library embedded in that file.
 * CLSIDFromProgID and ProgIDFromCLSID read the same keys back.
 */
#include "com/ServerRegistration.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "com/ClassesKeys.h"
#include "com/ComPtr.h"
#include "com/TypeLib.h"

HRESULT RegisterInprocServer(REFCLSID clsid, const AnsiString& description, const AnsiString& modulePath,
                             const AnsiString& progId)
{
    const AnsiString key = "CLSID\\" + GUIDToString(clsid);
    // The && chain stops at the first failed write; keys already written remain.
    bool ok = WriteClassesString(key, "", description) &&
              WriteClassesString(key + "\\InprocServer32", "", modulePath) &&
              WriteClassesString(key + "\\InprocServer32", "ThreadingModel", "Apartment");
    if (ok && !progId.empty())
        ok = WriteClassesString(key + "\\ProgID", "", progId) &&
             WriteClassesString(progId, "", description) &&
             WriteClassesString(progId + "\\CLSID", "", GUIDToString(clsid));
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServer(REFCLSID clsid)
{
    const AnsiString key = "CLSID\\" + GUIDToString(clsid);
    AnsiString progId;
    bool ok = true;
    // The ProgID name is read from under the CLSID key, so the ProgID must be removed before that
    // key is deleted.
    if (ReadClassesString(key + "\\ProgID", "", progId) && !progId.empty())
        ok = DeleteClassesTree(progId);
    // The CLSID tree is deleted even when the ProgID deletion failed, because
    // DeleteClassesTree(key) is evaluated before && ok.
    ok = DeleteClassesTree(key) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* out)
{
    if (!progId || !out)
        return E_INVALIDARG;
    *out = GUID_NULL;
    AnsiString text;
    if (!ReadClassesString(OleStrToString(progId) + "\\CLSID", "", text))
        return CO_E_CLASSSTRING;
    return TryStringToGUID(text, *out) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    AnsiString progId;
    if (!ReadClassesString("CLSID\\" + GUIDToString(clsid) + "\\ProgID", "", progId) || progId.empty())
        return REGDB_E_CLASSNOTREG;
    std::u16string wide = AnsiToWide(progId);
    // Adding one copies the terminator; the caller frees the string with CoTaskMemFree.
    auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
    if (!copy)
        return E_OUTOFMEMORY;
    std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(OLECHAR));
    *out = copy;
    return S_OK;
}

AnsiString ModuleFileName(const void* addressInModule)
{
    Dl_info info{};
    if (!addressInModule || !dladdr(addressInModule, &info) || !info.dli_fname)
        return AnsiString();
    char resolved[PATH_MAX];
    // realpath resolves links. When it fails, the name dladdr reported is returned instead.
    if (realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

HRESULT RegisterModuleServer(const void* addressInModule, REFCLSID clsid, const AnsiString& description,
                             const AnsiString& progId)
{
    Dl_info info{};
    if (!addressInModule || !dladdr(addressInModule, &info) || !info.dli_fname || !*info.dli_fname)
        return SELFREG_E_CLASS;
    std::error_code ec;
    // absolute with lexically_normal does not follow symbolic links, unlike realpath in
    // ModuleFileName, so the registered path is the one the module was loaded by.
    const AnsiString path = std::filesystem::absolute(info.dli_fname, ec).lexically_normal().string();
    HRESULT hr = RegisterInprocServer(clsid, description, path, progId);
    if (FAILED(hr))
        return hr;
    const std::u16string wide = AnsiToWide(path);
    ComPtr<ITypeLib> lib;
    // When this step fails, the class keys written above stay registered.
    if (FAILED(LoadTypeLib(wide.c_str(), &lib)) || FAILED(RegisterTypeLib(lib.Get(), wide.c_str(), nullptr)))
        return SELFREG_E_TYPELIB;
    return S_OK;
}
