#pragma once
// The COM runtime: apartments, class objects and object creation.
#include "base/Export.h"
#include "com/Unknown.h"

struct TW_API IClassFactory : IUnknown {
    static constexpr GUID uuid = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** object) PURE;
    STDMETHOD(LockServer)(BOOL lock) PURE;

protected:
    ~IClassFactory() = default;
};
inline constexpr IID IID_IClassFactory = IClassFactory::uuid;

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_SERVER = 0x15,
    CLSCTX_ALL = 0x17,
};

enum COINIT : DWORD {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
};

enum REGCLS : DWORD {
    REGCLS_SINGLEUSE = 0,
    REGCLS_MULTIPLEUSE = 1,
    REGCLS_MULTI_SEPARATE = 2,
    REGCLS_SUSPENDED = 4,
};

// Per thread, counted: S_OK for the first call, S_FALSE for further ones, RPC_E_CHANGED_MODE
// when the thread already is in the other kind of apartment.
TW_API HRESULT CoInitialize(void* reserved);
TW_API HRESULT CoInitializeEx(void* reserved, DWORD coinit);
TW_API void CoUninitialize();
// Whether the calling thread is initialized (CoInitialize not yet balanced by CoUninitialize).
TW_API bool CoIsInitialized();

// Finds the class object: first one registered in this process with CoRegisterClassObject (for a
// context with CLSCTX_LOCAL_SERVER), then the in-process server named under
// HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32, then a local server through the transport.
// CO_E_NOTINITIALIZED on a thread without CoInitialize; REGDB_E_CLASSNOTREG when nothing serves
// the class (also when the module file is missing or cannot be loaded).
TW_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid, void** object);
TW_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);

// A running program offers its class object to clients. The cookie revokes it.
TW_API HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                                     DWORD* cookie);
TW_API HRESULT CoRevokeClassObject(DWORD cookie);

// The exports of an in-process server module.
typedef HRESULT (*DllGetClassObjectFunc)(REFCLSID, REFIID, void**);
typedef HRESULT (*DllCanUnloadNowFunc)();
typedef HRESULT (*DllRegisterServerFunc)();

// Where local servers (other processes) are reached. Without a transport installed, a class that
// only has a LocalServer32 entry gives REGDB_E_CLASSNOTREG.
class TW_API LocalServerTransport {
public:
    virtual ~LocalServerTransport() = default;
    // A class object of a server process, started when it is not running.
    virtual HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) = 0;
    // Publishes a class object of this process (CoRegisterClassObject with CLSCTX_LOCAL_SERVER).
    virtual HRESULT RegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD flags, DWORD cookie) = 0;
    virtual HRESULT RevokeClassObject(DWORD cookie) = 0;
};
// Installs the transport (null removes it); the caller keeps ownership.
TW_API void SetLocalServerTransport(LocalServerTransport* transport);
TW_API LocalServerTransport* GetLocalServerTransport();
