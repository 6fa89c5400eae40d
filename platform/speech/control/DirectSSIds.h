#pragma once
// The identifiers of the speech control: its class, its dispatch interface, its event interface
// and the dispatch ids of its members. Shared by the control module and its client wrapper.
#include "com/Unknown.h"

// {EEE78591-FE22-11D0-8BEF-0060081841DE}
inline constexpr CLSID CLSID_DirectSS = {0xEEE78591, 0xFE22, 0x11D0, {0x8B, 0xEF, 0x00, 0x60, 0x08, 0x18, 0x41, 0xDE}};
// {43BEB145-2E5A-4882-A89F-175951344306}: the control's dispatch interface.
inline constexpr IID IID_IDirectSS = {0x43BEB145, 0x2E5A, 0x4882, {0xA8, 0x9F, 0x17, 0x59, 0x51, 0x34, 0x43, 0x06}};
// {8034FD2A-19C6-41BD-B4A7-BA45BA319D58}: the event interface a client's sink answers (a dispatch
// interface: the events arrive through IDispatch::Invoke).
inline constexpr IID DIID_DirectSSEvents = {0x8034FD2A, 0x19C6, 0x41BD, {0xB4, 0xA7, 0xBA, 0x45, 0xBA, 0x31, 0x9D, 0x58}};

// Properties (get and put through Invoke; ModeCount only get).
inline constexpr DISPID DISPID_DirectSS_Initialized = 2;   // VT_I2
inline constexpr DISPID DISPID_DirectSS_Pitch = 7;         // VT_I4
inline constexpr DISPID DISPID_DirectSS_Speed = 10;        // VT_I4
inline constexpr DISPID DISPID_DirectSS_VolumeRight = 13;  // VT_I4
inline constexpr DISPID DISPID_DirectSS_ModeCount = 18;    // VT_I4, read only
inline constexpr DISPID DISPID_DirectSS_CurrentMode = 69;  // VT_I4
inline constexpr DISPID DISPID_DirectSS_VolumeLeft = 72;   // VT_I4

// Methods.
inline constexpr DISPID DISPID_DirectSS_Speak = 101;       // (BSTR text)
inline constexpr DISPID DISPID_DirectSS_ModeName = 102;    // (I4 mode) -> BSTR
inline constexpr DISPID DISPID_DirectSS_ModeID = 103;      // (I4 mode) -> BSTR
inline constexpr DISPID DISPID_DirectSS_GeneralDlg = 104;  // (I8 hwnd, BSTR title)
inline constexpr DISPID DISPID_DirectSS_AboutDlg = 105;    // (I8 hwnd, BSTR title)
inline constexpr DISPID DISPID_DirectSS_LexiconDlg = 106;  // (I8 hwnd, BSTR title)

// Events (on DIID_DirectSSEvents).
inline constexpr DISPID DISPID_DirectSSEvents_AudioStop = 1;  // (I4 hi, I4 lo)
