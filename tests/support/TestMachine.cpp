/*
 * Gives each test a private folder laid out as a machine, with the environment pointed at it by
 * Enter, and reads the speech capture's text files back. Install runs setup and then Enter. Spoken
 * reads the texts without removing them; TakeSpoken removes what it has read.
 */
#include "support/TestMachine.h"
#include "configuration/AgentValues.h"

#include "support/Files.h"
#include "support/Programs.h"

#include "registry/TRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The captured texts, "<pid>-<seq>.txt", in the order they were spoken.
std::vector<std::string> CapturedTexts(const std::string& capture)
{
    std::vector<std::string> texts;
    // A missing capture folder gives an empty list rather than a listing error.
    if (!fs::is_directory(capture))
        return texts;
    // The order is that of the sorted file names, and only .txt files count as texts.
    for (const std::string& name : FolderEntries(capture))
        if (fs::path(name).extension() == ".txt")
            texts.push_back(capture + "/" + name);
    return texts;
}

} // namespace

// Dir is read from folder_, which is declared before the public strings and so is made first;
// declaring it below them would read a folder not yet made.
TestMachine::TestMachine(const std::string& rootName)
    : Dir(folder_.Path()), Root(Dir + "/" + rootName), Capture(Dir + "/capture"), Temp(Dir + "/temp")
{
}

bool TestMachine::Install(const std::vector<std::string>& without)
{
    std::vector<std::string> args{BinDir() + "/tonwick-setup", "--root", Root};
    for (const std::string& name : without) {
        args.push_back("--without");
        args.push_back(name);
    }
    const std::string log = Dir + "/setup.log";
    const int rc = RunProgram(args, log);
    EXPECT_EQ(rc, 0) << "tonwick-setup failed:\n" << ReadFile(log);
    if (rc != 0)
        return false;
    Enter();
    // NoAgent is written only when "agent" is among the parts left out, and only if the agent key
    // opens.
    if (std::find(without.begin(), without.end(), "agent") != without.end()) {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (reg.OpenKey(AgentValues::KeyPath, false))
            reg.WriteBool(AgentValues::NoAgent.Name, true);
    }
    return true;
}

void TestMachine::Enter() const
{
    fs::create_directories(Capture);
    fs::create_directories(Temp);
    // Any value already set is overwritten, so the machine entered last wins.
    for (const Variable& v : Variables())
        setenv(v.name.c_str(), v.value.c_str(), 1);
}

void TestMachine::EnterEmpty() const
{
    fs::create_directories(Root);
    Enter();
}

std::vector<TestMachine::Variable> TestMachine::Variables() const
{
    return {{"TONWICK_ROOT", Root}, {"TONWICK_SPEECH_CAPTURE", Capture}, {"TEMP", Temp}};
}

QProcessEnvironment TestMachine::Environment() const
{
    // Starts from the process's own environment, so all other variables pass through unchanged.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const Variable& v : Variables())
        env.insert(QString::fromStdString(v.name), QString::fromStdString(v.value));
    return env;
}

std::vector<std::string> TestMachine::Spoken() const
{
    std::vector<std::string> texts;
    for (const std::string& file : CapturedTexts(Capture))
        texts.push_back(ReadFile(file));
    return texts;
}

std::vector<std::string> TestMachine::TakeSpoken()
{
    std::vector<std::string> texts;
    for (const std::string& file : CapturedTexts(Capture)) {
        texts.push_back(ReadFile(file));
        std::error_code ec;
        fs::remove(file, ec);
        // The matching .wav goes too; the error code makes a missing file no failure.
        fs::remove(fs::path(file).replace_extension(".wav"), ec);
    }
    return texts;
}

std::string TestMachine::DebugLog() const { return ReadFile(Temp + "/readerdebug.log"); }

std::string TestMachine::WriteScratchFile(const std::string& name, const std::string& bytes) const
{
    const std::string path = Dir + "/" + name;
    WriteFile(path, bytes);
    return path;
}
