// Loading type libraries from files and through the registry, and registering them.
#include <cstdio>

#include "base/Files.h"
#include "com/BstrHolder.h"
#include "com/ClassesKeys.h"
#include "com/ComPtr.h"
#include "com/TypeLibObjects.h"

namespace {

// Version keys are written as Windows writes them: hexadecimal major "." minor.
AnsiString VersionKey(WORD major, WORD minor)
{
    // Hexadecimal without padding, so major 10 and minor 2 give "a.2"; two WORDs need at most 9
    // characters plus the terminator, which fits the buffer.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x.%x", major, minor);
    return buf;
}

// sscanf returns 2 only when both numbers parse and nothing follows them: "1.0" gives 2, "1.0z"
// gives 3 because %c takes the extra character, and "FLAGS" gives 1 because no dot follows the F.
bool ParseVersionKey(const AnsiString& key, unsigned& major, unsigned& minor)
{
    char tail;
    return std::sscanf(key.c_str(), "%x.%x%c", &major, &minor, &tail) == 2;
}

// The registry form of the typelib marshaler's and the dispatch marshaler's classes.
const char kProxyDual[] = "{00020424-0000-0000-C000-000000000046}";
const char kProxyDispatch[] = "{00020420-0000-0000-C000-000000000046}";

// Every version subkey of a library lives under this key; loading, registering and unregistering
// all build their paths from it.
AnsiString LibKey(REFGUID guid) { return "TypeLib\\" + GUIDToString(guid); }

} // namespace

HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // *out is nulled before this check, so with a valid out pointer the caller sees null on every
    // failure.
    if (!file)
        return E_INVALIDARG;
    AnsiString path = ToPosixPath(OleStrToString(file));
    // A name that is no existing file goes through ResolveProgram, and the resolved path is the
    // one read and, with REGKIND_REGISTER, registered.
    if (!FileExists(path))
        path = ResolveProgram(path);
    auto lib = std::make_shared<TlLibrary>();
    if (!ReadTypeLibFile(path, *lib))
        return TYPE_E_CANTLOADLIBRARY;
    ComPtr<ITypeLib> result;
    HRESULT hr = CreateTypeLibObject(lib, &result);
    if (FAILED(hr))
        return hr;
    // Registration happens before the pointer is handed out, so a failed registration releases the
    // library through ComPtr and leaves *out null.
    if (kind == REGKIND_REGISTER) {
        std::u16string full = AnsiToWide(path);
        hr = RegisterTypeLib(result.Get(), full.c_str(), nullptr);
        if (FAILED(hr))
            return hr;
    }
    *out = result.Detach();
    return S_OK;
}

HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** out) { return LoadTypeLibEx(file, REGKIND_NONE, out); }

HRESULT LoadRegTypeLib(REFGUID guid, WORD major, WORD minor, LCID, ITypeLib** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    const AnsiString key = LibKey(guid);
    // The exact version, else the highest minor of the same major above the one asked for.
    AnsiString version;
    unsigned bestMinor = 0;
    // Among version subkeys with the same major and a minor no lower than the one asked for, the
    // largest minor wins: asked 1.2 with subkeys 1.0, 1.2, 1.5 and 2.0, this picks 1.5. Subkeys
    // that are no version are skipped.
    for (const AnsiString& sub : ClassesSubkeys(key)) {
        unsigned ma, mi;
        if (!ParseVersionKey(sub, ma, mi) || ma != major || mi < minor)
            continue;
        if (version.empty() || mi > bestMinor) {
            version = sub;
            bestMinor = mi;
        }
    }
    if (version.empty())
        return TYPE_E_LIBNOTREGISTERED;
    AnsiString path;
    // The path is the default value of 0\linux64; failing that, the first LCID subkey, in
    // ClassesSubkeys order, that has a linux64 path is used.
    if (!ReadClassesString(key + "\\" + version + "\\0\\linux64", "", path)) {
        bool found = false;
        for (const AnsiString& lcid : ClassesSubkeys(key + "\\" + version))
            if (ReadClassesString(key + "\\" + version + "\\" + lcid + "\\linux64", "", path)) {
                found = true;
                break;
            }
        if (!found)
            return TYPE_E_LIBNOTREGISTERED;
    }
    std::u16string wide = AnsiToWide(path);
    // Loaded by path without registering it again.
    return LoadTypeLib(wide.c_str(), out);
}

HRESULT RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir)
{
    if (!lib || !fullPath)
        return E_INVALIDARG;
    TLIBATTR* attr = nullptr;
    HRESULT hr = lib->GetLibAttr(&attr);
    if (FAILED(hr))
        return hr;
    // The attributes are copied so they can be released at once; only the copy is read below.
    TLIBATTR a = *attr;
    lib->ReleaseTLibAttr(attr);
    BstrHolder nameB, docB;
    // Index -1 asks for the library's own name and doc string.
    lib->GetDocumentation(-1, &nameB, &docB, nullptr, nullptr);
    AnsiString name = nameB.ToString(), doc = docB.ToString();

    const AnsiString libGuid = GUIDToString(a.guid);
    const AnsiString version = VersionKey(a.wMajorVerNum, a.wMinorVerNum);
    const AnsiString key = LibKey(a.guid) + "\\" + version;
    // The chain stops at the first failed write, and then the loop below never starts. The default
    // value is the doc string, or the name when that is empty; FLAGS is written in decimal.
    bool ok = WriteClassesString(key, "", doc.empty() ? name : doc) &&
              WriteClassesString(key + "\\0\\linux64", "", OleStrToString(fullPath)) &&
              WriteClassesString(key + "\\FLAGS", "", std::to_string(a.wLibFlags)) &&
              WriteClassesString(key + "\\HELPDIR", "", helpDir ? OleStrToString(helpDir) : AnsiString());

    // ok in the condition ends registration at the first failed interface write; type infos that
    // cannot be read are skipped without failing.
    for (UINT i = 0; ok && i < lib->GetTypeInfoCount(); ++i) {
        ComPtr<ITypeInfo> info;
        if (FAILED(lib->GetTypeInfo(i, &info)))
            continue;
        TYPEATTR* ta = nullptr;
        if (FAILED(info->GetTypeAttr(&ta)))
            continue;
        TYPEKIND kind = ta->typekind;
        GUID iid = ta->guid;
        bool dual = ta->wTypeFlags & TYPEFLAG_FDUAL;
        info->ReleaseTypeAttr(ta);
        // Only dispatch types get Interface keys; all other kinds are left out.
        if (kind != TKIND_DISPATCH)
            continue;
        BstrHolder typeName;
        info->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr);
        const AnsiString ikey = "Interface\\" + GUIDToString(iid);
        // Dual interfaces get the typelib marshaler's class, pure dispinterfaces the dispatch
        // marshaler's; both proxy subkeys hold the same value.
        const char* proxy = dual ? kProxyDual : kProxyDispatch;
        ok = WriteClassesString(ikey, "", typeName.ToString()) &&
             WriteClassesString(ikey + "\\ProxyStubClsid", "", proxy) &&
             WriteClassesString(ikey + "\\ProxyStubClsid32", "", proxy) &&
             WriteClassesString(ikey + "\\TypeLib", "", libGuid) &&
             WriteClassesString(ikey + "\\TypeLib", "Version", VersionKey(a.wMajorVerNum, a.wMinorVerNum));
    }
    return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnRegisterTypeLib(REFGUID guid, WORD major, WORD minor, LCID lcid, SYSKIND)
{
    const AnsiString key = LibKey(guid);
    const AnsiString version = VersionKey(major, minor);
    // Only an exactly matching version key, formatted as RegisterTypeLib writes it, can be
    // removed.
    if (!ClassesKeyExists(key + "\\" + version))
        return TYPE_E_REGISTRYACCESS;
    // The interfaces come from the registered library itself.
    ComPtr<ITypeLib> lib;
    // If the library cannot be loaded, its interface keys stay and only the library keys are
    // removed.
    if (SUCCEEDED(LoadRegTypeLib(guid, major, minor, lcid, &lib))) {
        for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
            ComPtr<ITypeInfo> info;
            TYPEATTR* ta = nullptr;
            if (FAILED(lib->GetTypeInfo(i, &info)) || FAILED(info->GetTypeAttr(&ta)))
                continue;
            AnsiString ikey = "Interface\\" + GUIDToString(ta->guid);
            bool isInterface = ta->typekind == TKIND_DISPATCH;
            info->ReleaseTypeAttr(ta);
            AnsiString owner;
            // An interface key is deleted only when its TypeLib value names this library, compared
            // case-insensitively, so the same IID registered by another library stays.
            if (isInterface && ReadClassesString(ikey + "\\TypeLib", "", owner) &&
                SameText(owner, GUIDToString(guid)))
                DeleteClassesTree(ikey);
        }
    }
    bool ok = DeleteClassesTree(key + "\\" + version);
    bool versionsLeft = false;
    // The library key goes only when no subkey parses as a version: removing 1.0 from a key that
    // also holds 2.0 keeps it.
    for (const AnsiString& sub : ClassesSubkeys(key)) {
        unsigned ma, mi;
        if (ParseVersionKey(sub, ma, mi))
            versionsLeft = true;
    }
    if (!versionsLeft)
        ok = DeleteClassesTree(key) && ok;
    return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT DispGetIDsOfNames(ITypeInfo* info, LPOLESTR* names, UINT count, DISPID* ids)
{
    // The type info does all the work; these wrappers only reject a null one.
    if (!info)
        return E_INVALIDARG;
    return info->GetIDsOfNames(names, count, ids);
}

HRESULT DispInvoke(void* instance, ITypeInfo* info, DISPID member, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    if (!info)
        return E_INVALIDARG;
    return info->Invoke(instance, member, flags, params, result, excepInfo, argErr);
}
