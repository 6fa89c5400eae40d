/*
 * Shared fixture for the settings tests. Each test gets COM initialized and a new Application; the
 * program's resources are registered only once per process, and TearDown deletes the Application
 * and clears Form1. Configure, StoredConfiguration and StoredOf write and read the configuration
 * key under HKEY_CURRENT_USER, listing values in the order of AgentValues::Table. HiveIdentity and
 * SettingsLog read files below the machine's Root and Temp folders.
 */
#include "SettingsTest.h"

#include "SettingsResources.h"
#include "com/ComApi.h"
#include "configuration/AgentValues.h"
#include "registry/Registry.h"
#include "support/Files.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

// Shows a DWORD as dword:N and text in quotes, so a failed comparison tells a number 1 apart from
// the text "1".
void PrintTo(const StoredValue& v, std::ostream* os)
{
    *os << v.name << "=";
    if (const DWORD* n = std::get_if<DWORD>(&v.value))
        *os << "dword:" << *n;
    else
        *os << '"' << std::get<std::string>(v.value) << '"';
}

// A change whose name is present replaces that value in its place, and any other change is
// appended. Example: {A=1, B=2} with {B=5, C=3} gives {A=1, B=5, C=3}. If changes name the same
// value twice, the later one wins.
Values With(Values values, const Values& changes)
{
    for (const StoredValue& change : changes) {
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const StoredValue& v) { return v.name == change.name; });
        if (it != values.end())
            it->value = change.value;
        else
            values.push_back(change);
    }
    return values;
}

void SettingsTest::SetUp()
{
    // A function-local static runs this comma expression only on the first SetUp. Every later test
    // reuses the same resource registration.
    static bool resources = (EnsureApplication(), RegisterSettingsResources(), true);
    (void)resources;
    ApplicationTest::SetUp();
    // As the program's start does.
    CoInitialize(nullptr);
}

void SettingsTest::TearDown()
{
    // The window goes with the Application, before the events it left.
    delete Application;
    Application = nullptr;
    Form1 = nullptr;
    // Deleting the Application can leave queued events, so they are run here rather than being
    // left for the next test.
    QCoreApplication::processEvents();
}

TForm1& SettingsTest::CreateForm()
{
    Application->CreateForm(Form1);
    return *Form1;
}

void SettingsTest::Configure(const std::optional<Values>& values)
{
    // The key is always deleted first, so no value from an earlier test survives into the new
    // configuration.
    RegDeleteTreeA(HKEY_CURRENT_USER, AgentValues::KeyPath);
    if (values)
        CreateConfiguration(*values);
}

std::optional<Values> SettingsTest::StoredConfiguration()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, AgentValues::KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    Values values;
    for (const AgentValueEntry& entry : AgentValues::Table) {
        const char* name = entry.Name;
        DWORD type = 0, size = 0;
        // The first query passes no buffer and only asks for type and size. A name that is absent
        // is skipped, so the result holds only the values that exist.
        if (RegQueryValueExA(key, name, &type, nullptr, &size) != ERROR_SUCCESS)
            continue;
        std::string data(size, '\0');
        RegQueryValueExA(key, name, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (type == REG_DWORD) {
            DWORD n = 0;
            std::memcpy(&n, data.data(), sizeof n);
            values.push_back({name, n});
        } else {
            // Text is cut at its first NUL, which drops the stored terminator from the size the
            // registry reports.
            values.push_back({name, std::string(data.c_str())});
        }
    }
    RegCloseKey(key);
    return values;
}

std::optional<Stored> SettingsTest::StoredOf(const AgentValueEntry& value)
{
    const auto values = StoredConfiguration();
    if (values)
        for (const StoredValue& v : *values)
            if (v.name == value.Name)
                return v.value;
    return std::nullopt;
}

// A rewrite by replacing the file changes the inode, and an in-place write changes the nanosecond
// mtime. Either change gives a different string. The result is "" when the hive file does not
// exist.
std::string SettingsTest::HiveIdentity() const
{
    struct stat st {};
    if (::stat((Root + "/registry/user.reg").c_str(), &st) != 0)
        return "";
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

std::string SettingsTest::SettingsLog() const { return ReadFile(Temp + "/SetReaderdebug.log"); }
