// The reading program as automation server, in-process: the registry entries its switches write
// and erase (the test program lies in a folder whose path holds a blank), the class factory, the
// lock count and its quit message, and the termination check.
#include "AutomationServerTest.h"

#include "Reader_TLB.h"
#include "base/CommandLine.h"
#include "base/Files.h"
#include "com/ComPtr.h"
#include "com/Guid.h"
#include "registry/Registry.h"

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

const std::string ClassKey = "CLSID\\" + GUIDToString(CLSID_ReadSomeText);
const std::string LibKey = "TypeLib\\" + GUIDToString(LIBID_Reader) + "\\1.0";
const std::string InterfaceKey = "Interface\\" + GUIDToString(IID_IReadSomeText);

std::optional<std::string> ClassesValue(const std::string& key, const char* name = "")
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<std::string> value;
    if (RegQueryValueExA(handle, name, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        std::string data(size, '\0');
        if (RegQueryValueExA(handle, name, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
                ERROR_SUCCESS &&
            size > 0 && data[size - 1] == '\0')
            value = data.substr(0, size - 1);
    }
    RegCloseKey(handle);
    return value;
}

bool ClassesKeyExists(const std::string& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

using Registration = AutomationServerTest;

// The identifiers the reader's clients know it by; everywhere else they come from Reader_TLB.h.
TEST(ReaderIdentifiers, AreThePublishedOnes)
{
    EXPECT_EQ(GUIDToString(CLSID_ReadSomeText), "{C2EBB9A2-32EF-4F1D-B779-3BCDE2FEDFEE}");
    EXPECT_EQ(GUIDToString(LIBID_Reader), "{C1024710-571D-43DF-A3FD-0E529A9595B0}");
    EXPECT_EQ(GUIDToString(IID_IReadSomeText), "{6476FAC5-4C28-4F55-9556-66EBDB080CAE}");
}

// The eight entries, the program path in its short form; the type library's final registration
// under the long path with its folder.
void ExpectRegistered()
{
    const std::string program = ProgramPath();
    ASSERT_NE(program.find(' '), std::string::npos) << "the test program's path should hold a blank";
    struct Entry {
        std::string key;
        const char* name;
        std::string data;
    };
    const Entry entries[] = {
        {ClassKey, "", "Textlesemaschine"},
        {ClassKey + "\\LocalServer32", "ThreadingModel", "Apartment"},
        {"Reader.ReadSomeText", "", "Textlesemaschine"},
        {"Reader.ReadSomeText\\CLSID", "", GUIDToString(CLSID_ReadSomeText)},
        {ClassKey + "\\ProgID", "", "Reader.ReadSomeText"},
        {ClassKey + "\\Version", "", "1.0"},
        {ClassKey + "\\Typelib", "", GUIDToString(LIBID_Reader)},
        {LibKey + "\\0\\linux64", "", program},
        {LibKey + "\\HELPDIR", "", ExtractFilePath(program)},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(ClassesValue(e.key, e.name), e.data) << e.key << " " << e.name;

    const std::optional<std::string> command = ClassesValue(ClassKey + "\\LocalServer32");
    ASSERT_TRUE(command);
    const std::string suffix = " /Automation";
    ASSERT_GT(command->size(), suffix.size());
    EXPECT_EQ(command->substr(command->size() - suffix.size()), suffix);
    const std::string shortPath = command->substr(0, command->size() - suffix.size());
    EXPECT_EQ(shortPath.find_first_of(" \t\""), std::string::npos) << shortPath;
    EXPECT_TRUE(fs::equivalent(shortPath, program)) << shortPath;
    EXPECT_TRUE(ClassesKeyExists(InterfaceKey));
}

void ExpectNothingRegistered()
{
    EXPECT_FALSE(ClassesKeyExists(ClassKey));
    EXPECT_FALSE(ClassesKeyExists("Reader.ReadSomeText"));
}

// Switches that end the process: only registration happens when both are given, wherever they
// stand and however they are spelt.
TEST_F(Registration, RegistrationRunsEndTheProcess)
{
    struct Case {
        const char* commandLine;
        bool registered;
    };
    const Case cases[] = {
        {"/regserver", true},    {"-d Test -RegServer", true}, {"/UNREGSERVER /regserver", true},
        {"-unregserver", false}, {"/UnRegServer -c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        // Registration starts from nothing; erasing from a registered server.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "");
        if (!c.registered) {
            ASSERT_EQ(UpdateServerRegistry(true), S_OK);
        }
        Arguments(c.commandLine);
        EXPECT_EXIT(StartAutomationServer(), ::testing::ExitedWithCode(0), "");
        if (c.registered) {
            ExpectRegistered();
        } else {
            ExpectNothingRegistered();
            // The type library stays registered.
            EXPECT_TRUE(ClassesKeyExists(LibKey));
            EXPECT_TRUE(ClassesKeyExists(InterfaceKey));
        }
    }
}

// Starts that go on: a normal start registers on every start, one started by COM does not.
TEST_F(Registration, OtherStartsGoOn)
{
    struct Case {
        const char* commandLine;
        bool registered;
    };
    const Case cases[] = {
        {"-d Test", true},     {"", true}, {"/Automation", false}, {"/automation -Embedding", false},
        {"-Embedding", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "");
        Arguments(c.commandLine);
        StartAutomationServer();
        if (c.registered)
            ExpectRegistered();
        else
            ExpectNothingRegistered();
        // The class object is registered in every such run.
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(CoGetClassObject(CLSID_ReadSomeText, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(factory.GetAddressOf())),
                  S_OK);
        EXPECT_EQ(factory.Get(), ReadSomeTextClassFactory());
        factory.Reset();
        EndAutomationServer();
    }
}

// Erasing takes the class's and the ProgID's trees with everything below them, and nothing else.
TEST_F(Registration, UnregisteringErasesBothTreesOnly)
{
    ASSERT_EQ(UpdateServerRegistry(true), S_OK);
    HKEY other = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, (ClassKey + "\\Extra\\Deeper").c_str(), &other, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(other);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Reader.Other", &other, nullptr), ERROR_SUCCESS);
    RegCloseKey(other);

    EXPECT_EQ(UpdateServerRegistry(false), S_OK);
    ExpectNothingRegistered();
    EXPECT_TRUE(ClassesKeyExists("Reader.Other"));
    EXPECT_TRUE(ClassesKeyExists(LibKey));
    // Erasing twice is no error.
    EXPECT_EQ(UpdateServerRegistry(false), S_OK);
}

} // namespace

namespace {

bool EarlierStepRan = false;
void EarlierStep() { EarlierStepRan = true; }

// The module's set-up installs the start-up step after the one installed before it, and the
// application's initialization runs both in that order.
TEST_F(AutomationServerTest, StartUpStepFollowsTheEarlierOne)
{
    InitProc = &EarlierStep;
    InitProjectModule();
    EXPECT_NE(InitProc, &EarlierStep);
    Arguments("/Automation");
    Application->Initialize();
    InitProc = nullptr;
    EXPECT_TRUE(EarlierStepRan);
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(CoGetClassObject(CLSID_ReadSomeText, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.GetAddressOf())),
              S_OK);
}

} // namespace
