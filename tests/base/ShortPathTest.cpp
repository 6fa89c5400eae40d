// Short names: a path with white space gets a stable alias without blanks under the machine's root.
#include "base/ShortPath.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh root inside its scratch folder, exported as TONWICK_ROOT and unset
// afterwards; aliases are expected in the shortnames folder under that root.
class ShortPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root_);
        setenv("TONWICK_ROOT", root_.c_str(), 1);
    }
    void TearDown() override { unsetenv("TONWICK_ROOT"); }

    // Creates the folder and a file holding "program" inside the scratch folder, and returns the
    // file's full path.
    std::string Program(const std::string& folder, const std::string& name)
    {
        fs::create_directories(scratch_ / folder);
        const std::string path = scratch_ / (folder + "/" + name);
        WriteFile(path, "program");
        return path;
    }

    ScratchFolder scratch_;
    // Declared after scratch_ because it is built from it, and aliases_ is built from this one in
    // turn.
    const std::string root_ = scratch_ / "root";
    const std::string aliases_ = root_ + "/shortnames";
};

bool HasWhiteSpace(const std::string& s) { return s.find_first_of(" \t") != std::string::npos; }

TEST_F(ShortPathTest, PathWithWhiteSpaceGetsAnAliasThatLeadsToTheFile)
{
    struct Case {
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"Meine Programme", "reader"},
        {"tab\there", "reader"},
        {"plain", "Reader Programm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.name);
        const std::string program = Program(c.folder, c.name);
        const std::string alias = ShortPathName(program);
        ASSERT_FALSE(alias.empty());
        EXPECT_FALSE(HasWhiteSpace(alias));
        // Every alias lies directly in the shortnames folder and is a symbolic link to the program
        // itself.
        EXPECT_EQ(fs::path(alias).parent_path(), fs::path(aliases_));
        EXPECT_TRUE(fs::is_symlink(alias));
        EXPECT_TRUE(fs::equivalent(alias, program));
        // Stable: the same alias again.
        EXPECT_EQ(ShortPathName(program), alias);
    }
    // Two paths never share an alias, even with the same file name.
    EXPECT_NE(ShortPathName(Program("a b", "reader")), ShortPathName(Program("a  b", "reader")));
}

TEST_F(ShortPathTest, PathsWithoutWhiteSpaceMissingFilesAndRootsWithBlanks)
{
    const std::string plain = Program("plain", "reader");
    // A path without blanks comes back unchanged and does not even create the shortnames folder.
    EXPECT_EQ(ShortPathName(plain), plain);
    EXPECT_FALSE(fs::exists(aliases_)) << "no alias for a path without white space";
    // A missing file gets no alias, so the result is an empty string.
    EXPECT_EQ(ShortPathName(scratch_ / "Meine Programme/missing"), "");

    const std::string program = Program("Meine Programme", "reader");
    const std::string blankRoot = scratch_ / "root with blank";
    fs::create_directories(blankRoot);
    setenv("TONWICK_ROOT", blankRoot.c_str(), 1);
    // A root with a blank in it cannot give an alias without blanks, so the result is empty
    // instead.
    EXPECT_EQ(ShortPathName(program), "");
}

TEST_F(ShortPathTest, AliasesPlantedByOthersAreReplacedNotFollowed)
{
    const std::string program = Program("Meine Programme", "reader");
    const std::string alias = ShortPathName(program);
    ASSERT_FALSE(alias.empty());
    const std::string elsewhere = Program("elsewhere", "other");

    // A link at the alias's place that leads elsewhere, and a plain file there.
    fs::remove(alias);
    fs::create_symlink(elsewhere, alias);
    // The link that led elsewhere is replaced and not written through: the other file still holds
    // "program".
    EXPECT_EQ(ShortPathName(program), alias);
    EXPECT_TRUE(fs::equivalent(alias, program));
    EXPECT_EQ(ReadFile(elsewhere), "program");

    fs::remove(alias);
    WriteFile(alias, "planted");
    EXPECT_EQ(ShortPathName(program), alias);
    EXPECT_TRUE(fs::is_symlink(alias));
    EXPECT_TRUE(fs::equivalent(alias, program));
    // No temporary left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(aliases_), fs::directory_iterator()), 1);
}

TEST_F(ShortPathTest, AliasFolderThatIsALinkIsRefused)
{
    const std::string program = Program("Meine Programme", "reader");
    const std::string target = scratch_ / "target";
    fs::create_directories(target);
    fs::create_directory_symlink(target, aliases_);
    // When the shortnames folder is itself a link, the call refuses with an empty result and
    // writes nothing into the target.
    EXPECT_EQ(ShortPathName(program), "");
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(ShortPathTest, BufferFormReportsTheSizeNeeded)
{
    const std::string program = Program("Meine Programme", "reader");
    const std::string alias = ShortPathName(program);
    char small[4] = "xyz";
    // Like the Windows call, a buffer too small gets the size needed, counting the terminator, and
    // is left untouched. A large enough buffer gets the length without the terminator, and a
    // missing file gives 0.
    EXPECT_EQ(GetShortPathNameA(program.c_str(), small, sizeof small), alias.size() + 1);
    EXPECT_STREQ(small, "xyz");
    std::string buffer(alias.size() + 1, '#');
    EXPECT_EQ(GetShortPathNameA(program.c_str(), buffer.data(), DWORD(buffer.size())), alias.size());
    EXPECT_STREQ(buffer.c_str(), alias.c_str());
    EXPECT_EQ(GetShortPathNameA((scratch_ / "missing file").c_str(), buffer.data(), DWORD(buffer.size())),
              0u);
}

} // namespace
