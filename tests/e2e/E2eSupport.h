#pragma once
// The fixture of the tests that run the real reader: a fresh emulated machine (tonwick-setup) on
// a private desktop with a notification area (TraySession), and the reader started there with
// speech capture.
#include "support/TestMachine.h"
#include "support/TraySession.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class ReaderProgramTest : public ::testing::Test, public TestMachine {
protected:
    explicit ReaderProgramTest(const std::string& rootName = "root") : TestMachine(rootName) {}

    // The session and the machine.
    void SetUp() override;
    // Kills the reader if it still runs.
    void TearDown() override;

    // Starts the reader with these arguments on the machine, capturing what it speaks.
    void StartReader(const QStringList& arguments);

    // The first of the reader's visible windows that meets all these criteria of xdotool search
    // (e.g. {"--name", "^Fehler$"}), or "".
    std::string FindReaderWindow(const std::vector<std::string>& criteria) const;

    std::unique_ptr<TraySession> session_;
    QProcess reader_;

    // Set by a test's constructor: the session's screen and what setup leaves out (by default
    // the character server: the speech control's road).
    std::string screen_ = TraySession::DefaultScreen;
    std::vector<std::string> without_ = {"agent"};
};
