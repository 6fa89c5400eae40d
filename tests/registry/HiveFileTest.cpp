/*
 * Tests how the registry treats its user hive file when several processes touch it: forked writers
 * all keep their values, a file replaced with the same size and modification time is still noticed
 * at the next read, a hive that does not parse blocks every write and stays untouched,
 * CreateHiveFile writes an empty header only once, and a FIFO or symbolic link in the hive's place
 * is reported and left as it is. Each test runs on a fresh empty root from RegistryFixture, whose
 * UserHive and PlantUserHive name and replace the file.
 */
#include "RegistryFixture.h"

#include "registry/HiveData.h"
#include "registry/TRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {
using HiveFileTest = RegistryFixture;
// The same key for every test; the planted hive texts below write it with each backslash doubled
// and no leading one.
const char* const kKey = "\\Software\\Kelvarion\\Agent";
} // namespace

TEST_F(HiveFileTest, ProcessesWritingAtOnceLoseNoValue)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteInteger("before", 7); // leaves the hive loaded in every child
    }
    // Four writers times forty values gives 160 writes racing on one file, each through a fresh
    // TRegistry.
    const int writers = 4, valuesEach = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // In the child, gtest assertions would not reach the parent, so failures are counted and
        // reported only through the exit code.
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < valuesEach; ++i) {
                try {
                    TRegistry reg;
                    if (!reg.OpenKey(kKey, false))
                        ++failures;
                    // Writer 2's value 17 is named w2_17 and holds 2017, so the parent can check
                    // every pair after the race.
                    reg.WriteInteger("w" + std::to_string(w) + "_" + std::to_string(i), w * 1000 + i);
                } catch (const ERegistryException&) {
                    ++failures;
                }
            }
            // _exit leaves without running the destructors and exit handlers the child inherited
            // from the test process.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // Every child is reaped; a nonzero status means at least one of its writes failed or its
        // key was not found.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // This process held the old hive; it sees the other processes' writes at its next read.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadInteger("before"), 7);
    // All 160 names must be present with their exact values; an update lost to an overlapping
    // write shows up here as a missing name.
    for (int w = 0; w < writers; ++w)
        for (int i = 0; i < valuesEach; ++i) {
            std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
            ASSERT_TRUE(reg.ValueExists(name)) << name;
            EXPECT_EQ(reg.ReadInteger(name), w * 1000 + i);
        }
    // No temporary files are left beside the hive.
    for (const auto& entry : std::filesystem::directory_iterator(root_ + "/registry"))
        EXPECT_TRUE(entry.path().filename() == "user.reg" || entry.path().filename() == "user.reg.lock")
            << entry.path();
}

TEST_F(HiveFileTest, ReaderSeesAChangeOfTheFileAtItsNextRead)
{
    // This object stays open across the file swap, so the later ReadString must notice the change
    // by itself.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString("ModeID", "alt");
    ASSERT_EQ(reg.ReadString("ModeID"), "alt");
    // Replaced by another program with a file of the same size and modification time.
    std::string text = ReadFile(UserHive());
    // "neu" with its quotes is five bytes like "alt", so the replaced file keeps its size and only
    // its content differs.
    const size_t at = text.find("\"alt\"");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 5, "\"neu\"");
    struct stat before {};
    ASSERT_EQ(::stat(UserHive().c_str(), &before), 0);
    // Passing the old modification time makes the new file match the old one in size and time, so
    // a reader checking only those would keep its stale copy; the asserts that follow confirm the
    // match.
    PlantUserHive(text, &before.st_mtim);
    struct stat after {};
    ASSERT_EQ(::stat(UserHive().c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(reg.ReadString("ModeID"), "neu");
}

TEST_F(HiveFileTest, UnparseableHiveIsReportedReadsAsMissingAndIsNeverWritten)
{
    // The dword on the third line has no digits, which the parser rejects.
    const std::string broken =
        "TONWICK REGISTRY Version 1\n[Software\\\\Kelvarion\\\\Agent]\n\"noAgent\"=dword:\n";
    PlantUserHive(broken);

    // Stderr is captured to check that the report names the hive path and the bad line.
    testing::internal::CaptureStderr();
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(UserHive()), std::string::npos) << report;
    EXPECT_NE(report.find("line 3"), std::string::npos) << report;

    // Every write route, OpenKey with create, RegCreateKeyExA, RegSetValueExA and CreateHiveFile,
    // must refuse; this second capture only swallows their reports.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reg.OpenKey(kKey, true));
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Other", &key, nullptr), ERROR_BADDB);
    const BYTE one[4] = {1, 0, 0, 0};
    EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "x", REG_DWORD, one, 4), ERROR_BADDB);
    EXPECT_EQ(CreateHiveFile(HKEY_CURRENT_USER), ERROR_BADDB);
    testing::internal::GetCapturedStderr();
    // The broken text is still on disk byte for byte, so no write replaced it with a repaired or
    // empty hive.
    EXPECT_EQ(ReadFile(UserHive()), broken);

    // Once repaired, the hive works again.
    PlantUserHive(
        "TONWICK REGISTRY Version 1\n[Software\\\\Kelvarion\\\\Agent]\n\"noAgent\"=dword:00000001\n");
    // The same TRegistry object picks up the repaired file without being recreated.
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_TRUE(reg.ReadBool("noAgent"));
}

TEST_F(HiveFileTest, CreateHiveFileMakesAnEmptyHiveOnceAndKeepsContent)
{
    // On a fresh root there is no classes hive, so the call creates one holding only the header
    // line.
    ASSERT_EQ(CreateHiveFile(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(root_ + "/registry/classes.reg"), "TONWICK REGISTRY Version 1\n");
    TRegistry reg;
    reg.RootKey = HKEY_CLASSES_ROOT;
    ASSERT_TRUE(reg.OpenKey("\\Reader.ReadSomeText", true));
    // The empty value name is the key's default value, which the file writes as @.
    reg.WriteString("", "ReadSomeText Object");
    // A second call on an existing hive succeeds without emptying it, as the key written in
    // between is still there.
    ASSERT_EQ(CreateHiveFile(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(root_ + "/registry/classes.reg"),
              "TONWICK REGISTRY Version 1\n\n[Reader.ReadSomeText]\n@=\"ReadSomeText Object\"\n");
}

// Another user may put something other than a file where the hive goes: it is reported, never
// read through nor waited for, its keys count as missing, and nothing replaces it.
TEST_F(HiveFileTest, SomethingElseThanAFileAtTheHivesPlaceIsReportedAndLeftAlone)
{
    struct Case {
        const char* name;
        bool fifo; // else a link to a hive elsewhere
    };
    // Each case rebuilds the registry folder so one case's FIFO or link does not carry into the
    // next.
    for (const Case& c : {Case{"a FIFO", true}, Case{"a link", false}}) {
        std::filesystem::remove_all(root_ + "/registry");
        std::filesystem::create_directories(root_ + "/registry");
        const std::string elsewhere = root_ + "/elsewhere.reg";
        const std::string planted =
            "TONWICK REGISTRY Version 1\n[Software\\\\Kelvarion\\\\Agent]\n\"noAgent\"=dword:00000001\n";
        // The link's target is a valid hive holding the key, so an open that fails shows the link
        // was not read through.
        std::ofstream(elsewhere, std::ios::binary) << planted;
        if (c.fifo)
            ASSERT_EQ(mkfifo(UserHive().c_str(), 0600), 0);
        else
            std::filesystem::create_symlink(elsewhere, UserHive());

        testing::internal::CaptureStderr();
        // The promise is shared so the detached thread can still set it after the test body has
        // failed and returned.
        auto result = std::make_shared<std::promise<std::pair<LONG, LONG>>>();
        auto attempt = result->get_future();
        // The registry calls run on a detached thread so one stuck opening the FIFO cannot block
        // the test thread.
        std::thread([result] {
            HKEY key = nullptr;
            LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key);
            if (opened == ERROR_SUCCESS)
                RegCloseKey(key);
            const BYTE one[4] = {1, 0, 0, 0};
            result->set_value({opened, RegSetValueExA(HKEY_CURRENT_USER, "x", REG_DWORD, one, 4)});
        }).detach();
        // Watchdog: a reader that waits on the FIFO is let go with an end of file, as often as it
        // waits; one that does not come back at all fails the test without holding it up.
        const bool returned = attempt.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        for (int i = 0;
             i < 100 && attempt.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready; ++i) {
            // O_NONBLOCK makes the open fail at once when no reader waits; with a reader, the open
            // and close give it an end of file.
            int writer = open(UserHive().c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
        // Still pending after the loop means the thread may never return; the capture is closed
        // and the test fails, leaving the thread detached.
        if (attempt.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            testing::internal::GetCapturedStderr();
            FAIL() << c.name << ": the registry does not come back";
        }
        const auto [opened, written] = attempt.get();
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(returned) << c.name << ": the registry waited on it";
        EXPECT_NE(opened, ERROR_SUCCESS) << c.name;
        EXPECT_NE(written, ERROR_SUCCESS) << c.name;
        EXPECT_NE(report.find(UserHive()), std::string::npos) << c.name << ": " << report;
        // symlink_status does not follow links, so the FIFO or link itself must still be at the
        // hive's path.
        const auto status = std::filesystem::symlink_status(UserHive());
        EXPECT_EQ(status.type(),
                  c.fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink)
            << c.name;
        // The file behind the link is unchanged, so nothing wrote through it.
        EXPECT_EQ(ReadFile(elsewhere), planted) << c.name;
    }
}
