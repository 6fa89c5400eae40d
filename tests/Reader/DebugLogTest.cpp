// The debug log: the first write of a process starts the file anew, later ones append; a log
// that cannot be written does no harm.
#include "Reader1.h"

#include "support/CaseName.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(Log(), "voriger Lauf\r\n"); }

    std::string Log() const { return dir_ + "/readerdebug.log"; }
    std::string Content() const { return ReadFile(Log()); }

    ScratchFolder scratch_;
    const std::string dir_ = scratch_.Path();
};

TEST_F(DebugLogTest, FirstWriteTruncatesLaterOnesAppend)
{
    setenv("TEMP", dir_.c_str(), 1);
    WriteDebugLog("eins");
    WriteDebugLog("");
    WriteDebugLog("zwei");
    EXPECT_EQ(Content(), "eins\r\n\r\nzwei\r\n");
}

// Another user may put a link where the log goes (TEMP can be a shared folder): the write is
// skipped, and neither the link nor what it points to is touched.
struct LinkAtLog {
    const char* name;
    bool targetExists;
    bool earlierWrite; // a write before the link was put there: the linked write would append
};

void PrintTo(const LinkAtLog& c, std::ostream* os) { *os << c.name; }

class LinkAtLogTest : public DebugLogTest, public ::testing::WithParamInterface<LinkAtLog> {};

TEST_P(LinkAtLogTest, LinkIsNotFollowed)
{
    const LinkAtLog& c = GetParam();
    setenv("TEMP", dir_.c_str(), 1);
    if (c.earlierWrite)
        WriteDebugLog("eins");
    const std::string victim = dir_ + "/Brief.txt";
    if (c.targetExists)
        WriteFile(victim, "Lieber Hans");
    std::filesystem::remove(Log());
    std::filesystem::create_symlink(victim, Log());

    WriteDebugLog("verloren");
    WriteDebugLog("auch verloren");

    EXPECT_TRUE(std::filesystem::is_symlink(Log()));
    if (c.targetExists) {
        EXPECT_EQ(ReadFile(victim), "Lieber Hans");
    } else {
        EXPECT_FALSE(std::filesystem::exists(victim));
    }

    // Once the link is gone, the log goes on: appended, as the first write has been.
    std::filesystem::remove(Log());
    WriteDebugLog("danach");
    EXPECT_EQ(Content(), "danach\r\n");
}

const LinkAtLog LinksAtLog[] = {
    {"FirstWrite", true, false},
    {"LaterWrite", true, true},
    {"DanglingLink", false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinkAtLogTest, ::testing::ValuesIn(LinksAtLog), CaseName());

// A FIFO put where the log goes (TEMP can be a shared folder) must not stop the program: the
// write is skipped and the FIFO stays.
TEST_F(DebugLogTest, FifoAtTheLogsPlaceIsNotWaitedOn)
{
    setenv("TEMP", dir_.c_str(), 1);
    std::filesystem::remove(Log());
    ASSERT_EQ(mkfifo(Log().c_str(), 0600), 0);
    auto done = std::make_shared<std::promise<void>>();
    auto written = done->get_future();
    std::thread([done] {
        WriteDebugLog("verloren");
        done->set_value();
    }).detach();
    // Watchdog: a write that waits for a reader of the FIFO is given one, so the test ends.
    const bool returned = written.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    int reader = -1;
    if (!returned)
        reader = open(Log().c_str(), O_RDONLY | O_NONBLOCK);
    const bool released = returned || written.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (reader >= 0)
        close(reader);
    EXPECT_TRUE(returned) << "the write waited for a reader of the FIFO";
    ASSERT_TRUE(released);
    EXPECT_EQ(std::filesystem::symlink_status(Log()).type(), std::filesystem::file_type::fifo);
}

// The log may hold what the user read aloud: only the user may read it.
TEST_F(DebugLogTest, NewLogIsTheUsersOnly)
{
    std::filesystem::remove(Log());
    setenv("TEMP", dir_.c_str(), 1);
    const mode_t before = umask(0);
    WriteDebugLog("eins");
    umask(before);
    struct stat st {};
    ASSERT_EQ(stat(Log().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

struct UnusableTemp {
    const char* name;
    bool set;
    size_t length; // 0: a folder that does not exist
};

void PrintTo(const UnusableTemp& c, std::ostream* os) { *os << c.name; }

class UnusableTempTest : public DebugLogTest, public ::testing::WithParamInterface<UnusableTemp> {};

// The first attempt of the process counts as the truncating one even when it cannot write.
TEST_P(UnusableTempTest, WriteIsSkippedAndLaterWritesAppend)
{
    const UnusableTemp& c = GetParam();
    if (!c.set)
        unsetenv("TEMP");
    else if (c.length == 0)
        setenv("TEMP", (dir_ + "/fehlt").c_str(), 1);
    else
        setenv("TEMP", (dir_ + "/" + std::string(c.length - dir_.size() - 1, 'x')).c_str(), 1);
    WriteDebugLog("verloren");

    setenv("TEMP", dir_.c_str(), 1);
    WriteDebugLog("danach");
    EXPECT_EQ(Content(), "voriger Lauf\r\ndanach\r\n");
}

const UnusableTemp UnusableTemps[] = {
    {"Unset", false, 0},
    {"MissingFolder", true, 0},
    {"TooLong", true, 259},
    {"FarTooLong", true, 5000},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnusableTempTest, ::testing::ValuesIn(UnusableTemps), CaseName());

TEST_F(DebugLogTest, LongestUsableTempFolder)
{
    const std::string folder = dir_ + "/" + std::string(258 - dir_.size() - 1, 'y');
    ASSERT_EQ(folder.size(), 258u);
    std::filesystem::create_directory(folder);
    setenv("TEMP", folder.c_str(), 1);
    WriteDebugLog("passt");
    std::ifstream in(folder + "/readerdebug.log", std::ios::binary);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "passt\r");
}

} // namespace
