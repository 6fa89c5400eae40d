#pragma once
// Support for the tests that run the real programs: the folder of the built programs, and a
// fixture that puts a fresh emulated machine (tonwick-setup) on a private desktop with a
// notification area (TraySession) and starts the reader there with speech capture.
#include "TraySession.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

// The programs lie beside this test program; TONWICK_BIN_DIR names that folder when it is set.
void UseOwnFolderAsBinDir();

class ReaderProgramTest : public ::testing::Test {
protected:
    // The session, the folders (root, capture, temp) and the machine in the root.
    void SetUp() override;
    // Kills the reader if it still runs.
    void TearDown() override;

    static QString Bin();

    // Starts the reader with these arguments on the machine, capturing what it speaks.
    void StartReader(const QStringList& arguments);

    // The first of the reader's visible windows that xdotool search finds with these criteria
    // (e.g. {"--name", "^Fehler$"}), or "".
    std::string FindReaderWindow(const std::vector<std::string>& criteria) const;

    std::unique_ptr<TraySession> Session;
    QTemporaryDir Dir;
    QString Root, Capture;
    QProcess Reader;
};
