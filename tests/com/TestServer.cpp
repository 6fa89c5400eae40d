// A small in-process server module: the class TestCalc with its dual interface ITestCalc.
#include "TestServer_TLB.h"
#include "com/ComBase.h"

#include "com/ClassFactory.h"
#include "com/DispatchObject.h"
#include "com/ModuleEntry.h"

#include <atomic>

namespace {

// The number of live TestCalc objects, read by CanUnload.
std::atomic<int> liveObjects{0};

// The destructor is private, so an object ends only through its own release and never by a delete
// from outside.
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
        // Returns DISP_E_EXCEPTION and attaches ITestCalc's IID to the error object.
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
        // Loads ITestCalc's type information through the address of liveObjects, which lies in
        // this module.
        return LoadModuleTypeInfo(&liveObjects, ITestCalc::uuid, info);
    }

    BstrHolder name_;
    VARIANT_BOOL enabled_ = VARIANT_FALSE;
    LONG stored_ = 0;
};

TClassFactory<TestCalc> factory;

// True once no TestCalc is alive.
bool CanUnload() { return liveObjects == 0; }

} // namespace

const ModuleTable& ThisModule()
{
    // The one class row: its CLSID, factory, description, ProgID and library version. The registry
    // test checks the description "Rechner" and the ProgID. The static locals are built on the
    // first call.
    static const ModuleClass classes[] = {{CLSID_TestCalc, factory, "Rechner", "TestServer.TestCalc",
                                           &LIBID_TestServerLib, TestServerLibMajorVersion,
                                           TestServerLibMinorVersion}};
    static const ModuleTable table{classes, CanUnload};
    return table;
}
