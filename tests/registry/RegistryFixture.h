#pragma once
// A fresh empty root per test, with helpers to look at and plant hive files.
#include "registry/HiveFiles.h"
#include "registry/Registry.h"
#include "support/Files.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override { machine_.EnterEmpty(); }

    std::string UserHive() const { return HiveFilePath(HKEY_CURRENT_USER); }

    // Replaces the hive file as another program would: a new file renamed over the old one,
    // with the given modification time when there is one.
    void PlantUserHive(const std::string& text, const timespec* modified = nullptr)
    {
        std::filesystem::create_directories(root_ + "/registry");
        const std::string file = UserHive() + ".new";
        WriteFile(file, text);
        if (modified) {
            const timespec times[2] = {*modified, *modified};
            ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
        }
        std::filesystem::rename(file, UserHive());
    }

    TestMachine machine_;
    const std::string root_ = machine_.Root;
};
