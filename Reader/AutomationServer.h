#pragma once
// The reading program as the local server of its one class, ReadSomeText: the start-up step, the
// server switches, the registry entries, the class object, the lock count and the termination
// check.
#include "com/ComApi.h"

// Runs with the program's static initialization: sets up the server state and the object map, and
// installs StartAutomationServer as the application's initialization step (InitProc), keeping the
// step installed before it.
void InitProjectModule();
// The initialization step: runs the earlier step, decodes the server switches, registers or
// unregisters the server (ending the process for /regserver and /unregserver), registers the class
// object and adds ConfirmServerExit to the application's termination checks.
void StartAutomationServer();
// At process end, after the application has ended: revokes the class object (nothing after a
// registration run, which never gets here).
void EndAutomationServer();

// true: writes the eight entries under HKEY_CLASSES_ROOT and registers the type library under the
// program path; false: erases the class's and the ProgID's key trees. The error of loading the
// program's type library or of finding the class in it, with nothing written or erased.
HRESULT UpdateServerRegistry(bool doRegister);
// UpdateServerRegistry(true), then, when that worked, the type library once more under the
// program's full path (or the .tlb beside it) with its folder as the help folder.
void RegisterAutomationServer();
// The path the entries name: the program file, in its short form when it holds white space.
AnsiString ServerProgramPath();

// Whether a server switch ("REGSERVER", "AUTOMATION", ...) is on the command line: an argument
// whose first character is '-' or '/' and whose rest is the word, letter case ignored.
bool FindServerSwitch(const char* word);

// The number of live objects plus the locks taken with LockServer.
LONG ServerLockCount();
void LockServerModule();
// When the count falls to 0 in a run started with "AUTOMATION", the quit message is posted.
void UnlockServerModule();

// The class object of ReadSomeText.
IClassFactory* ReadSomeTextClassFactory();

// Asked before the application terminates: true at once when no client holds an object, else
// the user's answer to the warning box.
bool ConfirmServerExit();
