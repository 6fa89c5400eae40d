#pragma once
// A fresh emulated machine made by the built tonwick-setup, and the widget application the
// control's events need.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "com/ComApi.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "speech_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

// Runs tonwick-setup --root <fresh folder> [--without NAME ...] and points TONWICK_ROOT and the
// speech capture there. Returns the root; "" (with a test failure) when setup failed.
inline std::string MakeRoot(QTemporaryDir& dir, const std::vector<std::string>& without)
{
    // The built programs are in $TONWICK_BIN_DIR, which is also where the test itself is built.
    const char* env = std::getenv("TONWICK_BIN_DIR");
    QString bin = env && *env ? QString(env) : QCoreApplication::applicationDirPath();
    QString root = dir.filePath("root");
    QStringList args{"--root", root};
    for (const std::string& w : without)
        args << "--without" << QString::fromStdString(w);
    QProcess setup;
    setup.start(bin + "/tonwick-setup", args);
    if (!setup.waitForFinished(60000) || setup.exitStatus() != QProcess::NormalExit || setup.exitCode() != 0) {
        ADD_FAILURE() << "tonwick-setup failed: " << setup.readAllStandardError().toStdString();
        return {};
    }
    QDir(dir.path()).mkpath("capture");
    setenv("TONWICK_ROOT", root.toUtf8().constData(), 1);
    setenv("TONWICK_SPEECH_CAPTURE", dir.filePath("capture").toUtf8().constData(), 1);
    return root.toStdString();
}

// A test on a fresh machine with the whole speech installation, in a widget application on a
// COM-initialised thread.
class SpeechMachineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureApplication();
        CoInitialize(nullptr);
    }
    void SetUp() override
    {
        Root = MakeRoot(Dir, {});
        ASSERT_FALSE(Root.empty());
    }

    QTemporaryDir Dir;
    std::string Root;
};
