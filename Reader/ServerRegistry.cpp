// The automation server's registry entries under HKEY_CLASSES_ROOT and its type library's
// registration.
#include "AutomationServer.h"

#include "Reader_TLB.h"
#include "base/CommandLine.h"
#include "base/Files.h"
#include "base/ShortPath.h"
#include "com/ComPtr.h"
#include "com/Guid.h"
#include "com/TypeLib.h"
#include "registry/Registry.h"

namespace {

const char* const ProgId = "Reader.ReadSomeText";
const char* const Description = "Textlesemaschine";

// Any of the six white-space characters makes the path need its short form.
bool HasWhiteSpace(const AnsiString& text) { return text.find_first_of(" \t\r\n\v\f") != AnsiString::npos; }

// Each value opens its key anew; a failed write is not reported.
void WriteEntry(const AnsiString& key, const char* name, const AnsiString& data)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), &handle, nullptr) != ERROR_SUCCESS)
        return;
    // The size counts the closing zero of the string.
    RegSetValueExA(handle, name, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), DWORD(data.size() + 1));
    RegCloseKey(handle);
}

HRESULT LoadProgramTypeLib(const AnsiString& path, ITypeLib** lib)
{
    // LoadTypeLib takes a wide path, so the ANSI path is widened first.
    const std::u16string wide = AnsiToWide(path);
    return LoadTypeLib(wide.c_str(), lib);
}

} // namespace

AnsiString ServerProgramPath()
{
    const AnsiString path = ParamStr(0);
    // Without white space the path is used as it is; if no short form is got, the long path stays.
    if (!HasWhiteSpace(path))
        return path;
    const AnsiString shortPath = ShortPathName(path);
    return shortPath.empty() ? path : shortPath;
}

HRESULT UpdateServerRegistry(bool doRegister)
{
    const AnsiString path = ServerProgramPath();
    ComPtr<ITypeLib> lib;
    // The library is loaded from the program file; a failure here returns before any key is
    // written or deleted.
    HRESULT hr = LoadProgramTypeLib(path, &lib);
    if (FAILED(hr))
        return hr;
    ComPtr<ITypeInfo> classInfo;
    hr = lib->GetTypeInfoOfGuid(CLSID_ReadSomeText, &classInfo);
    if (FAILED(hr))
        return hr;
    TLIBATTR* attr = nullptr;
    hr = lib->GetLibAttr(&attr);
    if (FAILED(hr))
        return hr;
    // Copied out before ReleaseTLibAttr frees the attributes.
    const GUID libId = attr->guid;
    const WORD major = attr->wMajorVerNum, minor = attr->wMinorVerNum;
    lib->ReleaseTLibAttr(attr);

    const AnsiString classKey = "CLSID\\" + GUIDToString(CLSID_ReadSomeText);
    // Unregistering deletes both key trees and reports success whatever the deletes return; the
    // type library registration is left.
    if (!doRegister) {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, classKey.c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ProgId);
        return S_OK;
    }
    WriteEntry(classKey, "", Description);
    // The server is started with its path followed by /Automation.
    WriteEntry(classKey + "\\LocalServer32", "", path + " /Automation");
    WriteEntry(classKey + "\\LocalServer32", "ThreadingModel", "Apartment");
    WriteEntry(ProgId, "", Description);
    WriteEntry(AnsiString(ProgId) + "\\CLSID", "", GUIDToString(CLSID_ReadSomeText));
    WriteEntry(classKey + "\\ProgID", "", ProgId);
    // Major 1 and minor 0 give "1.0".
    WriteEntry(classKey + "\\Version", "", std::to_string(major) + "." + std::to_string(minor));
    WriteEntry(classKey + "\\Typelib", "", GUIDToString(libId));
    const std::u16string widePath = AnsiToWide(path);
    // Only this call's result is returned; the key writes above report nothing.
    return RegisterTypeLib(lib.Get(), widePath.c_str(), nullptr);
}

void RegisterAutomationServer()
{
    // The library is registered again, this time with a help directory.
    if (FAILED(UpdateServerRegistry(true)))
        return;
    AnsiString path = ParamStr(0);
    ComPtr<ITypeLib> lib;
    if (FAILED(LoadProgramTypeLib(path, &lib))) {
        // Falls back to a .tlb beside the program: a dot counts only after the last '/', so
        // "dir.v2/reader" becomes "dir.v2/reader.tlb".
        const size_t dot = path.find_last_of('.');
        const size_t slash = path.find_last_of('/');
        const bool hasDot = dot != AnsiString::npos && (slash == AnsiString::npos || dot > slash);
        path = (hasDot ? path.substr(0, dot) : path) + ".tlb";
        // The second load releases whatever the first left in lib.
        if (FAILED(LoadProgramTypeLib(path, lib.ReleaseAndGetAddressOf())))
            return;
    }
    const std::u16string widePath = AnsiToWide(path);
    const std::u16string helpDir = AnsiToWide(ExtractFilePath(path));
    // The help directory is the library's own folder; the result is ignored.
    RegisterTypeLib(lib.Get(), widePath.c_str(), helpDir.c_str());
}
