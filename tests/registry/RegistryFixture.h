#pragma once
// A fresh root per test, with helpers to look at and plant hive files.
#include "registry/HiveFiles.h"
#include "registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/tw-registry-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root = templ;
        setenv("TONWICK_ROOT", root.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string UserHive() const { return HiveFilePath(HKEY_CURRENT_USER); }

    // Replaces the hive file as another program would: a new file renamed over the old one.
    void PlantUserHive(const std::string& text)
    {
        std::filesystem::create_directories(root + "/registry");
        std::ofstream(UserHive() + ".new", std::ios::binary) << text;
        std::filesystem::rename(UserHive() + ".new", UserHive());
    }

    std::string ReadFile(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string root;
};
