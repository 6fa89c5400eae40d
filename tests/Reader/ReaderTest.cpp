/*
 * Gives the reading program's tests their fixtures: the Qt application and the program's resources
 * once per process, then a fresh Application per test on a machine of its own. ReaderRunTest adds
 * an empty machine and a reset argument list. ReaderWatchdog also sets the main form's Closing, so
 * the program's own waits end too.
 */
#include "ReaderTest.h"

#include "ReaderResources.h"
#include "Ueber.h"
#include "base/CommandLine.h"
#include "configuration/AgentValues.h"
#include "registry/Registry.h"
#include "vcl/ExtCtrls.h"

#include <QCoreApplication>

void ReaderMachineTest::SetUp()
{
    // The comma expression runs both calls only the first time SetUp runs in the process.
    static bool resources = (EnsureApplication(), RegisterReaderResources(), true);
    (void)resources;
    ApplicationTest::SetUp();
}

void ReaderMachineTest::TearDown()
{
    // The forms go with the Application; their globals before the events they left.
    delete Application;
    Application = nullptr;
    ReaderForm = nullptr;
    Info = nullptr;
    QCoreApplication::processEvents();
}

TReaderForm& ReaderMachineTest::CreateMainForm()
{
    Application->CreateForm(ReaderForm);
    ReaderForm->Start->SetEnabled(false);
    return *ReaderForm;
}

void ReaderRunTest::SetUp()
{
    ReaderMachineTest::SetUp();
    EnterEmpty();
    Arguments("");
}

void ReaderRunTest::Arguments(const std::string& commandLine)
{
    static std::vector<std::string> args;
    static std::vector<char*> argv;
    args = SplitCommandLine(commandLine);
    // The program's name goes first, as argv[0].
    args.insert(args.begin(), "reader");
    argv.clear();
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    SetProcessArguments(static_cast<int>(args.size()), argv.data());
}

void ReaderRunTest::Configure(const std::vector<StoredValue>& values)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, AgentValues::KeyPath, &key, nullptr), ERROR_SUCCESS);
    for (const StoredValue& v : values)
        RegSetValueExA(key, v.name.c_str(), REG_DWORD, reinterpret_cast<const BYTE*>(&v.value),
                       sizeof v.value);
    RegCloseKey(key);
}

ReaderWatchdog::ReaderWatchdog(int milliseconds)
    : Watchdog(milliseconds, [] {
          if (ReaderForm)
              ReaderForm->Closing = true;
      })
{
}
