/*
 * Tests how the root folder is chosen from environment variables, GetWindowsDirectoryA with its
 * buffer-size rules, and how missing and empty variables are told apart.
 */
#include "base/Environment.h"
#include "base/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(Environment, TonwickRootFollowsTheVariables)
{
    setenv("TONWICK_ROOT", "/tmp/root/", 1);
    // TONWICK_ROOT wins and loses its trailing slash. Without it the root is
    // XDG_DATA_HOME/tonwick, and without that it is HOME/.local/share/tonwick.
    EXPECT_EQ(TonwickRoot(), "/tmp/root");
    unsetenv("TONWICK_ROOT");
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    EXPECT_EQ(TonwickRoot(), "/tmp/data/tonwick");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/user", 1);
    EXPECT_EQ(TonwickRoot(), "/home/user/.local/share/tonwick");
}

TEST(Environment, GetWindowsDirectoryHasWindowsBufferSemantics)
{
    // However long the root's path, the folder is short; it names TONWICK_ROOT/windows.
    const std::string root = "/tmp/" + std::string(300, 'r');
    setenv("TONWICK_ROOT", root.c_str(), 1);
    const std::string folder = "C:\\windows";
    char buffer[144];
    EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), folder.size());
    EXPECT_STREQ(buffer, folder.c_str());

    // Too small by the terminator: untouched, and the size needed includes the terminator.
    char small[32];
    std::memset(small, '#', sizeof small);
    // The folder has 10 characters, so a buffer of 10 bytes gets back 11 and is left as it was,
    // while a buffer of 11 bytes gets back 10.
    EXPECT_EQ(GetWindowsDirectoryA(small, UINT(folder.size())), folder.size() + 1);
    EXPECT_EQ(small[0], '#');
    EXPECT_EQ(GetWindowsDirectoryA(nullptr, 0), folder.size() + 1);
    EXPECT_EQ(GetWindowsDirectoryA(small, UINT(folder.size() + 1)), folder.size());
    EXPECT_STREQ(small, folder.c_str());
    // The short Windows form maps back under the real 300-character root, so the long root is
    // hidden only in the Windows form.
    EXPECT_EQ(ToPosixPath(std::string(buffer) + "\\speech\\xvoice.dll"), root + "/windows/speech/xvoice.dll");
}

TEST(Environment, GetEnvAndHasEnv)
{
    setenv("TW_TEST_EMPTY", "", 1);
    unsetenv("TW_TEST_MISSING");
    EXPECT_TRUE(HasEnv("TW_TEST_EMPTY"));
    EXPECT_FALSE(HasEnv("TW_TEST_MISSING"));
    // A missing variable reads as empty, the same as an empty one, so only HasEnv tells the two
    // apart.
    EXPECT_EQ(GetEnv("TW_TEST_MISSING"), "");
}
