// What a writer leaves behind when its change or its write fails, or when it was killed.
#include "RegistryFixture.h"

#include "registry/HiveData.h"
#include "registry/HiveStore.h"
#include "registry/TRegistry.h"
#include "support/Watchdog.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
// The key every test writes under; SetUp gives it noAgent = 1, so each test starts with an
// existing hive file.
const char* const kKey = "\\Software\\Kelvarion\\Agent";

class HiveWriterTest : public RegistryFixture {
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteInteger("noAgent", 1);
        // before_ is the hive's exact text after that write, the baseline a failed write must
        // leave in place.
        before_ = ReadFile(UserHive());
    }

    // Writes one value; a writer that cannot take the lock within seconds is ended.
    static void WriteWithin10s(const std::string& name, int value)
    {
        Watchdog dog(5000); // ends the process after twice that
        TRegistry reg;
        // Throwing rather than asserting lets a forked child turn the failure into exit code 1.
        if (!reg.OpenKey(kKey, false))
            throw ERegistryException("the key is missing");
        reg.WriteInteger(name, value);
    }

    // Writes from another process; true when it wrote at once.
    static bool WriteFromAnotherProcess(const std::string& name, int value)
    {
        // The child leaves through _exit either way, so the parent learns only the exit status; a
        // failed fork gives false.
        pid_t pid = fork();
        if (pid == 0) {
            try {
                WriteWithin10s(name, value);
                _exit(0);
            } catch (...) {
                _exit(1);
            }
        }
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::vector<std::string> RegistryFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ + "/registry"))
            names.push_back(entry.path().filename().string());
        // Sorted so the listing can be compared with a sorted expected list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string before_;
};

// A change that the file cannot take: larger than the process may write.
void WriteBeyondTheFileSizeLimit()
{
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // A 4096-byte soft limit makes the 100000-byte write fail; SIGXFSZ is ignored so the write
    // returns an error instead of the signal ending the process.
    small.rlim_cur = 4096;
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    std::string fail;
    try {
        TRegistry reg;
        reg.OpenKey(kKey, false);
        // The write must throw; reaching the next line means it went through.
        reg.WriteString("gross", std::string(100000, 'x'));
        fail = "a write beyond the limit went through";
    } catch (const ERegistryException&) {
    }
    // The old limit and signal handling are restored before any throw, so later writes work
    // normally.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    if (!fail.empty())
        throw std::logic_error(fail);
}

} // namespace

TEST_F(HiveWriterTest, AFailedChangeOrWriteLeavesTheHiveAndReleasesTheLock)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    // Two ways to fail: the change throws after editing the hive in memory and marking it changed,
    // or the file write itself fails.
    const Case cases[] = {
        {"a change that throws",
         [this] {
             EXPECT_THROW(HiveStore::For(UserHive()).Modify([](HiveData& hive, bool& changed) -> LONG {
                 hive.Create("Software\\Halb");
                 changed = true;
                 throw std::runtime_error("mid-change");
             }),
                          std::runtime_error);
         }},
        {"a write that fails", [] { EXPECT_NO_THROW(WriteBeyondTheFileSizeLimit()); }},
    };
    for (const Case& c : cases) {
        // The baseline is reread for each case because the previous case's writes changed the
        // hive.
        before_ = ReadFile(UserHive());
        c.fail();
        EXPECT_EQ(ReadFile(UserHive()), before_) << c.what;
        EXPECT_EQ(RegistryFolder(), (std::vector<std::string>{"user.reg", "user.reg.lock"})) << c.what;
        EXPECT_FALSE(TRegistry().KeyExists("\\Software\\Halb")) << c.what;

        // A write from another process shows the lock was released after the failure; the write
        // here shows the same for this process.
        EXPECT_TRUE(WriteFromAnotherProcess("other", 2)) << c.what;
        WriteWithin10s("same", 3);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, false));
        EXPECT_EQ(reg.ReadInteger("other"), 2) << c.what;
        EXPECT_EQ(reg.ReadInteger("same"), 3) << c.what;
        EXPECT_EQ(reg.ReadInteger("noAgent"), 1) << c.what;
    }
}

TEST_F(HiveWriterTest, TheNextWriterRemovesTemporariesOfKilledWriters)
{
    const std::string folder = root_ + "/registry/";
    WriteFile(root_ + "/outside.txt", "keep");
    // Names of the form user.reg.tmp.<number>.<number> are expected to go, whether file or link,
    // while other hives' temporaries, other suffixes, wrong part counts and a directory of that
    // form stay.
    WriteFile(folder + "user.reg.tmp.4242.7", "TONWICK REGISTRY Version 1\n[Halb");
    fs::create_symlink(root_ + "/outside.txt", folder + "user.reg.tmp.4243.1");
    // Not temporaries of this hive's writers.
    const std::vector<std::string> others = {"classes.reg.tmp.4242.7", "user.reg.bak", "user.reg.tmp.x.1",
                                             "user.reg.tmp.1.2.3", "user.reg.tmp.12"};
    for (const std::string& name : others)
        WriteFile(folder + name, "fremd");
    fs::create_directory(folder + "user.reg.tmp.5.5");

    // The next write is what triggers the cleanup.
    WriteWithin10s("danach", 5);

    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"user.reg", "user.reg.lock", "user.reg.tmp.5.5"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(RegistryFolder(), expected);
    // Removing the link must leave the file it pointed to untouched.
    EXPECT_EQ(ReadFile(root_ + "/outside.txt"), "keep");
    std::string error;
    auto hive = ParseHive(ReadFile(UserHive()), error);
    ASSERT_TRUE(hive) << error;
    const RegKey* agent = hive->Find("Software\\Kelvarion\\Agent");
    ASSERT_NE(agent, nullptr);
    // Only the setup value and the new one: the half-written temporary never reached the hive.
    ASSERT_EQ(agent->Values.size(), 2u);
    EXPECT_EQ(agent->Values[0].Name, "noAgent");
    EXPECT_EQ(agent->Values[1].Name, "danach");
}

TEST_F(HiveWriterTest, AWriterNeverFollowsALinkPlantedAsItsLockFile)
{
    fs::create_directory(root_ + "/elsewhere");
    fs::remove(UserHive() + ".lock");
    // The lock path becomes a link to a file that does not exist yet; a writer following it would
    // create that file.
    fs::create_symlink(root_ + "/elsewhere/planted", UserHive() + ".lock");
    testing::internal::CaptureStderr();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // Reading still works, but the write must refuse instead of locking through the link.
    EXPECT_THROW(reg.WriteInteger("noAgent", 0), ERegistryException);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(UserHive() + ".lock"), std::string::npos) << report;
    // symlink_status shows whether any entry was made at the target without following a link
    // there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/elsewhere/planted")));
    EXPECT_EQ(ReadFile(UserHive()), before_);
    // The old value is still read because the write never happened.
    EXPECT_EQ(reg.ReadInteger("noAgent"), 1);
}
