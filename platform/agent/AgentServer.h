#pragma once
// The animated character server's interfaces, as its clients call them. The server is an in-process
// COM server (platform/agent/README.md); clients create CLSID_AgentServer for IAgentEx, get a
// character from it, query the character for IAgentCommands and the server for
// IAgentPropertySheet. The server reports back through a client's IAgentNotifySink. The
// identifiers and interfaces are made from server/AgentServer.typelib; here are the values their
// arguments take.
#include "AgentServer_TLB.h"
#include "base/WinTypes.h"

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
