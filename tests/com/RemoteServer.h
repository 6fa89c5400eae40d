#pragma once
// The interfaces and identifiers of the local test server, shared by the server program and the
// tests (its clients). The vtable order is the order of RemoteServer.typelib.
#include "com/ComBase.h"

inline constexpr GUID LIBID_RemoteTestLib = {
    0x6B1E2F40, 0x8C3D, 0x4A57, {0xB2, 0xE9, 0x5D, 0x7C, 0x1A, 0x3F, 0x9E, 0x01}};
inline constexpr GUID CLSID_RemoteCalc = {
    0x6B1E2F43, 0x8C3D, 0x4A57, {0xB2, 0xE9, 0x5D, 0x7C, 0x1A, 0x3F, 0x9E, 0x01}};

struct IRemoteCalc : IDispatch {
    static constexpr GUID uuid = {
        0x6B1E2F41, 0x8C3D, 0x4A57, {0xB2, 0xE9, 0x5D, 0x7C, 0x1A, 0x3F, 0x9E, 0x01}};
    STDMETHOD(Add)(LONG a, SHORT b, LONG* sum) PURE;
    STDMETHOD(get_Name)(BSTR* value) PURE;
    STDMETHOD(put_Name)(BSTR value) PURE;
    // Fails with E_INVALIDARG and an error object: source "RemoteTest.Calc", the message.
    STDMETHOD(Fail)(BSTR message) PURE;
    STDMETHOD(Scale)(double value, float factor, double* result) PURE;
    // Hands value back; an I4 comes back doubled.
    STDMETHOD(Echo)(VARIANT value, VARIANT* result) PURE;
    // A new object of the server, named name.
    STDMETHOD(MakeChild)(BSTR name, IDispatch** child) PURE;
    // Asks the sink (an IRemoteSink of the caller) and answers "<answer>!".
    STDMETHOD(Ask)(IDispatch* sink, BSTR question, BSTR* answer) PURE;
    // How many objects of the server are alive.
    STDMETHOD(get_Living)(LONG* count) PURE;
    // All arguments as text, separated by blanks.
    STDMETHOD(Mix)
    (LONG a, double b, BSTR c, SHORT d, float e, VARIANT f, LONG g, double h, LONGLONG i, VARIANT_BOOL j,
     BSTR* text) PURE;
    // The text up to its first blank, and the length of the rest.
    STDMETHOD(Split)(BSTR text, BSTR* head, LONG* rest) PURE;
    // The Name of another IRemoteCalc (of any process).
    STDMETHOD(NameOf)(IDispatch* other, BSTR* name) PURE;
    // Adds step to the server's one total and gives the new total.
    STDMETHOD(Tally)(LONG step, LONG* total) PURE;
};

struct IRemoteSink : IDispatch {
    static constexpr GUID uuid = {
        0x6B1E2F42, 0x8C3D, 0x4A57, {0xB2, 0xE9, 0x5D, 0x7C, 0x1A, 0x3F, 0x9E, 0x01}};
    STDMETHOD(Answer)(BSTR question, BSTR* answer) PURE;
};
