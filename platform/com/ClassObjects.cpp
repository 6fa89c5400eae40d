// Finding class objects: this process's registered ones, in-process modules, local servers.
#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "base/Files.h"
#include "base/Trace.h"
#include "com/ClassesKeys.h"
#include "com/ComApi.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "registry/HiveFiles.h"
#include "registry/Registry.h"

namespace {

// One class object offered with CoRegisterClassObject; the cookie is the only key that revokes it,
// and the held reference keeps the object alive until then.
struct RegisteredClass {
    CLSID clsid;
    ComPtr<IUnknown> object;
    DWORD context;
    DWORD cookie;
};

// Guards registered, nextCookie, transport and modules; it is never held while a class object, a
// module entry or the transport is called.
std::mutex lock;
std::vector<RegisteredClass> registered;
// Starts at 1 and only grows, so 0, which failed calls write to the cookie, never names a
// registration.
DWORD nextCookie = 1;
LocalServerTransport* transport = nullptr;
// Loaded modules stay loaded for the life of the process: objects they made may still be alive.
std::map<AnsiString, DllGetClassObjectFunc> modules;

// Context is a bit mask: a class registered with CLSCTX_LOCAL_SERVER (0x4) matches a request for
// CLSCTX_ALL (0x17), since 0x4 & 0x17 = 0x4, but not one for CLSCTX_INPROC_SERVER (0x1). The first
// match wins, and the ComPtr copy keeps the object referenced after the lock is dropped.
ComPtr<IUnknown> FindRegistered(REFCLSID clsid, DWORD context)
{
    std::lock_guard<std::mutex> guard(lock);
    for (const RegisteredClass& r : registered)
        if (r.clsid == clsid && (r.context & context))
            return r.object;
    return nullptr;
}

// A path that fails to load is not cached, so a later request tries it again.
DllGetClassObjectFunc LoadModule(const AnsiString& path)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = modules.find(path);
    if (it != modules.end())
        return it->second;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        TW_WARN(com, "cannot load %s: %s", path.c_str(), dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle, "DllGetClassObject"));
    if (!entry) {
        TW_WARN(com, "%s exports no DllGetClassObject", path.c_str());
        // A module without the entry point is closed again at once; only modules that have it
        // enter the cache.
        dlclose(handle);
        return nullptr;
    }
    modules.emplace(path, entry);
    return entry;
}

HRESULT InprocClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    AnsiString path;
    // The module path is the default value of the InprocServer32 key; a missing or empty value
    // counts as no in-process server.
    if (!ReadClassesString("CLSID\\" + GUIDToString(clsid) + "\\InprocServer32", "", path) || path.empty())
        return REGDB_E_CLASSNOTREG;
    path = ToPosixPath(path);
    if (!FileExists(path))
        return REGDB_E_CLASSNOTREG;
    DllGetClassObjectFunc entry = LoadModule(path);
    if (!entry)
        return REGDB_E_CLASSNOTREG;
    return entry(clsid, riid, object);
}

} // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!CoIsInitialized())
        return CO_E_NOTINITIALIZED;
    if (ComPtr<IUnknown> own = FindRegistered(clsid, context))
        return own->QueryInterface(riid, object);
    HRESULT hr = REGDB_E_CLASSNOTREG;
    // Any in-process result other than REGDB_E_CLASSNOTREG, success or another failure, ends the
    // search before a local server is tried.
    if (context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) {
        hr = InprocClassObject(clsid, riid, object);
        if (hr != REGDB_E_CLASSNOTREG)
            return hr;
    }
    if ((context & CLSCTX_LOCAL_SERVER) && transport)
        hr = transport->GetClassObject(clsid, riid, object);
    // Reached when no step served the class, including when no transport is installed.
    if (hr == REGDB_E_CLASSNOTREG) {
        // The class may well be registered in a hive that cannot be read: that is the failure.
        const AnsiString fault = HiveFileFault(HKEY_CLASSES_ROOT);
        if (!fault.empty())
            return SetErrorDescription(REGDB_E_READREGDB, AnsiString(), fault);
    }
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    ComPtr<IClassFactory> factory;
    // The factory reference is released when the ComPtr goes, after CreateInstance has taken its
    // own references.
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.PutVoid());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, riid, object);
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                              DWORD* cookie)
{
    if (!classObject || !cookie)
        return E_INVALIDARG;
    *cookie = 0;
    if (!CoIsInitialized())
        return CO_E_NOTINITIALIZED;
    DWORD id;
    LocalServerTransport* t;
    {
        std::lock_guard<std::mutex> guard(lock);
        id = nextCookie++;
        // The class is listed before the transport publishes it, so a client reached through the
        // transport can already find it in this process.
        registered.push_back({clsid, classObject, context, id});
        t = transport;
    }
    if (t && (context & CLSCTX_LOCAL_SERVER)) {
        HRESULT hr = t->RegisterClassObject(clsid, classObject, flags, id);
        if (FAILED(hr)) {
            // Undoes the entry added above, so a failed publication leaves nothing registered and
            // the cookie stays 0.
            CoRevokeClassObject(id);
            return hr;
        }
    }
    *cookie = id;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    ComPtr<IUnknown> object; // released outside the lock
    LocalServerTransport* t;
    DWORD context = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = registered.begin();
        while (it != registered.end() && it->cookie != cookie)
            ++it;
        if (it == registered.end())
            return E_INVALIDARG;
        object = it->object;
        context = it->context;
        registered.erase(it);
        t = transport;
    }
    // Only registrations that included CLSCTX_LOCAL_SERVER were published, so only those are
    // withdrawn from the transport.
    if (t && (context & CLSCTX_LOCAL_SERVER))
        t->RevokeClassObject(cookie);
    return S_OK;
}

void SetLocalServerTransport(LocalServerTransport* t)
{
    std::lock_guard<std::mutex> guard(lock);
    transport = t;
}

LocalServerTransport* GetLocalServerTransport()
{
    std::lock_guard<std::mutex> guard(lock);
    return transport;
}
