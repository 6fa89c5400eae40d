/*
 * Tests ShellExecuteA against real processes. The argument writer, or an xdg-open shell script
 * placed first on PATH, logs its working folder and arguments to the file that SHELL_TEST_ARGV_LOG
 * names. WaitForLog reads that file and then removes it, so each case waits for a fresh log. SetUp
 * points the variable into a scratch folder and saves PATH; TearDown restores PATH and unsets the
 * variable. The cases check that parameters are split like a command line but never run through a
 * shell, that failures give SE_ERR codes, and that documents and addresses reach the opener as one
 * argument.
 */
#include "shell/ShellApi.h"

#include "support/Files.h"
#include "support/ScratchFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// ShellExecuteA reports its result through an HINSTANCE: values above 32 mean success, and lower
// values are SE_ERR codes.
intptr_t Code(HINSTANCE result) { return reinterpret_cast<intptr_t>(result); }

// Changes every slash to a backslash, e.g. "/tmp/x/a.exe" becomes "\tmp\x\a.exe", to check that
// Windows-style paths are accepted too.
std::string Backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// A started program writes its working folder and arguments to a file; the fixture waits for it.
class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is made canonical because getcwd, whose result the first log line holds,
        // reports the folder with its symbolic links resolved.
        dir_ = std::filesystem::canonical(temp_.Path()).string();
        log_ = dir_ + "/argv.txt";
        setenv("SHELL_TEST_ARGV_LOG", log_.c_str(), 1);
        // PATH is saved so that TearDown can undo both InstallOpener and a test that empties PATH.
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Named as the programs name ours: with ".exe", which the file does not have.
        writer_ = SHELL_ARGV_WRITER ".exe";
    }

    void TearDown() override
    {
        setenv("PATH", oldPath_.c_str(), 1);
        unsetenv("SHELL_TEST_ARGV_LOG");
    }

    std::string Path(const char* name) const { return dir_ + "/" + name; }

    // An opener stand-in that logs like the argument writer, first on PATH.
    void InstallOpener()
    {
        QDir().mkpath(QString::fromStdString(Path("bin")));
        WriteFile(
            Path("bin/xdg-open"),
            "#!/bin/sh\n"
            "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$SHELL_TEST_ARGV_LOG.part\"\n"
            "mv \"$SHELL_TEST_ARGV_LOG.part\" \"$SHELL_TEST_ARGV_LOG\"\n");
        // The execute bit is added because WriteFile leaves the script as a plain file. Putting
        // bin first on PATH makes this xdg-open win over any installed one.
        std::filesystem::permissions(Path("bin/xdg-open"), std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        setenv("PATH", (Path("bin") + ":" + oldPath_).c_str(), 1);
    }

    // The started program's log: its working folder, then its arguments. Fails after a long wait.
    std::optional<Lines> WaitForLog()
    {
        QFile file(QString::fromStdString(log_));
        // Polls every 20 ms for up to 30 s, with no event pump. The log only appears through a
        // rename, so once it exists it is complete.
        if (!WaitUntil([&] { return file.exists(); }, 30000, {}, 20))
            return std::nullopt;
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        Lines lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            lines.push_back(line.toStdString());
        // Splitting on '\n' leaves an empty piece after the final line break, e.g. "dir\none\n"
        // gives {"dir", "one", ""}.
        lines.pop_back(); // after the last line break
        // Removed so the next case waits for its own log instead of reading this one.
        file.remove();
        return lines;
    }

    ScratchFolder temp_;
    std::string dir_, log_, oldPath_, writer_;
};

TEST_F(ShellExecuteTest, StartsOwnProgramWithItsArgumentsAsGiven)
{
    struct Case {
        const char* verb;
        const char* params;
        bool windowsPath;
        Lines arguments;
    };
    // Cases: quoting and doubled spaces; shell characters that must stay plain words, with "made"
    // never created; an empty quoted argument, a tab and a quote opened inside a word; empty and
    // null parameters giving no arguments. A null verb and "Open" both start the program.
    const Case cases[] = {
        {"open", R"(one "two words"  three)", false, {"one", "two words", "three"}},
        {nullptr,
         "a;b $(touch made) `touch made` | x > made",
         false,
         {"a;b", "$(touch", "made)", "`touch", "made`", "|", "x", ">", "made"}},
        {"Open", "\"\" end\t\"in \"side", true, {"", "end", "in side"}},
        {"open", "", false, {}},
        {"open", nullptr, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params ? c.params : "(null)");
        const std::string program = c.windowsPath ? Backslashed(writer_) : writer_;
        const std::string dir = c.windowsPath ? Backslashed(dir_) : dir_;
        EXPECT_GT(Code(ShellExecuteA(nullptr, c.verb, program.c_str(), c.params, dir.c_str(), SW_SHOWNORMAL)),
                  32);
        const auto log = WaitForLog();
        ASSERT_TRUE(log);
        ASSERT_FALSE(log->empty());
        // The logged folder must be the real folder even when it was passed with backslashes.
        EXPECT_EQ(log->front(), dir_);
        EXPECT_EQ(Lines(log->begin() + 1, log->end()), c.arguments);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("made"))));
    }
}

TEST_F(ShellExecuteTest, FailuresGiveWindowsCodes)
{
    WriteFile(Path("plain.exe"), "not a program");
    WriteFile(Path("hilfe.chm"), "help");
    struct Case {
        const char* verb;
        std::string file;
        std::string dir;
        intptr_t code;
    };
    // Cases: a missing file gives FNF and a missing folder gives PNF; a file that is not
    // executable is denied; an existing program with a missing working folder gives PNF; an empty
    // name gives FNF; unsupported verbs give NOASSOC.
    const Case cases[] = {
        {"open", Path("no-such-program.exe"), "", SE_ERR_FNF},
        {"open", Path("no-folder/program.exe"), "", SE_ERR_PNF},
        {"open", Path("missing.chm"), "", SE_ERR_FNF},
        {"open", Path("plain.exe"), "", SE_ERR_ACCESSDENIED},
        {"open", writer_, Path("no-folder"), SE_ERR_PNF},
        {"open", "", "", SE_ERR_FNF},
        {"print", writer_, "", SE_ERR_NOASSOC},
        {"edit", Path("hilfe.chm"), "", SE_ERR_NOASSOC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb + (" " + c.file) + " in " + c.dir);
        EXPECT_EQ(Code(ShellExecuteA(nullptr, c.verb, c.file.c_str(), "", c.dir.c_str(), SW_SHOW)), c.code);
    }
}

TEST_F(ShellExecuteTest, DocumentsAndAddressesGoToTheOpenerAsOneArgument)
{
    InstallOpener();
    WriteFile(Path("hilfe.chm"), "help");
    WriteFile(Path("-n"), "a name like an option");
    struct Case {
        std::string file;
        std::string dir;
        std::string argument;
    };
    // A relative name is resolved against the given folder. "-n" arrives as a full path, so the
    // opener cannot take it as an option. Addresses pass through unchanged, shell characters
    // included.
    const Case cases[] = {
        {Path("hilfe.chm"), "", Path("hilfe.chm")},
        {Backslashed(Path("hilfe.chm")), "", Path("hilfe.chm")},
        {"hilfe.chm", dir_, Path("hilfe.chm")},
        {"-n", dir_, Path("-n")},
        {"http://example.org/a?b=1;c=$(touch made)", "", "http://example.org/a?b=1;c=$(touch made)"},
        {"https://example.org/downloads/ms/x.exe", "", "https://example.org/downloads/ms/x.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_GT(Code(ShellExecuteA(nullptr, "open", c.file.c_str(), "", c.dir.c_str(), SW_SHOW)), 32);
        const auto log = WaitForLog();
        ASSERT_TRUE(log);
        // Exactly two lines are expected: the opener's working folder and a single argument.
        ASSERT_EQ(log->size(), 2u);
        EXPECT_EQ(log->at(1), c.argument);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("made"))));
    }
}

TEST_F(ShellExecuteTest, WithoutAnOpenerNothingIsAssociated)
{
    WriteFile(Path("hilfe.chm"), "help");
    QDir().mkpath(QString::fromStdString(Path("empty")));
    // With only an empty folder on PATH, no xdg-open can be found. Addresses and documents then
    // have no association, but a program given by its full path still starts.
    setenv("PATH", Path("empty").c_str(), 1);
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://example.org/", "", "", SW_SHOW)), SE_ERR_NOASSOC);
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", Path("hilfe.chm").c_str(), "", "", SW_SHOW)),
              SE_ERR_NOASSOC);
    // Our own programs need no opener.
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", writer_.c_str(), "x", "", SW_SHOW)), 32);
    EXPECT_TRUE(WaitForLog());
}

} // namespace
