/*
 * Sets up the emulated machine that the reader tests run on: one Qt application per process with
 * the reader's resources, a fresh VCL Application per test, a root folder filled by tonwick-setup
 * with chosen components left out, and readers for the speech capture folder and the debug log.
 * Install points TONWICK_ROOT, TONWICK_SPEECH_CAPTURE and TEMP at that root. A watchdog ends a
 * reading that hangs, and an answerer presses "Ok" on modal error windows.
 */
#include "ReaderMachine.h"

#include "ReaderResources.h"
#include "vcl/Button.h"
#include "vcl/ExtCtrls.h"
#include "vcl/VclApplication.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>

#include <algorithm>

void ReaderMachineTest::SetUp()
{
    // Static, since Qt's application keeps referring to argc and argv; the lambda runs once, so
    // every test shares the one application.
    static int argc = 1;
    static char name[] = "reader_test";
    static char* argv[] = {name, nullptr};
    static TVclApplication* app = [] {
        auto* qt = new TVclApplication(argc, argv);
        RegisterReaderResources();
        return qt;
    }();
    (void)app;
    Application = new TApplication(nullptr);
}

void ReaderMachineTest::TearDown()
{
    delete Application;
    Application = nullptr;
    // ReaderForm is only cleared here, so the next test and the watchdog never see the old form.
    ReaderForm = nullptr;
    QCoreApplication::processEvents();
}

void ReaderMachineTest::UseEmptyRoot(const std::string& root)
{
    Root = root;
    Capture = Root + "/capture";
    Temp = Root + "/temp";
    QDir().mkpath(QString::fromStdString(Capture));
    QDir().mkpath(QString::fromStdString(Temp));
    qputenv("TONWICK_ROOT", QByteArray::fromStdString(Root));
    qputenv("TONWICK_SPEECH_CAPTURE", QByteArray::fromStdString(Capture));
    qputenv("TEMP", QByteArray::fromStdString(Temp));
}

void ReaderMachineTest::Install(const std::vector<std::string>& without)
{
    // Each call makes a new temporary folder; replacing the pointer deletes the previous
    // QTemporaryDir, and that removes its folder.
    Dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(Dir->isValid());
    UseEmptyRoot(Dir->path().toStdString() + "/root");
    QStringList arguments{"--root", QString::fromStdString(Root)};
    for (const std::string& component : without)
        arguments << "--without" << QString::fromStdString(component);
    QProcess setup;
    setup.start(qEnvironmentVariable("TONWICK_BIN_DIR") + "/tonwick-setup", arguments);
    // A setup that hangs fails the test after 60 seconds instead of blocking it.
    ASSERT_TRUE(setup.waitForFinished(60000)) << "tonwick-setup did not end";
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
}

TReaderForm& ReaderMachineTest::CreateMainForm()
{
    Application->CreateForm(ReaderForm);
    // The Start timer is switched off right after creation, so it cannot start anything while the
    // test drives the form.
    ReaderForm->Start->SetEnabled(false);
    return *ReaderForm;
}

std::vector<std::string> ReaderMachineTest::TakeSpoken()
{
    QDir folder(QString::fromStdString(Capture));
    // Sorted by name; each text and its .wav are removed after reading, so a later call returns
    // only newer speech.
    QStringList names = folder.entryList({"*.txt"}, QDir::Files, QDir::Name);
    std::vector<std::string> texts;
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            texts.push_back(file.readAll().toStdString());
        file.close();
        QFile::remove(folder.filePath(name));
        QFile::remove(folder.filePath(QString(name).replace(".txt", ".wav")));
    }
    return texts;
}

std::string ReaderMachineTest::DebugLog() const
{
    QFile file(QString::fromStdString(Temp + "/readerdebug.log"));
    // Returns an empty string while no log exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

ReadingWatchdog::ReadingWatchdog(int milliseconds)
{
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [] {
        ADD_FAILURE() << "watchdog: the reading did not end";
        if (ReaderForm)
            ReaderForm->Closing = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<TForm*>(w); form && form != ReaderForm)
                form->ModalResult = mrCancel;
        if (Application)
            Application->Terminate();
    });
    FTimer.start(milliseconds);
}

ErrorWindowAnswerer::ErrorWindowAnswerer()
{
    qApp->installEventFilter(this);
}

ErrorWindowAnswerer::~ErrorWindowAnswerer()
{
    qApp->removeEventFilter(this);
}

bool ErrorWindowAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    // Records every top-level form except the main form as it is shown; returning false lets the
    // show go on.
    auto* form = dynamic_cast<TForm*>(watched);
    if (event->type() != QEvent::Show || !form || !form->isWindow() || form == ReaderForm)
        return false;
    Shown.push_back(form->Caption());
    QPointer<TForm> window(form);
    QTimer::singleShot(50, this, [this, window] {
        // Checked after 50 ms: a window that is gone, hidden or not the active modal one is left
        // alone, so only windows waiting for an answer get their "Ok" pressed.
        if (!window || !window->isVisible() || QApplication::activeModalWidget() != window)
            return;
        for (TButton* button : window->findChildren<TButton*>()) {
            if (button->Caption() == "Ok") {
                Answered.push_back(window->Caption());
                button->Click();
                return;
            }
        }
    });
    return false;
}
