// The PDF library as the programs find it: by its file name alone, through the library search, on
// a machine that tonwick-setup made with or without it.
#include "support/Files.h"
#include "support/Programs.h"
#include "support/ScratchFolder.h"
#include "support/TestMachine.h"

#include "base/Library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The file a module was loaded from (a module handle is the loader's).
std::string LoadedFrom(HMODULE module)
{
    link_map* map = nullptr;
    return dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map ? map->l_name : "";
}

TEST(PdfLibraryTest, SetupInstallsItWhereTheLibrarySearchFindsIt)
{
    TestMachine machine;
    const std::string root = machine.Root;
    ASSERT_TRUE(machine.Install());
    EXPECT_TRUE(fs::is_regular_file(root + "/windows/system/P2TDLL.dll"));

    HMODULE module = LoadLibraryA("P2TDLL.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(LoadedFrom(module), root + "/windows/system/P2TDLL.dll");
    EXPECT_NE(GetProcAddress(module, "ParsePDF"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "parsepdf"), nullptr) << "exports are looked up by their exact name";
    HMODULE again = LoadLibraryA("p2tdll.DLL");
    EXPECT_EQ(again, module) << "a second load by another spelling gives the same module";
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(PdfLibraryTest, AMachineSetUpWithoutItHasNone)
{
    TestMachine machine;
    const std::string root = machine.Root;
    ASSERT_TRUE(machine.Install({"p2tdll"}));
    EXPECT_FALSE(fs::exists(root + "/windows/system/P2TDLL.dll"));
    EXPECT_EQ(LoadLibraryA("P2TDLL.dll"), nullptr);
}

TEST(PdfLibraryTest, ParsePdfIsTheOnlyExport)
{
    ScratchFolder scratch;
    const std::string module = TONWICK_P2TDLL_MODULE, log = scratch / "nm.txt";
    ASSERT_EQ(RunProgram({"nm", "-D", "--defined-only", "--format=just-symbols", module}, log), 0)
        << ReadFile(log);
    std::set<std::string> exported;
    std::istringstream lines(ReadFile(log));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            exported.insert(line);
    EXPECT_EQ(exported, std::set<std::string>{"ParsePDF"});
}

} // namespace
