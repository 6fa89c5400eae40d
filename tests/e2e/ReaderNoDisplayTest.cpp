// The real reading program on a machine without a display, as an install step on a server runs
// it: the registration switches do their work and end the program with exit code 0; a run that
// would show forms says that it has no display and ends with exit code 1.
#include "support/Files.h"
#include "support/Programs.h"
#include "support/TestMachine.h"

#include "Reader_TLB.h"
#include "com/Guid.h"
#include "registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string ClassKey = "CLSID\\" + GUIDToString(CLSID_ReadSomeText);
const std::string LibKey = "TypeLib\\" + GUIDToString(LIBID_Reader) + "\\1.0";

std::optional<std::string> ClassesDefault(const std::string& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    char data[1024] = {};
    DWORD type = 0, size = sizeof data - 1;
    const bool read =
        RegQueryValueExA(handle, "", &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(handle);
    return read ? std::optional<std::string>(data) : std::nullopt;
}

class ReaderNoDisplay : public ::testing::Test, public TestMachine {
protected:
    void SetUp() override
    {
        UseOwnFolderAsBinDir();
        ASSERT_TRUE(Install());
        // Installed on a display-less machine: nothing of ours is registered yet.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey.c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "Reader.ReadSomeText");
        RegDeleteTreeA(HKEY_CLASSES_ROOT, LibKey.c_str());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            unsetenv(name);
    }

    // The program's exit code; what it wrote is in Log.
    int RunReader(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{program_};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunProgram(argv, log_);
    }

    const std::string program_ = BinDir() + "/reader";
    const std::string log_ = Dir + "/reader.log";
};

TEST_F(ReaderNoDisplay, RegistrationSwitchesDoTheirWorkAndEndWithZero)
{
    ASSERT_EQ(RunReader({"/regserver"}), 0) << ReadFile(log_);
    EXPECT_EQ(ReadFile(log_), "") << "a registration run has nothing to say";
    EXPECT_EQ(ClassesDefault(ClassKey), "Textlesemaschine");
    EXPECT_EQ(ClassesDefault(ClassKey + "\\LocalServer32"), program_ + " /Automation");
    EXPECT_EQ(ClassesDefault("Reader.ReadSomeText\\CLSID"), GUIDToString(CLSID_ReadSomeText));
    EXPECT_EQ(ClassesDefault(LibKey + "\\0\\linux64"), program_);

    ASSERT_EQ(RunReader({"-UnRegServer"}), 0) << ReadFile(log_);
    EXPECT_EQ(ReadFile(log_), "");
    EXPECT_EQ(ClassesDefault(ClassKey), std::nullopt);
    EXPECT_EQ(ClassesDefault("Reader.ReadSomeText"), std::nullopt);
    EXPECT_EQ(ClassesDefault(LibKey + "\\0\\linux64"), program_) << "the type library stays registered";
    EXPECT_TRUE(FolderEntries(Capture).empty());
}

TEST_F(ReaderNoDisplay, AReadingRunSaysItHasNoDisplay)
{
    EXPECT_EQ(RunReader({"-d", "Hallo"}), 1);
    EXPECT_NE(ReadFile(log_).find("no display"), std::string::npos) << ReadFile(log_);
    EXPECT_TRUE(FolderEntries(Capture).empty()) << "something was spoken";
}

} // namespace
