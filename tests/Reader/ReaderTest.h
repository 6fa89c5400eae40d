#pragma once
// In-process tests of the reading program: a fresh Application with the program's resources per
// test, on an emulated machine of the test's own, and a watchdog that also ends the program's
// waits.
#include "Reader1.h"

#include "support/ModalAnswerer.h"
#include "support/TestApplication.h"
#include "support/TestMachine.h"
#include "support/Watchdog.h"

#include <string>
#include <vector>

// The machine is made by the test: Install(without) (tonwick-setup) or an empty root it enters.
class ReaderMachineTest : public ApplicationTest, public TestMachine {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main form as the program makes it (constructor and OnCreate); its start timer is
    // stopped so that no reading road starts by itself.
    TReaderForm& CreateMainForm();
};

// A REG_DWORD value of the configuration key.
struct StoredValue {
    std::string name;
    DWORD value;
};

// A run of the main form on an empty machine, with the program's arguments.
class ReaderRunTest : public ReaderMachineTest {
protected:
    void SetUp() override;

    // The program's arguments after its name, split as the process command line is.
    static void Arguments(const std::string& commandLine);

    // Creates the configuration key with these REG_DWORD values.
    static void Configure(const std::vector<StoredValue>& values);
};

// Also ends the waits of a reading (the main form's Closing).
class ReaderWatchdog : public Watchdog {
public:
    explicit ReaderWatchdog(int milliseconds = 60000);
};
