// A small in-process server module: the class TestCalc with its dual interface ITestCalc.
#include "TestServer_TLB.h"
#include "com/ComBase.h"

#include "com/ClassFactory.h"
#include "com/DispatchObject.h"

#include <atomic>

namespace {

std::atomic<int> liveObjects{0};

AnsiString ThisModule() { return ModuleFileName(reinterpret_cast<const void*>(&liveObjects)); }

class TestCalc final : public TDispatchObject<ITestCalc> {
public:
    TestCalc() { ++liveObjects; }

    STDMETHODIMP Add(LONG a, SHORT b, LONG* sum) override
    {
        *sum = a + b;
        return S_OK;
    }
    STDMETHODIMP get_Name(BSTR* value) override
    {
        *value = SysAllocStringLen(name_.Get(), name_.Length());
        return S_OK;
    }
    STDMETHODIMP put_Name(BSTR value) override
    {
        name_ = BstrHolder(std::u16string_view(value, SysStringLen(value)));
        return S_OK;
    }
    STDMETHODIMP Fail(BSTR message) override
    {
        return SetErrorDescription(DISP_E_EXCEPTION, "TestServer.TestCalc", OleStrToString(message),
                                   ITestCalc::uuid);
    }
    STDMETHODIMP get_Enabled(VARIANT_BOOL* value) override
    {
        *value = enabled_;
        return S_OK;
    }
    STDMETHODIMP put_Enabled(VARIANT_BOOL value) override
    {
        enabled_ = value;
        return S_OK;
    }
    STDMETHODIMP Half(double value, LONG* result) override
    {
        *result = LONG(value / 2);
        return S_OK;
    }
    STDMETHODIMP Swap(VARIANT* value, LONG* previous) override
    {
        *previous = stored_;
        if (value->vt != VT_I4)
            return E_INVALIDARG;
        stored_ = value->lVal;
        return S_OK;
    }

private:
    ~TestCalc() override { --liveObjects; }
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override
    {
        return LoadModuleTypeInfo(&liveObjects, ITestCalc::uuid, info);
    }

    BstrHolder name_;
    VARIANT_BOOL enabled_ = VARIANT_FALSE;
    LONG stored_ = 0;
};

TClassFactory<TestCalc> factory;

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                            void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_TestCalc)
        return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(riid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return liveObjects == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    const AnsiString path = ThisModule();
    HRESULT hr = RegisterInprocServer(CLSID_TestCalc, "Rechner", path, "TestServer.TestCalc");
    if (FAILED(hr))
        return hr;
    ComPtr<ITypeLib> lib;
    std::u16string wide = AnsiToWide(path);
    hr = LoadTypeLib(wide.c_str(), &lib);
    if (FAILED(hr))
        return hr;
    return RegisterTypeLib(lib.Get(), wide.c_str(), nullptr);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    UnRegisterTypeLib(LIBID_TestServerLib, 1, 2, 0x409, SYS_WIN64);
    return UnregisterServer(CLSID_TestCalc);
}
