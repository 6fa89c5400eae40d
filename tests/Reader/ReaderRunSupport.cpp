/*
 * Sets up each in-process run of the reading program: one Qt application for the process, then a
 * fresh Application, a private temporary machine and the program's arguments for each test.
 * BoxAnswerer polls for modal windows and answers them as a user would. Watchdog fails a run that
 * outlives its timer, and its thread ends the whole process when no event loop is left to fire
 * that timer. PumpUntil drives the events between checks of a condition.
 */
#include "ReaderRunSupport.h"

#include "ReaderResources.h"
#include "Ueber.h"
#include "Wartendialog.h"
#include "base/CommandLine.h"
#include "registry/Registry.h"
#include "settings/AgentSettings.h"
#include "vcl/VclApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void ReaderRunTest::SetUp()
{
    // These statics make the Qt application and register the resources only once per process; only
    // the Application is new for each test.
    static int argc = 1;
    static char name[] = "reader_run_test";
    static char* argv[] = {name, nullptr};
    static TVclApplication* app = new TVclApplication(argc, argv);
    static bool resources = (RegisterReaderResources(), true);
    (void)app;
    (void)resources;
    Application = new TApplication(nullptr);

    // mkdtemp fills in the X's in place, so the template has to be a writable buffer.
    char templ[] = "/tmp/tw-reader-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    Dir = templ;
    Root = Dir + "/root";
    Temp = Dir + "/temp";
    std::filesystem::create_directories(Root);
    std::filesystem::create_directories(Temp);
    setenv("TONWICK_ROOT", Root.c_str(), 1);
    setenv("TEMP", Temp.c_str(), 1);
    // Resets the arguments to just the program name, so no earlier test's arguments carry over.
    Arguments("");
}

void ReaderRunTest::TearDown()
{
    delete Application;
    Application = nullptr;
    ReaderForm = nullptr;
    Info = nullptr;
    QCoreApplication::processEvents();
    std::filesystem::remove_all(Dir);
}

void ReaderRunTest::Arguments(const std::string& commandLine)
{
    // Static, so the strings and the pointer array passed to SetProcessArguments stay alive after
    // this call until the next call reassigns them. Example: "-d Test" gives {"reader", "-d",
    // "Test"}, argc 3, and argv ends with a null pointer.
    static std::vector<std::string> args;
    static std::vector<char*> argv;
    args = SplitCommandLine(commandLine);
    args.insert(args.begin(), "reader");
    argv.clear();
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    SetProcessArguments(static_cast<int>(args.size()), argv.data());
}

void ReaderRunTest::Configure(const std::vector<std::pair<std::string, DWORD>>& values)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, AgentSettings::KeyPath, &key, nullptr), ERROR_SUCCESS);
    for (const auto& [name, value] : values)
        RegSetValueExA(key, name.c_str(), REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

std::string ReaderRunTest::DebugLog() const
{
    std::ifstream in(Temp + "/readerdebug.log", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

BoxAnswerer::BoxAnswerer(int answerAfterMs)
{
    QObject::connect(&FPoll, &QTimer::timeout, [this, answerAfterMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // A different modal window restarts the wait, so each window is answered answerAfterMs
        // after it was first seen.
        if (modal != FOpen) {
            FOpen = modal;
            FOpenedAt = std::chrono::steady_clock::now();
        }
        if (std::chrono::steady_clock::now() - FOpenedAt < std::chrono::milliseconds(answerAfterMs))
            return;
        // Cleared before answering, so the next window starts a fresh wait.
        FOpen = nullptr;
        SeenBox seen{modal->windowTitle().toStdString(), "", frmWarten && frmWarten->isVisible()};
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text().toStdString();
            Seen.push_back(seen);
            box->buttons().value(0)->click();
        } else if (auto* form = dynamic_cast<TForm*>(modal)) {
            Seen.push_back(seen);
            form->ModalResult = mrCancel;
        }
    });
    FPoll.start(20);
}

Watchdog::Watchdog(int seconds)
{
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [] {
        ADD_FAILURE() << "watchdog: the run did not end";
        if (ReaderForm)
            ReaderForm->Closing = true;
        if (Application)
            Application->Terminate();
    });
    FTimer.start(seconds * 1000);
    FThread = std::thread([this, seconds] {
        std::unique_lock<std::mutex> lock(FMutex);
        // The thread waits twice the timer's time. If the destructor has not set FStopped by then,
        // the process ends with exit code 3.
        if (!FDone.wait_for(lock, std::chrono::seconds(2 * seconds), [this] { return FStopped; })) {
            std::fprintf(stderr, "watchdog: the test hangs\n");
            std::_Exit(3);
        }
    });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStopped = true;
    }
    FDone.notify_all();
    FThread.join();
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // done is checked before the deadline, so a condition that already holds returns true without
    // any pumping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
