#pragma once
// The identifiers and the dual interface of the reading program's automation object, as
// Reader.typelib describes them.
#include "com/Unknown.h"

// {C1024710-571D-43DF-A3FD-0E529A9595B0}, version 1.0: the library embedded in the program file.
inline constexpr GUID LIBID_Reader = {
    0xC1024710, 0x571D, 0x43DF, {0xA3, 0xFD, 0x0E, 0x52, 0x9A, 0x95, 0x95, 0xB0}};
constexpr WORD ReaderMajorVersion = 1;
constexpr WORD ReaderMinorVersion = 0;
// {6476FAC5-4C28-4F55-9556-66EBDB080CAE}
inline constexpr IID IID_IReadSomeText = {
    0x6476FAC5, 0x4C28, 0x4F55, {0x95, 0x56, 0x66, 0xEB, 0xDB, 0x08, 0x0C, 0xAE}};
// {C2EBB9A2-32EF-4F1D-B779-3BCDE2FEDFEE}
inline constexpr CLSID CLSID_ReadSomeText = {
    0xC2EBB9A2, 0x32EF, 0x4F1D, {0xB7, 0x79, 0x3B, 0xCD, 0xE2, 0xFE, 0xDF, 0xEE}};
// {88B49BB1-3A31-447B-A276-3CC79340091B}: described, never raised.
inline constexpr IID DIID_IReadSomeTextEvents = {
    0x88B49BB1, 0x3A31, 0x447B, {0xA2, 0x76, 0x3C, 0xC7, 0x93, 0x40, 0x09, 0x1B}};

inline constexpr DISPID DISPID_ReadSomeText_StopReading = 1;
inline constexpr DISPID DISPID_ReadSomeText_Text = 2;
inline constexpr DISPID DISPID_ReadSomeText_Text2 = 3;
inline constexpr DISPID DISPID_ReadSomeText_ReadOfficeText = 5; // put only

struct IReadSomeText : IDispatch {
    static constexpr GUID uuid = IID_IReadSomeText;
    STDMETHOD(get_Text)(BSTR* Value) PURE;
    STDMETHOD(put_Text)(BSTR Value) PURE;
    STDMETHOD(StopReading)() PURE;
    STDMETHOD(get_Text2)(BSTR* Value) PURE;
    STDMETHOD(put_Text2)(BSTR Value) PURE;
    STDMETHOD(put_ReadOfficeText)(BSTR Value) PURE;

protected:
    ~IReadSomeText() = default;
};
