#pragma once
// The identifiers of the word processor's automation objects (class, type library, the dual
// interfaces and the dispatch ids of their members, as Word.typelib describes them), and the
// interfaces themselves. Shared by the server module and its client wrapper.
#include "com/Unknown.h"
#include "com/Variant.h"

// {000209FF-0000-0000-C000-000000000046}: the application object.
inline constexpr CLSID CLSID_WordApplication = {
    0x000209FF, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00020905-0000-0000-C000-000000000046}, version 8.0: the type library in the server's module.
inline constexpr GUID LIBID_Word = {
    0x00020905, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr WORD WordLibMajor = 8;
constexpr WORD WordLibMinor = 0;
inline constexpr IID IID__Application = {
    0x00020970, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_Documents = {
    0x0002096C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID__Document = {
    0x0002096B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_Range = {
    0x0002095E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr DISPID DISPID_Application_ActiveDocument = 3;
inline constexpr DISPID DISPID_Application_Documents = 6;
inline constexpr DISPID DISPID_Documents_Open = 12;
inline constexpr DISPID DISPID_Document_Content = 400;
inline constexpr DISPID DISPID_Document_Close = 1105;
inline constexpr DISPID DISPID_Range_Text = 0;

struct Documents;
struct _Document;
struct Range;

// The vtable orders below are the orders of Word.typelib.
struct _Application : IDispatch {
    static constexpr GUID uuid = IID__Application;
    STDMETHOD(get_Documents)(Documents** prop) PURE;
    // The document opened last that is still open; fails when there is none.
    STDMETHOD(get_ActiveDocument)(_Document** prop) PURE;

protected:
    ~_Application() = default;
};

struct Documents : IDispatch {
    static constexpr GUID uuid = IID_Documents;
    // FileName is a text (VT_BSTR, also by reference); the other arguments are omitted
    // (VT_ERROR with DISP_E_PARAMNOTFOUND) or ignored. The document is opened read-only and
    // becomes the active document.
    STDMETHOD(Open)
    (VARIANT* FileName, VARIANT* ConfirmConversions, VARIANT* ReadOnly, VARIANT* AddToRecentFiles,
     VARIANT* PasswordDocument, VARIANT* PasswordTemplate, VARIANT* Revert, VARIANT* WritePasswordDocument,
     VARIANT* WritePasswordTemplate, VARIANT* Format, _Document** prm) PURE;

protected:
    ~Documents() = default;
};

struct _Document : IDispatch {
    static constexpr GUID uuid = IID__Document;
    // The main text of the document.
    STDMETHOD(get_Content)(Range** prop) PURE;
    // Closes the document without saving (it was opened read-only); the arguments are ignored.
    STDMETHOD(Close)(VARIANT* SaveChanges, VARIANT* OriginalFormat, VARIANT* RouteDocument) PURE;

protected:
    ~_Document() = default;
};

struct Range : IDispatch {
    static constexpr GUID uuid = IID_Range;
    // The text, paragraphs separated by a carriage return.
    STDMETHOD(get_Text)(BSTR* prop) PURE;

protected:
    ~Range() = default;
};
