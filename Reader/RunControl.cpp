// The run: the start, end and buffer timers, the private messages, the tray menu, and closing.
#include "Reader1.h"

#include "Ueber.h"
#include "agent/AgentServer.h"
#include "base/CommandLine.h"
#include "base/Environment.h"
#include "base/Files.h"
#include "shell/ShellApi.h"
#include "speech/wrapper/Activevoiceprojectlib_tlb.h"
#include "vcl/ExtCtrls.h"

namespace {

// FormClose unloads the speech engine only on the first close of the process.
bool FirstClose = true;

} // namespace

void TReaderForm::StartTimer(QObject*)
{
    Start->SetEnabled(false);
    if (Source == rsAutomation || Source == rsStopRequested)
        return;

    // The end timer follows every road, also one that ends with an exception.
    struct EnableEndTimer {
        TTimer* timer;
        ~EnableEndTimer() { timer->SetEnabled(true); }
    } enableEndTimer{EndTimer};

    switch (Source) {
    case rsClipboard: ReadClipboard(); break;
    case rsTextFile: ReadTextFile(TextFileName); break;
    case rsCommandLineText: ReadText(); break;
    case rsPdfDocument: ReadPdfDocument(); break;
    case rsWordDocument: ReadWordDocument(); break;
    case rsWebPage: ReadWebPage(); break;
    case rsForegroundBrowser: ReadForegroundBrowser(); break;
    default: break;
    }
}

void TReaderForm::EndTimerTimer(QObject*)
{
    EndTimer->SetEnabled(false);
    if (Character) {
        Character->Stop(RequestID);
        Character->Hide(FALSE, &RequestID);
    }
    // The pause blocks the GUI thread on purpose: nothing is pumped meanwhile.
    for (int i = 0; i < 5; ++i)
        Sleep(1000);
    if (Source != rsAutomation)
        Close();
}

void TReaderForm::CheckForFullBufferToReadTimer(QObject*)
{
    CheckForFullBufferToRead->SetEnabled(false);
    ReaderForm->ReadText();
}

void TReaderForm::StopRequest()
{
    Buffer.clear();
    Source = rsStopRequested;
    EndTimer->SetInterval(100);
    EndTimer->SetEnabled(true);
    Closing = true;
}

void TReaderForm::ApplicationEvents1Message(MSG& Msg, bool& Handled)
{
    const UINT message = Msg.message;
    if (message == WM_READER_SHOWINFO) {
        Handled = true;
        Info->Show();
    } else if (message == WM_READER_STOP) {
        Handled = true;
        Buffer.clear();
        if (Character) {
            Character->Stop(RequestID);
            Character->Hide(FALSE, &RequestID);
        }
        StopRequest();
    } else if (message == WM_READER_SETTINGS) {
        Handled = true;
        StartSettingsProgram();
    } else if (message == WM_READER_IDLE_START) {
        Handled = true;
        SpeechDone = true;
    } else if (message == WM_READER_IDLE_END) {
        Handled = true;
        SpeechDone = false;
    }
}

// Exceptions that escape handlers are logged, never shown.
void TReaderForm::ApplicationEvents1Exception(QObject*, Exception* E)
{
    WriteDebugLog(E ? E->Message : AnsiString());
}

void TReaderForm::ApplicationEvents1Idle(QObject*, bool&) { WriteDebugLog("IdleDone"); }

void TReaderForm::Info1Click(QObject*) { Info->Show(); }

void TReaderForm::Hilfe1Click(QObject*) { ShellOpenBesideProgram("hilfe.chm"); }

void TReaderForm::Einstellungen1Click(QObject*) { StartSettingsProgram(); }

void TReaderForm::BeendenClick(QObject*)
{
    // The menu exists only without the character, so there is nothing to stop here; the speech
    // control's output ends when FormClose deletes it.
    StopRequest();
}

void TReaderForm::StartSettingsProgram() { ShellOpenBesideProgram("Kalmora.exe"); }

void TReaderForm::ShellOpenBesideProgram(const char* fileName)
{
    const AnsiString path = ExtractFilePath(ParamStr(0)) + fileName;
    ShellExecuteA(Handle(), "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TReaderForm::FormCloseQuery(QObject*, bool&) { TrayIcon(NIM_DELETE); }

void TReaderForm::FormClose(QObject*, TCloseAction&)
{
    Closing = true;
    if (FirstClose) {
        if (NoAgent) {
            delete SpeechControl;
            SpeechControl = nullptr;
        } else {
            try {
                UnloadAgent();
            } catch (...) {
                // The position could not be stored: that is logged, and the character still goes,
                // so that the close ends the program.
                Application->HandleException(this);
                ReleaseAgent();
            }
        }
    }
    FirstClose = false;
}

TReaderForm::~TReaderForm()
{
    // What was loaded after the close ran (a missing component closes the program in the middle of
    // loading) or without a close is given back here, without storing its position.
    ReleaseAgent();
    if (ReaderForm == this)
        ReaderForm = nullptr;
}
