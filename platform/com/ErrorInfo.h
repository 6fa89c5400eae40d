#pragma once
// COM error objects: a failing method describes its failure in the thread's error object.
#include "base/AnsiString.h"
#include "base/Export.h"
#include "com/Unknown.h"

struct TW_API IErrorInfo : IUnknown {
    static constexpr GUID uuid = {
        0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
    STDMETHOD(GetGUID)(GUID* guid) PURE;
    STDMETHOD(GetSource)(BSTR* source) PURE;
    STDMETHOD(GetDescription)(BSTR* description) PURE;
    STDMETHOD(GetHelpFile)(BSTR* helpFile) PURE;
    STDMETHOD(GetHelpContext)(DWORD* helpContext) PURE;

protected:
    ~IErrorInfo() = default;
};

struct TW_API ICreateErrorInfo : IUnknown {
    static constexpr GUID uuid = {
        0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
    STDMETHOD(SetGUID)(REFGUID guid) PURE;
    STDMETHOD(SetSource)(LPOLESTR source) PURE;
    STDMETHOD(SetDescription)(LPOLESTR description) PURE;
    STDMETHOD(SetHelpFile)(LPOLESTR helpFile) PURE;
    STDMETHOD(SetHelpContext)(DWORD helpContext) PURE;

protected:
    ~ICreateErrorInfo() = default;
};

struct TW_API ISupportErrorInfo : IUnknown {
    static constexpr GUID uuid = {
        0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) PURE;

protected:
    ~ISupportErrorInfo() = default;
};

inline constexpr IID IID_IErrorInfo = IErrorInfo::uuid;
inline constexpr IID IID_ICreateErrorInfo = ICreateErrorInfo::uuid;
inline constexpr IID IID_ISupportErrorInfo = ISupportErrorInfo::uuid;

// A new, empty error object (it answers ICreateErrorInfo and IErrorInfo).
TW_API HRESULT CreateErrorInfo(ICreateErrorInfo** out);
// Makes info (may be null) the calling thread's error object; reserved must be 0.
TW_API HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands the thread's error object to the caller and clears it: S_OK, or S_FALSE and null when
// there is none.
TW_API HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out);

// Describes a failure in a new error object made the calling thread's; returns code.
TW_API HRESULT SetErrorDescription(HRESULT code, const AnsiString& source, const AnsiString& description,
                                   REFGUID iid = GUID_NULL);
