/*
 * Tests the Windows-style file helpers: mapping C: paths under the root, cutting a path into
 * folder, name and extension, existence checks, finding a program without .exe, and FindFirst and
 * FindNext with Windows masks. FilesTest gives each test its own scratch folder and two helpers:
 * Touch writes a file into it, and Find gathers every name that one search returns.
 */
#include "base/Files.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void Touch(const std::string& name, const std::string& content = "x")
    {
        WriteFile(dir_ + "/" + name, content);
    }
    // Calls FindNext until it returns a code other than 0, so the names come in the order the
    // search gives them. FindClose runs after every search, even one that found nothing.
    std::vector<std::string> Find(const std::string& pathAndMask, int attr)
    {
        std::vector<std::string> names;
        TSearchRec rec;
        for (int rc = FindFirst(pathAndMask, attr, rec); rc == 0; rc = FindNext(rec))
            names.push_back(rec.Name);
        FindClose(rec);
        return names;
    }
    ScratchFolder scratch_;
    // Members are built in the order they are declared, so this must come after scratch_ to read a
    // folder that already exists.
    const std::string dir_ = scratch_.Path();
};

TEST(Paths, MappingAndCutting)
{
    setenv("TONWICK_ROOT", "/tmp/r", 1);
    // Only drive C: maps under TONWICK_ROOT. Another drive, a drive with no separator after it,
    // and C: in the middle of a path keep their text, with backslashes turned into slashes.
    EXPECT_EQ(ToPosixPath("C:\\x\\speech\\xvoice.dll"), "/tmp/r/x/speech/xvoice.dll");
    EXPECT_EQ(ToPosixPath("c:/x"), "/tmp/r/x");
    EXPECT_EQ(ToPosixPath("C:"), "/tmp/r");
    EXPECT_EQ(ToPosixPath("D:\\x"), "D:/x");
    EXPECT_EQ(ToPosixPath("C:x"), "C:x");
    EXPECT_EQ(ToPosixPath("x\\C:\\y"), "x/C:/y");
    EXPECT_EQ(ToPosixPath("/root/windows\\msagent\\chars\\*.ac*"), "/root/windows/msagent/chars/*.ac*");
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    };
    // The extension starts at the last dot of the name part only, so dir.d/file has none and
    // archiv.tar.gz gives .gz; a path ending in a separator has an empty name.
    const Case cases[] = {
        {"/opt/bin/reader", "/opt/bin/", "reader", ""},
        {"C:\\Programme\\Tonwick\\Kalmora.exe", "C:\\Programme\\Tonwick\\", "Kalmora.exe", ".exe"},
        {"dir.d/file", "dir.d/", "file", ""},
        {"archiv.tar.gz", "", "archiv.tar.gz", ".gz"},
        {"/a/b/", "/a/b/", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("/a/temp.txt", ".wav"), "/a/temp.wav");
    // When the name has no extension, ChangeFileExt appends the new one.
    EXPECT_EQ(ChangeFileExt("dir.d/file", ".txt"), "dir.d/file.txt");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a\\"), "C:\\a\\");
}

TEST_F(FilesTest, FileExistsOnlyForFiles)
{
    Touch("a.txt");
    fs::create_directory(dir_ + "/sub");
    EXPECT_TRUE(FileExists(dir_ + "/a.txt"));
    // Backslashes are taken as separators here too.
    EXPECT_TRUE(FileExists(dir_ + "\\a.txt"));
    EXPECT_FALSE(FileExists(dir_ + "/sub"));
    EXPECT_FALSE(FileExists(dir_ + "/missing"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(dir_ + "\\sub"));
    EXPECT_FALSE(DirectoryExists(dir_ + "/a.txt"));
}

TEST_F(FilesTest, ResolveProgramDropsExeOnlyWhenNeeded)
{
    Touch("Kalmora");
    Touch("both");
    Touch("both.exe");
    // .exe is dropped only when the .exe file is missing and the bare name exists. both.exe stays
    // because it exists, and none.exe stays because neither form exists.
    EXPECT_EQ(ResolveProgram(dir_ + "\\Kalmora.exe"), dir_ + "/Kalmora");
    EXPECT_EQ(ResolveProgram(dir_ + "/both.exe"), dir_ + "/both.exe");
    EXPECT_EQ(ResolveProgram(dir_ + "/none.exe"), dir_ + "/none.exe");
}

TEST_F(FilesTest, FindFirstMatchesFilesAndFoldersByWindowsMask)
{
    Touch("merlin.acs");
    Touch("Genie.ACS");
    Touch("readme.txt");
    fs::create_directory(dir_ + "/x.acd");
    // Masks ignore case, and the test expects this order, with Genie.ACS before merlin.acs.
    EXPECT_EQ(Find(dir_ + "\\*.ac*", faAnyFile),
              (std::vector<std::string>{"Genie.ACS", "merlin.acs", "x.acd"}));
    // Without faDirectory a matching folder is left out.
    EXPECT_EQ(Find(dir_ + "/*.ac*", 0), (std::vector<std::string>{"Genie.ACS", "merlin.acs"}));
    EXPECT_EQ(Find(dir_ + "/readme.???", faAnyFile), std::vector<std::string>{"readme.txt"});
}

TEST_F(FilesTest, FindFirstReportsMissingMatchesAndFolders)
{
    Touch("readme.txt");
    TSearchRec rec;
    // The codes are the Windows error numbers: 2 when nothing matches, 3 when the folder is
    // missing, and 18 from FindNext on a search that is already closed.
    EXPECT_EQ(FindFirst(dir_ + "/*.ac*", faAnyFile, rec), 2);
    FindClose(rec);
    EXPECT_EQ(FindFirst(dir_ + "/missing/*.ac*", faAnyFile, rec), 3);
    FindClose(rec);
    EXPECT_EQ(FindNext(rec), 18);
}

TEST(Paths, WindowsMasks)
{
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    // *.acs needs a dot before acs, so a bare acs fails while a.b.acs matches; ? takes exactly one
    // character, so ac does not match a?c.
    const Case cases[] = {
        {"merlin.acs", "*.ac*", true}, {"x.acd", "*.ac*", true},   {"readme.txt", "*.ac*", false},
        {"MERLIN.ACS", "*.acs", true}, {"abc", "*.*", true},       {"abc", "a?c", true},
        {"ac", "a?c", false},          {"a.b.acs", "*.acs", true}, {"acs", "*.acs", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}
