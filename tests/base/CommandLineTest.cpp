/*
 * Tests how a command line is split into arguments, and how ParamCount, ParamStr and ProgramFolder
 * answer after the process arguments are stored.
 */
#include "base/CommandLine.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(CommandLine, SplitCommandLine)
{
    struct Case {
        const char* line;
        std::vector<AnsiString> args;
    };
    // Quotes group text and then vanish wherever they stand, and an open quote runs to the end. An
    // empty pair gives one empty argument. CR, LF and 0x01 separate arguments, but the byte 0xA0
    // does not.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"-d Test", {"-d", "Test"}},
        {"  -f\t/tmp/a.txt  ", {"-f", "/tmp/a.txt"}},
        {"-f /a b/c.txt", {"-f", "/a", "b/c.txt"}},
        {"-f \"/a b/c.txt\"", {"-f", "/a b/c.txt"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\"", {""}},
        {"a\r\nb\x01"
         "c",
         {"a", "b", "c"}},
        {"\"open end", {"open end"}},
        {"Grüße an\xA0"
         "dich",
         {"Grüße", "an\xA0"
                   "dich"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, ParamStrGivesProgramPathStoredArgumentsAndEmptyBeyond)
{
    char a0[] = "reader", a1[] = "-d", a2[] = "Hallo Welt";
    char* argv[] = {a0, a1, a2};
    SetProcessArguments(3, argv);
    EXPECT_EQ(ParamCount(), 2);
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
    ASSERT_GT(n, 0);
    // ParamStr(0) is the real path of the running binary, read through /proc/self/exe, and not
    // argv[0] "reader".
    EXPECT_EQ(ParamStr(0), std::string(exe, size_t(n)));
    EXPECT_EQ(ParamStr(1), "-d");
    EXPECT_EQ(ParamStr(2), "Hallo Welt");
    // Indexes past the stored arguments, and negative ones, give an empty string rather than
    // failing.
    EXPECT_EQ(ParamStr(3), "");
    EXPECT_EQ(ParamStr(-1), "");
    EXPECT_EQ(ProgramFolder().back(), '/');
    // This check relies on the test binary being named test_base.
    EXPECT_EQ(ProgramFolder() + "test_base", ProgramPath());
}
