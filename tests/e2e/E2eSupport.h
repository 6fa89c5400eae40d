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
    // Starts the reader and waits up to timeoutMs for it to end by itself with exit code 0.
    void RunReader(const QStringList& arguments, int timeoutMs);

    // The first of the reader's visible windows that meets all these criteria of xdotool search
    // (e.g. {"--name", "^Fehler$"}), or "".
    std::string FindReaderWindow(const std::vector<std::string>& criteria) const;
    // The reader's visible window with this title, or "".
    std::string FindWindow(const std::string& title) const;
    // Answers the reader's window with this title as a user would, Return pressing its default
    // button, again while it is up (a key may come before the window takes the focus), until the
    // reader ends; its exit code (WaitForExit).
    int AnswerUntilEnd(const std::string& title, int timeoutMs);

    std::unique_ptr<TraySession> session_;
    QProcess reader_;

    // Set by a test's constructor: the session's screen and what setup leaves out (by default
    // the character server: the speech control's road).
    std::string screen_ = TraySession::DefaultScreen;
    std::vector<std::string> without_ = {"agent"};
};
