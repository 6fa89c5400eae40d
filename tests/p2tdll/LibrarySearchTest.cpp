// The library search of LoadLibraryA: which file a module name stands for. This test program lies
// in a folder of its own beside the probe module Beside.so; the test puts copies of the probe in a
// fresh machine's folders and asks each copy where it was loaded from.
#include "support/Files.h"
#include "support/TestMachine.h"

#include "base/Library.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using ProbePathProc = const char* (*)();

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(LibrarySearchTest, ANameStandsForTheFirstMatchingFileAlongTheSearch)
{
    struct Case {
        const char* name;
        std::vector<std::string> probes; // copies of the probe, below the root
        std::string request;             // "{root}" stands for the machine's root
        std::string expected;            // below the root; "{beside}" the probe beside this program; "" none
    };
    const Case cases[] = {
        {"the program's folder first",
         {"windows/system/Beside.dll", "windows/Beside.dll"},
         "Beside.dll",
         "{beside}"},
        {"the system folder before the windows folder",
         {"windows/Probe.dll", "windows/system/Probe.dll"},
         "Probe.dll",
         "windows/system/Probe.dll"},
        {"the windows folder", {"windows/Probe.dll"}, "Probe.dll", "windows/Probe.dll"},
        {"names in any case", {"windows/system/PROBE.DLL"}, "probe.Dll", "windows/system/PROBE.DLL"},
        {"x.dll found as x.so", {"windows/Probe.so"}, "Probe.dll", "windows/Probe.so"},
        {"the name itself before x.so",
         {"windows/system/Probe.so", "windows/system/Probe.dll"},
         "Probe.dll",
         "windows/system/Probe.dll"},
        {"a folder of that name is passed over",
         {"windows/system/Probe.dll/inside", "windows/Probe.dll"},
         "Probe.dll",
         "windows/Probe.dll"},
        {"a path is loaded from its folder",
         {"anderswo/Probe.dll", "windows/system/Probe.dll"},
         "{root}/anderswo/Probe.dll",
         "anderswo/Probe.dll"},
        {"a Windows path", {"anderswo/Probe.dll"}, "{root}\\anderswo\\probe.dll", "anderswo/Probe.dll"},
        {"a path is not searched elsewhere", {"windows/system/Probe.dll"}, "{root}/anderswo/Probe.dll", ""},
        {"nowhere", {"windows/Andere.dll"}, "Probe.dll", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A root of its own for each case: no file takes the place of one already loaded.
        TestMachine machine;
        const std::string root = machine.Root;
        fs::create_directories(root + "/windows/system");
        machine.Enter();
        for (const std::string& probe : c.probes) {
            fs::create_directories(fs::path(root + "/" + probe).parent_path());
            fs::copy_file(TONWICK_SEARCH_PROBE, root + "/" + probe);
        }
        HMODULE module = LoadLibraryA(Replace(c.request, "{root}", root).c_str());
        if (c.expected.empty()) {
            EXPECT_EQ(module, nullptr);
            continue;
        }
        ASSERT_NE(module, nullptr);
        auto probePath = GetProcAddressAs<ProbePathProc>(module, "ProbePath");
        ASSERT_NE(probePath, nullptr);
        std::string expected =
            c.expected == "{beside}" ? std::string(TONWICK_SEARCH_PROBE) : root + "/" + c.expected;
        EXPECT_TRUE(fs::equivalent(probePath(), expected))
            << "loaded " << probePath() << ", expected " << expected;
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(LibrarySearchTest, AFileThatIsNoModuleLoadsNothing)
{
    TestMachine machine;
    const std::string root = machine.Root;
    fs::create_directories(root + "/windows/system");
    machine.Enter();
    WriteFile(root + "/windows/system/Kaputt.dll", "kein Modul");
    EXPECT_EQ(LoadLibraryA("Kaputt.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "ProbePath"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

} // namespace
