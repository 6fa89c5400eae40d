// Runs the built tonwick-setup on fresh roots and looks at the machine it leaves.
#include "configuration/AgentValues.h"
#include "registry/HiveData.h"
#include "registry/HiveFiles.h"
#include "registry/TRegistry.h"
#include "support/Files.h"
#include "support/Programs.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using AgentValues::KeyPath;
using AgentValues::NoAgent;

// Everything a run leaves in a root, by path: folders, links with their targets, files with their
// permissions and content (the root's own path written as $ROOT).
std::map<std::string, std::string> Machine(const std::string& root)
{
    std::map<std::string, std::string> machine;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string path = entry.path().lexically_relative(root).string(), what;
        fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            what = "link to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_directory(status)) {
            what = "folder";
        } else {
            what = ReadFile(entry.path().string());
            for (size_t at; (at = what.find(root)) != std::string::npos;)
                what.replace(at, root.size(), "$ROOT");
            what = "file " + std::to_string(int(status.permissions())) + ":\n" + what;
        }
        machine[path] = what;
    }
    return machine;
}

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override { target_.Enter(); }

    // Starts tonwick-setup with the arguments, its output going to log; returns its process id.
    static pid_t StartSetup(std::vector<std::string> args, const std::string& log)
    {
        args.insert(args.begin(), BinDir() + "/tonwick-setup");
        return StartProgram(args, log);
    }

    // Runs tonwick-setup with the arguments; returns its exit code, its output in output.
    int RunSetup(std::vector<std::string> args)
    {
        std::string log = scratch_ + "/setup.log";
        int rc = WaitForExit(StartSetup(std::move(args), log));
        output_ = ReadFile(log);
        return rc;
    }

    void ExpectHivesParse()
    {
        for (const char* hive : {"/registry/user.reg", "/registry/classes.reg"}) {
            ASSERT_TRUE(fs::is_regular_file(root_ + hive)) << hive;
            std::string error;
            EXPECT_TRUE(ParseHive(ReadFile(root_ + hive), error)) << hive << ": " << error;
        }
    }

    TestMachine target_; // Root is not made: tonwick-setup makes it
    const std::string scratch_ = target_.Dir, root_ = target_.Root;
    std::string output_;
};

} // namespace

TEST_F(SetupTest, FreshRootGetsHivesWindowsFolderAndConfigKeyAndSetupCanRunAgain)
{
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(RunSetup({"--root", root_}), 0) << output_;
        ExpectHivesParse();
        EXPECT_TRUE(fs::is_directory(root_ + "/windows"));

        std::string error;
        auto user = ParseHive(ReadFile(root_ + "/registry/user.reg"), error);
        ASSERT_TRUE(user) << error;
        const RegKey* agent = user->Find(NormalizeKeyPath(KeyPath));
        ASSERT_NE(agent, nullptr);
        ASSERT_FALSE(agent->Values.empty());
        EXPECT_EQ(agent->Values[0].Name, NoAgent.Name);
        EXPECT_EQ(agent->Values[0].Type, DWORD(REG_DWORD));

        // The default machine has the character server.
        TRegistry reg(KEY_READ);
        ASSERT_TRUE(reg.OpenKey(KeyPath, false));
        EXPECT_EQ(reg.ReadInteger(NoAgent.Name), 0);
    }
}

// The character is switched on without the server as well (the reader then names what is
// missing); a choice the user stored stays when setup runs again.
TEST_F(SetupTest, TheCharacterIsSwitchedOnOnceAndTheUsersChoiceStays)
{
    ASSERT_EQ(RunSetup({"--root", root_, "--without", "agent"}), 0) << output_;
    EXPECT_FALSE(fs::exists(root_ + "/windows/msagent/AgentSvr.exe"));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(KeyPath, false));
        EXPECT_EQ(reg.ReadInteger(NoAgent.Name), 0);
        reg.WriteBool(NoAgent.Name, true);
    }
    ASSERT_EQ(RunSetup({"--root", root_}), 0) << output_;
    TRegistry reg(KEY_READ);
    ASSERT_TRUE(reg.OpenKey(KeyPath, false));
    EXPECT_EQ(reg.ReadInteger(NoAgent.Name), 1);
}

TEST_F(SetupTest, WithoutConfigLeavesTheKeyOut)
{
    ASSERT_EQ(RunSetup({"--root", root_, "--without", "config"}), 0) << output_;
    ExpectHivesParse();
    EXPECT_FALSE(TRegistry().KeyExists(KeyPath));
    EXPECT_FALSE(TRegistry().KeyExists("\\Software"));
}

TEST_F(SetupTest, BadCommandLinesFailWithExitCode2AndTouchNothing)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--root", root_, "--without", "nosuch"}, "unknown component 'nosuch'"},
        {{"--root", root_, "--without"}, "--without needs a component name"},
        {{"--root"}, "--root needs a folder"},
        {{"--root", root_, "--bogus"}, "unknown argument '--bogus'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunSetup(c.args), 2) << c.message;
        EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
        EXPECT_FALSE(fs::exists(root_)) << c.message;
    }
}

TEST_F(SetupTest, UnparseableHiveStopsSetupAndStaysAsItIs)
{
    fs::create_directories(root_ + "/registry");
    const std::string broken = "not a hive\n";
    WriteFile(root_ + "/registry/user.reg", broken);
    EXPECT_EQ(RunSetup({"--root", root_}), 1);
    EXPECT_NE(output_.find("cannot be parsed"), std::string::npos) << output_;
    EXPECT_EQ(ReadFile(root_ + "/registry/user.reg"), broken);
}

TEST_F(SetupTest, DefaultRootIsTonwickRoot)
{
    ASSERT_EQ(RunSetup({}), 0) << output_;
    ExpectHivesParse();
    EXPECT_TRUE(TRegistry().KeyExists(KeyPath));
}

TEST_F(SetupTest, RunsAtOnceOnOneRootAllSucceedAndLeaveTheMachineOfOneRun)
{
    // The runs meet at the root, its lock and the hives; the components that load the word
    // processor and the web engine only make each run slower.
    const std::vector<std::string> cheap{"--without", "word",      "--without",
                                         "browser",   "--without", "shellwindows"};
    auto args = [&](const std::string& at) {
        std::vector<std::string> all{"--root", at};
        all.insert(all.end(), cheap.begin(), cheap.end());
        return all;
    };
    const std::string single = scratch_ + "/single";
    ASSERT_EQ(RunSetup(args(single)), 0) << output_;
    const auto expected = Machine(single);
    ASSERT_TRUE(expected.count("windows/speech/xvoice.dll"));
    const int rounds = 3, runs = 4;
    for (int round = 0; round < rounds; ++round) {
        const std::string shared = scratch_ + "/shared" + std::to_string(round);
        std::vector<pid_t> started;
        for (int run = 0; run < runs; ++run)
            started.push_back(StartSetup(args(shared), scratch_ + "/run" + std::to_string(run) + ".log"));
        // The runs take their turns at the lock: the last one to get it waits for all the others.
        for (int run = 0; run < runs; ++run)
            EXPECT_EQ(WaitForExit(started[size_t(run)], runs * 120000), 0)
                << "round " << round << ":\n"
                << ReadFile(scratch_ + "/run" + std::to_string(run) + ".log");
        EXPECT_EQ(Machine(shared), expected) << "round " << round;
    }
}

TEST_F(SetupTest, ALinkPlantedAsTheMachineLockStopsSetup)
{
    fs::create_directories(root_);
    fs::create_symlink(scratch_ + "/planted", root_ + "/.setup.lock");
    EXPECT_EQ(RunSetup({"--root", root_}), 1) << output_;
    EXPECT_NE(output_.find(root_ + "/.setup.lock"), std::string::npos) << output_;
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch_ + "/planted")));
    EXPECT_FALSE(fs::exists(root_ + "/registry"));
}
