#pragma once
// In-process tests of the settings program: a fresh Application with the program's resources per
// test, on an emulated machine of the test's own, and the stored configuration as values.
#include "SettingsForm.h"

#include "StoredValues.h"
#include "support/TestApplication.h"
#include "support/TestMachine.h"

#include <optional>
#include <ostream>
void PrintTo(const StoredValue& v, std::ostream* os);
// The values with these changed (in their place) or added (at the end).
Values With(Values values, const Values& changes);

class SettingsTest : public ApplicationTest, public TestMachine {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window as the program makes it (constructor and OnCreate).
    TForm1& CreateForm();

    // Creates the configuration key (as the installer does) with these values; nullopt removes
    // the key.
    static void Configure(const std::optional<Values>& values);
    // Every value of the configuration key, in the order of the twelve names; nullopt when the
    // key is missing.
    static std::optional<Values> StoredConfiguration();
    // The value of one name, or nullopt.
    static std::optional<Stored> StoredOf(const AgentValueEntry& value);
    // An identity of the user hive file: it changes with every write.
    std::string HiveIdentity() const;

    // The settings program's debug log; "" when there is none.
    std::string SettingsLog() const;
};
