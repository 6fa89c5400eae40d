// Runs the built tonwick-setup on fresh roots and looks at the machine it leaves.
#include "registry/HiveData.h"
#include "registry/HiveFiles.h"
#include "registry/TRegistry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    void SetUp() override
    {
        char templ[] = "/tmp/tw-setup-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        scratch = templ;
        root = scratch + "/root";
        setenv("TONWICK_ROOT", root.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Starts tonwick-setup with the arguments, its output going to log; returns its process id.
    pid_t StartSetup(std::vector<std::string> args, const std::string& log)
    {
        // The built programs lie in TONWICK_BIN_DIR, which is also the folder of this test.
        const char* bin = std::getenv("TONWICK_BIN_DIR");
        std::string program = (bin && *bin ? std::string(bin) : fs::read_symlink("/proc/self/exe").parent_path().string()) +
                              "/tonwick-setup";
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << program;
        return rc == 0 ? pid : -1;
    }

    // The exit code of a started run; a run that takes longer than a minute is killed (-1).
    static int ExitCode(pid_t pid)
    {
        if (pid <= 0)
            return -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        int status = 0;
        pid_t done;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs tonwick-setup with the arguments; returns its exit code, its output in output.
    int RunSetup(std::vector<std::string> args)
    {
        std::string log = scratch + "/setup.log";
        int rc = ExitCode(StartSetup(std::move(args), log));
        output = ReadFile(log);
        return rc;
    }

    void ExpectHivesParse()
    {
        for (const char* hive : {"/registry/user.reg", "/registry/classes.reg"}) {
            ASSERT_TRUE(fs::is_regular_file(root + hive)) << hive;
            std::string error;
            EXPECT_TRUE(ParseHive(ReadFile(root + hive), error)) << hive << ": " << error;
        }
    }

    std::string scratch, root, output;
};

} // namespace

TEST_F(SetupTest, FreshRootGetsHivesWindowsFolderAndConfigKeyAndSetupCanRunAgain)
{
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(RunSetup({"--root", root}), 0) << output;
        ExpectHivesParse();
        EXPECT_TRUE(fs::is_directory(root + "/windows"));

        std::string error;
        auto user = ParseHive(ReadFile(root + "/registry/user.reg"), error);
        ASSERT_TRUE(user) << error;
        const RegKey* agent = user->Find("Software\\Kelvarion\\Agent");
        ASSERT_NE(agent, nullptr);
        ASSERT_FALSE(agent->Values.empty());
        EXPECT_EQ(agent->Values[0].Name, "noAgent");
        EXPECT_EQ(agent->Values[0].Type, DWORD(REG_DWORD));

        TRegistry reg(KEY_READ);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Kelvarion\\Agent", false));
        EXPECT_EQ(reg.ReadInteger("noAgent"), 1);
    }
}

TEST_F(SetupTest, WithoutConfigLeavesTheKeyOut)
{
    ASSERT_EQ(RunSetup({"--root", root, "--without", "config"}), 0) << output;
    ExpectHivesParse();
    EXPECT_FALSE(TRegistry().KeyExists("\\Software\\Kelvarion\\Agent"));
    EXPECT_FALSE(TRegistry().KeyExists("\\Software"));
}

TEST_F(SetupTest, BadCommandLinesFailWithExitCode2AndTouchNothing)
{
    struct Case { std::vector<std::string> args; const char* message; };
    const Case cases[] = {
        {{"--root", root, "--without", "nosuch"}, "unknown component 'nosuch'"},
        {{"--root", root, "--without"}, "--without needs a component name"},
        {{"--root"}, "--root needs a folder"},
        {{"--root", root, "--bogus"}, "unknown argument '--bogus'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunSetup(c.args), 2) << c.message;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(root)) << c.message;
    }
}

TEST_F(SetupTest, UnparseableHiveStopsSetupAndStaysAsItIs)
{
    fs::create_directories(root + "/registry");
    const std::string broken = "not a hive\n";
    std::ofstream(root + "/registry/user.reg") << broken;
    EXPECT_EQ(RunSetup({"--root", root}), 1);
    EXPECT_NE(output.find("cannot be parsed"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(root + "/registry/user.reg"), broken);
}

TEST_F(SetupTest, DefaultRootIsTonwickRoot)
{
    ASSERT_EQ(RunSetup({}), 0) << output;
    ExpectHivesParse();
    EXPECT_TRUE(TRegistry().KeyExists("\\Software\\Kelvarion\\Agent"));
}

TEST_F(SetupTest, RunsAtOnceOnOneRootAllSucceedAndLeaveTheMachineOfOneRun)
{
    const std::string single = scratch + "/single";
    ASSERT_EQ(RunSetup({"--root", single}), 0) << output;
    const auto expected = Machine(single);
    ASSERT_TRUE(expected.count("windows/speech/xvoice.dll"));
    const int rounds = 4, runs = 6;
    for (int round = 0; round < rounds; ++round) {
        const std::string shared = scratch + "/shared" + std::to_string(round);
        std::vector<pid_t> started;
        for (int run = 0; run < runs; ++run)
            started.push_back(StartSetup({"--root", shared}, scratch + "/run" + std::to_string(run) + ".log"));
        for (int run = 0; run < runs; ++run)
            EXPECT_EQ(ExitCode(started[size_t(run)]), 0)
                << "round " << round << ":\n" << ReadFile(scratch + "/run" + std::to_string(run) + ".log");
        EXPECT_EQ(Machine(shared), expected) << "round " << round;
    }
}

TEST_F(SetupTest, ALinkPlantedAsTheMachineLockStopsSetup)
{
    fs::create_directories(root);
    fs::create_symlink(scratch + "/planted", root + "/.setup.lock");
    EXPECT_EQ(RunSetup({"--root", root}), 1) << output;
    EXPECT_NE(output.find(root + "/.setup.lock"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch + "/planted")));
    EXPECT_FALSE(fs::exists(root + "/registry"));
}
