#pragma once
// The animated character server's interfaces, as its clients call them. The server is an in-process
// COM server (platform/agent/README.md); clients create CLSID_AgentServer for IAgentEx, get a
// character from it, query the character for IAgentCommands and the server for
// IAgentPropertySheet. The server reports back through a client's IAgentNotifySink.
#include "base/WinTypes.h"
#include "com/Unknown.h"

// {D45FD2FC-5C6E-11D1-9EC1-00C04FD7081F}
inline constexpr CLSID CLSID_AgentServer = {
    0xD45FD2FC, 0x5C6E, 0x11D1, {0x9E, 0xC1, 0x00, 0xC0, 0x4F, 0xD7, 0x08, 0x1F}};
// {48D12BA0-5B77-11D1-9EC1-00C04FD7081F}
inline constexpr IID IID_IAgentEx = {
    0x48D12BA0, 0x5B77, 0x11D1, {0x9E, 0xC1, 0x00, 0xC0, 0x4F, 0xD7, 0x08, 0x1F}};
// {98BBE491-2EED-11D1-ACAC-00C04FD97575}
inline constexpr IID IID_IAgentCharacterEx = {
    0x98BBE491, 0x2EED, 0x11D1, {0xAC, 0xAC, 0x00, 0xC0, 0x4F, 0xD9, 0x75, 0x75}};
// {A7B93C85-7B81-11D0-AC5F-00C04FD97575}
inline constexpr IID IID_IAgentCommands = {
    0xA7B93C85, 0x7B81, 0x11D0, {0xAC, 0x5F, 0x00, 0xC0, 0x4F, 0xD9, 0x75, 0x75}};
// {A7B93C8B-7B81-11D0-AC5F-00C04FD97575}
inline constexpr IID IID_IAgentPropertySheet = {
    0xA7B93C8B, 0x7B81, 0x11D0, {0xAC, 0x5F, 0x00, 0xC0, 0x4F, 0xD9, 0x75, 0x75}};
// {00D18159-8466-11D0-AC63-00C04FD97575}
inline constexpr IID IID_IAgentNotifySink = {
    0x00D18159, 0x8466, 0x11D0, {0xAC, 0x63, 0x00, 0xC0, 0x4F, 0xD9, 0x75, 0x75}};
// {08C75162-3C9C-11D1-91FE-00C04FD701A5}
inline constexpr IID IID_IAgentNotifySinkEx = {
    0x08C75162, 0x3C9C, 0x11D1, {0x91, 0xFE, 0x00, 0xC0, 0x4F, 0xD7, 0x01, 0xA5}};
// The server's type library {A7B93C73-7B81-11D0-AC5F-00C04FD97575}, version 1.0.
inline constexpr GUID LIBID_AgentServerObjects = {
    0xA7B93C73, 0x7B81, 0x11D0, {0xAC, 0x5F, 0x00, 0xC0, 0x4F, 0xD9, 0x75, 0x75}};
constexpr WORD AgentServerTypeLibMajor = 1;
constexpr WORD AgentServerTypeLibMinor = 0;

// Language ids for IAgentCharacterEx::SetLanguageID.
constexpr LONG AgentLanguageGerman = 0x07;
constexpr LONG AgentLanguageEnglish = 0x09;
// IAgentCharacterEx::StopAll: every kind of request, or a mask of the kinds below.
constexpr LONG AgentStopAllTypes = -1;
constexpr LONG AgentStopPlay = 0x1;  // Show, Hide and Play
constexpr LONG AgentStopSpeak = 0x4; // Speak

// IAgentNotifySink::RequestComplete's status.
constexpr LONG AgentRequestSucceeded = 0;
constexpr LONG AgentRequestFailed = 1;
constexpr LONG AgentRequestInterrupted = 3;
// The cause of VisibleState and Move.
constexpr LONG AgentCauseUser = 1;    // the user (the command menu, dragging)
constexpr LONG AgentCauseProgram = 2; // a client's call
// The key state of Click, DblClick, DragStart and DragComplete.
constexpr SHORT AgentKeyLeftButton = 0x1;
constexpr SHORT AgentKeyRightButton = 0x2;
constexpr SHORT AgentKeyShift = 0x4;
constexpr SHORT AgentKeyControl = 0x8;

struct IAgentCharacterEx;

// The server. Ids are LONGs; a negative HRESULT means the operation did not happen.
struct IAgentEx : IDispatch {
    static constexpr GUID uuid = {
        0x48D12BA0, 0x5B77, 0x11D1, {0x9E, 0xC1, 0x00, 0xC0, 0x4F, 0xD7, 0x08, 0x1F}};
    // loadKey: a VT_BSTR path of a character file, or VT_EMPTY for the user's default character.
    virtual HRESULT Load(VARIANT loadKey, LONG* characterID, LONG* requestID) = 0;
    virtual HRESULT Unload(LONG characterID) = 0;
    virtual HRESULT GetCharacterEx(LONG characterID, IAgentCharacterEx** character) = 0;
    virtual HRESULT Register(IUnknown* notifySink, LONG* sinkID) = 0;
    virtual HRESULT Unregister(LONG sinkID) = 0;
    // The server's dialog for choosing the default character.
    virtual HRESULT ShowDefaultCharacterProperties(SHORT x, SHORT y, BOOL useDefaultPosition) = 0;

protected:
    ~IAgentEx() = default;
};

// A loaded character. Positions and sizes are screen pixels.
struct IAgentCharacterEx : IDispatch {
    static constexpr GUID uuid = {
        0x98BBE491, 0x2EED, 0x11D1, {0xAC, 0xAC, 0x00, 0xC0, 0x4F, 0xD9, 0x75, 0x75}};
    virtual HRESULT SetLanguageID(LONG languageID) = 0;
    // The engine mode's identifier in braces.
    virtual HRESULT SetTTSModeID(BSTR modeID) = 0;
    virtual HRESULT GetOriginalSize(LONG* width, LONG* height) = 0;
    virtual HRESULT SetPosition(LONG left, LONG top) = 0;
    virtual HRESULT GetPosition(LONG* left, LONG* top) = 0;
    virtual HRESULT Show(BOOL fast, LONG* requestID) = 0;
    virtual HRESULT Hide(BOOL fast, LONG* requestID) = 0;
    virtual HRESULT GetVisible(BOOL* visible) = 0;
    virtual HRESULT Play(BSTR animation, LONG* requestID) = 0;
    // The character speaks text (url may be null); it goes idle after the text.
    virtual HRESULT Speak(BSTR text, BSTR url, LONG* requestID) = 0;
    virtual HRESULT Stop(LONG requestID) = 0;
    virtual HRESULT StopAll(LONG types) = 0;

protected:
    ~IAgentCharacterEx() = default;
};

// The character's command menu; a chosen command's id comes back through the sink's Command.
struct IAgentCommands : IDispatch {
    static constexpr GUID uuid = {
        0xA7B93C85, 0x7B81, 0x11D0, {0xAC, 0x5F, 0x00, 0xC0, 0x4F, 0xD9, 0x75, 0x75}};
    virtual HRESULT Add(BSTR caption, BSTR voice, BOOL enabled, BOOL visible, LONG* commandID) = 0;

protected:
    ~IAgentCommands() = default;
};

// The server's own property sheet.
struct IAgentPropertySheet : IDispatch {
    static constexpr GUID uuid = {
        0xA7B93C8B, 0x7B81, 0x11D0, {0xAC, 0x5F, 0x00, 0xC0, 0x4F, 0xD9, 0x75, 0x75}};
    virtual HRESULT SetPage(BSTR page) = 0;
    virtual HRESULT SetVisible(BOOL visible) = 0;

protected:
    ~IAgentPropertySheet() = default;
};

// Notifications from the server to a client, in this order.
struct IAgentNotifySink : IDispatch {
    static constexpr GUID uuid = {
        0x00D18159, 0x8466, 0x11D0, {0xAC, 0x63, 0x00, 0xC0, 0x4F, 0xD9, 0x75, 0x75}};
    virtual HRESULT Command(LONG commandID, IUnknown* userInput) = 0;
    virtual HRESULT ActivateInputState(LONG characterID, LONG activated) = 0;
    virtual HRESULT Restart() = 0;
    virtual HRESULT Shutdown() = 0;
    virtual HRESULT VisibleState(LONG characterID, LONG visible, LONG cause) = 0;
    virtual HRESULT Click(LONG characterID, SHORT keys, LONG x, LONG y) = 0;
    virtual HRESULT DblClick(LONG characterID, SHORT keys, LONG x, LONG y) = 0;
    virtual HRESULT DragStart(LONG characterID, SHORT keys, LONG x, LONG y) = 0;
    virtual HRESULT DragComplete(LONG characterID, SHORT keys, LONG x, LONG y) = 0;
    virtual HRESULT RequestStart(LONG requestID) = 0;
    virtual HRESULT RequestComplete(LONG requestID, LONG status) = 0;
    virtual HRESULT BookMark(LONG bookMarkID) = 0;
    // start is TRUE when the idle state begins, FALSE when it ends.
    virtual HRESULT Idle(LONG characterID, LONG start) = 0;
    virtual HRESULT Move(LONG characterID, LONG x, LONG y, LONG cause) = 0;
    virtual HRESULT Size(LONG characterID, LONG width, LONG height) = 0;
    virtual HRESULT BalloonVisibleState(LONG characterID, LONG visible) = 0;

protected:
    ~IAgentNotifySink() = default;
};

struct IAgentNotifySinkEx : IAgentNotifySink {
    static constexpr GUID uuid = {
        0x08C75162, 0x3C9C, 0x11D1, {0x91, 0xFE, 0x00, 0xC0, 0x4F, 0xD7, 0x01, 0xA5}};
    virtual HRESULT HelpComplete(LONG characterID, LONG commandID, LONG cause) = 0;
    virtual HRESULT ListeningState(LONG characterID, LONG listening, LONG cause) = 0;
    virtual HRESULT DefaultCharacterChange(BSTR guid) = 0;
    virtual HRESULT AgentPropertyChange() = 0;
    virtual HRESULT ActiveClientChange(LONG characterID, LONG status) = 0;

protected:
    ~IAgentNotifySinkEx() = default;
};
