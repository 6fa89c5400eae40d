#pragma once
// A fresh empty root per test, with helpers to look at and plant hive files.
#include "registry/HiveFiles.h"
#include "registry/Registry.h"
#include "support/Files.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override { Machine.EnterEmpty(); }

    std::string UserHive() const { return HiveFilePath(HKEY_CURRENT_USER); }

    // Replaces the hive file as another program would: a new file renamed over the old one.
    void PlantUserHive(const std::string& text)
    {
        std::filesystem::create_directories(root + "/registry");
        WriteFile(UserHive() + ".new", text);
        std::filesystem::rename(UserHive() + ".new", UserHive());
    }

    TestMachine Machine;
    const std::string root = Machine.Root;
};
