#pragma once
// The identifiers of the speech control: its class, its type library, its dual interface, its
// event interface and the dispatch ids of their members, as DirectSS.typelib describes them.
// Shared by the control module and its client wrapper.
#include "com/Unknown.h"

// {EEE78591-FE22-11D0-8BEF-0060081841DE}
inline constexpr CLSID CLSID_DirectSS = {
    0xEEE78591, 0xFE22, 0x11D0, {0x8B, 0xEF, 0x00, 0x60, 0x08, 0x18, 0x41, 0xDE}};
// {F758B4B8-658E-40F6-9963-451121B25067}, version 1.0: the type library in the control's module.
inline constexpr GUID LIBID_ActiveVoiceProjectLib = {
    0xF758B4B8, 0x658E, 0x40F6, {0x99, 0x63, 0x45, 0x11, 0x21, 0xB2, 0x50, 0x67}};
constexpr WORD ActiveVoiceProjectLibMajor = 1;
constexpr WORD ActiveVoiceProjectLibMinor = 0;
// {43BEB145-2E5A-4882-A89F-175951344306}: the control's dual interface.
inline constexpr IID IID_IDirectSS = {
    0x43BEB145, 0x2E5A, 0x4882, {0xA8, 0x9F, 0x17, 0x59, 0x51, 0x34, 0x43, 0x06}};
// {8034FD2A-19C6-41BD-B4A7-BA45BA319D58}: the event interface a client's sink answers (a dispatch
// interface: the events arrive through IDispatch::Invoke).
inline constexpr IID DIID_DirectSSEvents = {
    0x8034FD2A, 0x19C6, 0x41BD, {0xB4, 0xA7, 0xBA, 0x45, 0xBA, 0x31, 0x9D, 0x58}};

// Properties (get and put; ModeCount only get).
inline constexpr DISPID DISPID_DirectSS_Initialized = 2;  // VT_I2
inline constexpr DISPID DISPID_DirectSS_Pitch = 7;        // VT_I4
inline constexpr DISPID DISPID_DirectSS_Speed = 10;       // VT_I4
inline constexpr DISPID DISPID_DirectSS_VolumeRight = 13; // VT_I4
inline constexpr DISPID DISPID_DirectSS_ModeCount = 18;   // VT_I4, read only
inline constexpr DISPID DISPID_DirectSS_CurrentMode = 69; // VT_I4
inline constexpr DISPID DISPID_DirectSS_VolumeLeft = 72;  // VT_I4

// Methods.
inline constexpr DISPID DISPID_DirectSS_Speak = 101;      // (BSTR text)
inline constexpr DISPID DISPID_DirectSS_ModeName = 102;   // (I4 mode) -> BSTR
inline constexpr DISPID DISPID_DirectSS_ModeID = 103;     // (I4 mode) -> BSTR
inline constexpr DISPID DISPID_DirectSS_GeneralDlg = 104; // (I8 hwnd, BSTR title)
inline constexpr DISPID DISPID_DirectSS_AboutDlg = 105;   // (I8 hwnd, BSTR title)
inline constexpr DISPID DISPID_DirectSS_LexiconDlg = 106; // (I8 hwnd, BSTR title)

// Events (on DIID_DirectSSEvents).
inline constexpr DISPID DISPID_DirectSSEvents_AudioStop = 1; // (I4 high, I4 low)

// The dual interface; the vtable order is the order of DirectSS.typelib.
struct IDirectSS : IDispatch {
    static constexpr GUID uuid = IID_IDirectSS;
    STDMETHOD(get_Initialized)(SHORT* value) PURE;
    STDMETHOD(put_Initialized)(SHORT value) PURE;
    STDMETHOD(get_Pitch)(LONG* value) PURE;
    STDMETHOD(put_Pitch)(LONG value) PURE;
    STDMETHOD(get_Speed)(LONG* value) PURE;
    STDMETHOD(put_Speed)(LONG value) PURE;
    STDMETHOD(get_VolumeRight)(LONG* value) PURE;
    STDMETHOD(put_VolumeRight)(LONG value) PURE;
    STDMETHOD(get_ModeCount)(LONG* value) PURE;
    STDMETHOD(get_CurrentMode)(LONG* value) PURE;
    STDMETHOD(put_CurrentMode)(LONG value) PURE;
    STDMETHOD(get_VolumeLeft)(LONG* value) PURE;
    STDMETHOD(put_VolumeLeft)(LONG value) PURE;
    // Returns at once; the end of the speech arrives as the event AudioStop.
    STDMETHOD(Speak)(BSTR text) PURE;
    // Mode 1 to ModeCount, 0 for the current one: its display name, its identifier without braces.
    STDMETHOD(ModeName)(LONG mode, BSTR* name) PURE;
    STDMETHOD(ModeID)(LONG mode, BSTR* id) PURE;
    // The engine's dialogs; window is the owner's handle as an integer, a null title the engine's.
    STDMETHOD(GeneralDlg)(LONGLONG window, BSTR title) PURE;
    STDMETHOD(AboutDlg)(LONGLONG window, BSTR title) PURE;
    STDMETHOD(LexiconDlg)(LONGLONG window, BSTR title) PURE;

protected:
    ~IDirectSS() = default;
};
