// The speech control's type library: embedded in the installed module, registered by setup, and
// the description through which the control is called.
#include "Activevoiceprojectlib_tlb.h"
#include "SpeechMachineTest.h"

#include "com/ComBase.h"

namespace {

class SpeechTypeLib : public SpeechMachineTest {
protected:
    // Invoke on the control's own IDispatch, arguments in call order.
    HRESULT Call(IDispatch* control, DISPID id, WORD flags, std::vector<VARIANT> args, EXCEPINFO* excep)
    {
        // IDispatch::Invoke expects the arguments last to first, so {a, b} becomes rgvarg[0] = b,
        // rgvarg[1] = a.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID put = DISPID_PROPERTYPUT;
        // Automation requires a property put to carry exactly one named argument,
        // DISPID_PROPERTYPUT. Every other kind of call passes no named arguments.
        DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                          UINT(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        // Whatever Invoke returns lands in this holder and is released with it. Only the HRESULT
        // and the EXCEPINFO reach the test.
        VariantHolder result;
        UINT argErr = 0;
        return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, excep, &argErr);
    }
};

} // namespace

TEST_F(SpeechTypeLib, InstalledModuleHoldsTheLibrary)
{
    ComPtr<ITypeLib> lib;
    std::u16string module = AnsiToWide(Root + "/windows/speech/xvoice.dll");
    // Loading by path reads the library out of the installed module itself. GetTypeInfoOfGuid then
    // proves that the interface, the event interface and the class are all described there.
    ASSERT_EQ(LoadTypeLib(module.c_str(), &lib), S_OK);
    ComPtr<ITypeInfo> control, events, coclass;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IDirectSS, &control), S_OK);
    ASSERT_EQ(lib->GetTypeInfoOfGuid(DIID_DirectSSEvents, &events), S_OK);
    ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_DirectSS, &coclass), S_OK);

    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    // The ids and version numbers compiled into the generated header must match what the module
    // carries.
    EXPECT_EQ(attr->guid, LIBID_ActiveVoiceProjectLib);
    EXPECT_EQ(attr->wMajorVerNum, ActiveVoiceProjectLibMajorVersion);
    EXPECT_EQ(attr->wMinorVerNum, ActiveVoiceProjectLibMinorVersion);
    lib->ReleaseTLibAttr(attr);

    // Setup registered it with the module's class.
    ComPtr<ITypeLib> registered;
    // LoadRegTypeLib finds the library only through its registration, so this checks what setup
    // registered.
    ASSERT_EQ(LoadRegTypeLib(LIBID_ActiveVoiceProjectLib, ActiveVoiceProjectLibMajorVersion,
                             ActiveVoiceProjectLibMinorVersion, 0, &registered),
              S_OK);
    ComPtr<ITypeInfo> again;
    EXPECT_EQ(registered->GetTypeInfoOfGuid(IID_IDirectSS, &again), S_OK);
}

TEST_F(SpeechTypeLib, ControlDescribesItselfAndIsCalledThroughIt)
{
    // The wrapper's default IDispatch is the control's own, so everything below goes through its
    // type description.
    TDirectSS wrapper(nullptr);
    IDispatch* control = wrapper.DefaultDispatch();
    UINT count = 0;
    ASSERT_EQ(control->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(control->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, IID_IDirectSS);
    // The flag says the interface is dual: it can be called both through its vtable and through
    // Invoke.
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    info->ReleaseTypeAttr(attr);

    // The name is spelled in mixed case, and the lookup is expected to find VolumeLeft regardless
    // of case.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"vOlUmElEfT")};
    DISPID id = 0;
    ASSERT_EQ(control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, DISPID_DirectSS_VolumeLeft);

    // A refused value reaches the caller as an exception of the control, naming the property.
    VARIANT tooFast;
    VariantInit(&tooFast);
    tooFast.vt = VT_I4;
    // 451 is one above the upper bound of 450 that the expected message names.
    tooFast.lVal = 451;
    EXCEPINFO excep{};
    ASSERT_EQ(Call(control, DISPID_DirectSS_Speed, DISPATCH_PROPERTYPUT, {tooFast}, &excep),
              DISP_E_EXCEPTION);
    // Attach takes ownership of the three strings the control put into EXCEPINFO, so they are
    // freed at scope end. Any of them may be null.
    BstrHolder source = BstrHolder::Attach(excep.bstrSource),
               description = BstrHolder::Attach(excep.bstrDescription),
               helpFile = BstrHolder::Attach(excep.bstrHelpFile);
    EXPECT_EQ(excep.scode, E_INVALIDARG);
    EXPECT_EQ(source.ToString(), "DirectSS");
    EXPECT_EQ(description.ToString(), "Speed: der Wert 451 liegt nicht im Bereich 80 bis 450");
    // The refused put leaves Speed at 175.
    EXPECT_EQ(static_cast<int>(wrapper.Speed), 175);

    // ModeCount has no put.
    EXPECT_EQ(Call(control, DISPID_DirectSS_ModeCount, DISPATCH_PROPERTYPUT, {tooFast}, nullptr),
              DISP_E_MEMBERNOTFOUND);
}
