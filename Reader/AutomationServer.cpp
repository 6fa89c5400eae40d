// The start-up step, the switches, the lock count, the class object's registration and the
// termination check of the automation server.
#include "AutomationServer.h"

#include "Reader_TLB.h"
#include "base/CommandLine.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "com/ComPtr.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <thread>

namespace {

// The server's one entry in the object map.
struct ObjectMapEntry {
    // The class this server provides; the UpdateRegistry entry is the function that writes or
    // erases its registry entries.
    const CLSID* Clsid = nullptr;
    HRESULT (*UpdateRegistry)(bool) = nullptr;
    // Filled by CoRegisterClassObject; EndAutomationServer needs it to revoke the class object.
    DWORD Cookie = 0;
};

struct ServerState {
    std::atomic<LONG> LockCount{0};
    std::thread::id MainThread;
    bool KeepRunning = true;
    bool ClassObjectRegistered = false;
    ObjectMapEntry Entry;
    void (*PreviousInitProc)() = nullptr;
};

ServerState& Server()
{
    // A function-local static is created on its first call, so the state exists even when
    // InitProjectModule runs during static initialization.
    static ServerState state;
    return state;
}

bool SameWord(std::string_view text, std::string_view word)
{
    // Compares letter by letter, ignoring case; the cast to unsigned char keeps toupper's argument
    // in its allowed range. For example "regserver" matches "REGSERVER", and "regserv" fails on
    // length.
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

} // namespace

void InitProjectModule()
{
    ServerState& server = Server();
    server.LockCount = 0;
    server.Entry.Clsid = &CLSID_ReadSomeText;
    server.Entry.UpdateRegistry = &UpdateServerRegistry;
    server.PreviousInitProc = InitProc;
    // The earlier step is kept in PreviousInitProc and is run first by StartAutomationServer.
    InitProc = &StartAutomationServer;
}

bool FindServerSwitch(const char* word)
{
    // Argument 0 is the program itself, so the search starts at 1.
    for (int i = 1; i <= ParamCount(); ++i) {
        const AnsiString arg = ParamStr(i);
        // substr(1) drops the prefix character, so "-RegServer" matches "REGSERVER" but
        // "--regserver" does not.
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/') &&
            SameWord(std::string_view(arg).substr(1), word))
            return true;
    }
    return false;
}

void StartAutomationServer()
{
    ServerState& server = Server();
    if (server.PreviousInitProc)
        server.PreviousInitProc();
    // The thread enters its apartment here unless an earlier step did so.
    if (!CoIsInitialized())
        CoInitialize(nullptr);
    server.LockCount = 0;
    server.MainThread = std::this_thread::get_id();
    server.KeepRunning = true;

    if (FindServerSwitch("REGSERVER")) {
        RegisterAutomationServer();
        server.KeepRunning = false;
    } else if (FindServerSwitch("UNREGSERVER")) {
        UpdateServerRegistry(false);
        server.KeepRunning = false;
    } else if (!FindServerSwitch("AUTOMATION") && !FindServerSwitch("EMBEDDING")) {
        RegisterAutomationServer();
    }
    if (!server.KeepRunning)
        std::exit(0);

    const HRESULT hr = CoRegisterClassObject(CLSID_ReadSomeText, ReadSomeTextClassFactory(),
                                             CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &server.Entry.Cookie);
    // A failure is only traced: the program runs on without a class object, and
    // EndAutomationServer then skips the revoke.
    server.ClassObjectRegistered = SUCCEEDED(hr);
    if (FAILED(hr))
        TW_TRACE(reader, "class object not registered: 0x%08X", unsigned(hr));
    Application->AddTerminateProc(ConfirmServerExit);
}

void EndAutomationServer()
{
    ServerState& server = Server();
    if (!server.ClassObjectRegistered)
        return;
    CoRevokeClassObject(server.Entry.Cookie);
    server.ClassObjectRegistered = false;
}

LONG ServerLockCount() { return Server().LockCount; }

void LockServerModule() { ++Server().LockCount; }

void UnlockServerModule()
{
    // In a run started with /automation, for example, a count that goes from 1 to 0 posts the quit
    // message to the thread; a manual start never quits this way.
    if (--Server().LockCount == 0 && FindServerSwitch("AUTOMATION"))
        PostMessage(nullptr, WM_QUIT, 0, 0);
}

bool ConfirmServerExit()
{
    // The test also lets a negative count through without asking.
    if (ServerLockCount() <= 0)
        return true;
    const AnsiString text =
        AnsiString("Diese Anwendung enthält noch aktive COM-Objekte. Mindestens ein Client verweist noch auf "
                   "diese Objekte so daß manuelles Schließen ") +
        "dieser Anwendung dazu führen könnte, daß die Client-Anwendungen nicht korrekt "
        "funktionieren.\r\n\r\nSind Sie sicher, daß Sie diese Anwendung schließen möchten?";
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter keeps the program running.
    return Application->MessageBox(text, "Warnung des COM-Servers",
                                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TASKMODAL) == IDYES;
}
