/*
 * Gives the PDF library's tests their file helpers: whole-file reads and writes, a sorted folder
 * listing, and RunProgram, which spawns a program with stdout and stderr sent to one log file and
 * waits for its exit code. ScratchFolder makes a unique folder under /tmp and removes its whole
 * tree on destruction. SetUpMachine and WriteEncryptedPdf are built on RunProgram and put the
 * child's log into a failing assertion.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // Reading through rdbuf copies the whole stream at once; a file that cannot be opened yields
    // an empty string, not an error.
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    // ASSERT_TRUE in a void function returns only from WriteFile, so a caller keeps running after
    // a failed write unless it checks for fatal failures.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to keep comparisons with
    // expected lists stable.
    std::sort(names.begin(), names.end());
    return names;
}

int RunProgram(const std::vector<std::string>& args, const std::string& log)
{
    // posix_spawnp takes non-const char pointers, so the arguments are copied into strings owned
    // here and their buffers passed; the list ends in nullptr as exec requires.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output opens the log, truncated, and the next action duplicates it onto standard
    // error, so both streams land in one file.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // posix_spawnp searches PATH when argv[0] has no slash, which is how a bare "qpdf" is found; a
    // failed spawn returns -1 with no wait.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal also gives -1, the same as a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScratchFolder::ScratchFolder()
{
    // mkdtemp replaces the six X characters in place, so the template must be a writable array.
    char templ[] = "/tmp/tw-p2tdll-XXXXXX";
    if (!mkdtemp(templ))
        throw std::runtime_error("cannot create a scratch folder");
    path_ = templ;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
}

static std::string BinFolder()
{
    const char* bin = std::getenv("TONWICK_BIN_DIR");
    // An empty TONWICK_BIN_DIR counts as unset; otherwise the folder of the running test binary,
    // read from /proc/self/exe, is used.
    return bin && *bin ? std::string(bin) : fs::read_symlink("/proc/self/exe").parent_path().string();
}

bool SetUpMachine(const std::string& root, const std::vector<std::string>& without)
{
    std::vector<std::string> args{BinFolder() + "/tonwick-setup", "--root", root};
    for (const std::string& name : without) {
        args.push_back("--without");
        args.push_back(name);
    }
    std::string log = root + ".setup.log";
    int rc = RunProgram(args, log);
    EXPECT_EQ(rc, 0) << "tonwick-setup failed:\n" << ReadFile(log);
    // TONWICK_ROOT is set even when setup failed, so later code in the process points at root
    // either way.
    setenv("TONWICK_ROOT", root.c_str(), 1);
    return rc == 0;
}

void WriteEncryptedPdf(const std::string& path, const std::string& pdf, const ScratchFolder& scratch)
{
    // Both files are inside the scratch folder, so they go with it even if a failed assertion
    // skips the removal below.
    std::string plain = scratch / "plain-for-qpdf.pdf", log = scratch / "qpdf.log";
    WriteFile(plain, pdf);
    // After --encrypt come the user password, the owner password and the key length in bits, then
    // the input and output after --.
    int rc = RunProgram({"qpdf", "--encrypt", "benutzer", "besitzer", "256", "--", plain, path}, log);
    ASSERT_EQ(rc, 0) << "qpdf (scripts/setup installs it) cannot encrypt: " << ReadFile(log);
    fs::remove(plain);
}
