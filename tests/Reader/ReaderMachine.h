#pragma once
// In-process tests of the reading program on an emulated machine of their own: the Qt
// application, a fresh Application per test, a root made by tonwick-setup with speech capture,
// the main form created as the program creates it, and a watchdog.
#include "Reader1.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class ReaderMachineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh root: tonwick-setup without the named components, speech capture and the debug
    // log's folder inside it.
    void Install(const std::vector<std::string>& without = {});
    // A root with nothing installed: only the environment points at it.
    void UseEmptyRoot(const std::string& root);
    // The main form as the program makes it (constructor and OnCreate); its start timer is
    // stopped so that no reading road starts by itself.
    TReaderForm& CreateMainForm();

    // The texts the speech engine received since the last call, in order.
    std::vector<std::string> TakeSpoken();
    std::string DebugLog() const;

    std::unique_ptr<QTemporaryDir> Dir;
    std::string Root, Capture, Temp;
};

// Fails the test when a reading runs too long: ends the waits (Closing), the modal loops and
// the application.
class ReadingWatchdog {
public:
    explicit ReadingWatchdog(int milliseconds = 60000);

private:
    QTimer FTimer;
};

// Answers the error windows: records every window shown besides the main form, and clicks "Ok"
// in the active modal window.
class ErrorWindowAnswerer : public QObject {
public:
    ErrorWindowAnswerer();
    ~ErrorWindowAnswerer() override;
    std::vector<std::string> Shown;     // captions, in the order the windows appeared
    std::vector<std::string> Answered;  // captions of the windows answered with "Ok"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
