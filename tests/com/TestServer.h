#pragma once
// The interface and identifiers of the test server module, shared by the module and the tests.
#include "com/ComBase.h"

inline constexpr GUID LIBID_TestServerLib = {
    0x3F1A7C20, 0x5B0E, 0x4C61, {0x9D, 0x2A, 0x7E, 0x4B, 0x8C, 0x9D, 0x0A, 0x11}};
inline constexpr GUID CLSID_TestCalc = {
    0x3F1A7C23, 0x5B0E, 0x4C61, {0x9D, 0x2A, 0x7E, 0x4B, 0x8C, 0x9D, 0x0A, 0x11}};
inline constexpr GUID DIID_ITestCalcEvents = {
    0x3F1A7C22, 0x5B0E, 0x4C61, {0x9D, 0x2A, 0x7E, 0x4B, 0x8C, 0x9D, 0x0A, 0x11}};

// The vtable order is the order of the type library's description.
struct ITestCalc : IDispatch {
    static constexpr GUID uuid = {
        0x3F1A7C21, 0x5B0E, 0x4C61, {0x9D, 0x2A, 0x7E, 0x4B, 0x8C, 0x9D, 0x0A, 0x11}};
    STDMETHOD(Add)(LONG a, SHORT b, LONG* sum) PURE;
    STDMETHOD(get_Name)(BSTR* value) PURE;
    STDMETHOD(put_Name)(BSTR value) PURE;
    // Fails with an error object describing message, source "TestServer.TestCalc".
    STDMETHOD(Fail)(BSTR message) PURE;
    STDMETHOD(get_Enabled)(VARIANT_BOOL* value) PURE;
    STDMETHOD(put_Enabled)(VARIANT_BOOL value) PURE;
    STDMETHOD(Half)(double value, LONG* result) PURE;
    // Stores value's I4 and hands the one stored before out.
    STDMETHOD(Swap)(VARIANT* value, LONG* previous) PURE;
};
