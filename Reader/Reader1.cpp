// The main form's construction: components, COM apartment, configuration and the command line.
#include "Reader1.h"

#include "Wartendialog.h"
#include "base/CommandLine.h"
#include "base/Files.h"
#include "com/ComApi.h"
#include "configuration/AgentSettings.h"
#include "shell/ShellApi.h"
#include "ui_Reader1.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"

TReaderForm* ReaderForm = nullptr;

TReaderForm::TReaderForm(TComponent* Owner) : TForm(Owner)
{
    // From here on the Start timer is counting.
    Ui::TReaderForm ui;
    LoadForm(ui);
    Start = ui.Start;
    EndTimer = ui.EndTimer;
    CheckForFullBufferToRead = ui.CheckForFullBufferToRead;
    ApplicationEvents1 = ui.ApplicationEvents1;
    PopupMenu1 = ui.PopupMenu1;
    Info1 = ui.Info1;
    Hilfe1 = ui.Hilfe1;
    Einstellungen1 = ui.Einstellungen1;
    Beenden = ui.Beenden;
    LayeredForm1 = ui.LayeredForm1;
    WinXP1 = ui.WinXP1;

    CoInitialize(nullptr);
    ReadConfiguration();
    ReadCommandLine();
}

void TReaderForm::ReadConfiguration()
{
    AgentSettings::ReaderFlags flags = AgentSettings::ReadReaderFlags();
    NoAgent = flags.NoAgent;
    IsEnglish = flags.IsEnglish;
}

namespace {

struct CommandLineSwitch {
    const char* name;
    ReadSource source;
    AnsiString TReaderForm::*argument; // where argument 2 goes; null when not read
    const char* missingFile;           // message when the named file does not exist; null: no check
    bool waitWindow;                   // the wait window is shown before the check
};

// Compared in this order, byte for byte.
const CommandLineSwitch Switches[] = {
    {"-f", rsTextFile, &TReaderForm::TextFileName, "Leider wurde die Textdatei nicht gefunden.", false},
    {"-doc", rsWordDocument, &TReaderForm::DocFileName, "Leider wurde das Dokument nicht gefunden.", false},
    {"-pdf", rsPdfDocument, &TReaderForm::PdfFileName, "Leider wurde das Dokument nicht gefunden.", true},
    {"-html", rsWebPage, &TReaderForm::HtmlSource, "Leider wurde die HTML-Datei nicht gefunden.", false},
    {"-wget", rsWebPage, &TReaderForm::HtmlSource, nullptr, false},
    {"-d", rsCommandLineText, &TReaderForm::Buffer, nullptr, false},
    {"-e", rsForegroundBrowser, nullptr, nullptr, false},
    {"-c", rsClipboard, nullptr, nullptr, false},
    {"/Automation", rsAutomation, nullptr, nullptr, false},
};

} // namespace

void TReaderForm::ReadCommandLine()
{
    if (ParamCount() < 1)
        return;
    const AnsiString first = ParamStr(1);
    for (const CommandLineSwitch& s : Switches) {
        if (first != s.name)
            continue;
        if (s.waitWindow) {
            frmWarten = new TfrmWarten(nullptr);
            frmWarten->Show();
        }
        Source = s.source;
        if (s.argument)
            this->*s.argument = ParamStr(2);
        if (s.missingFile && !FileExists(this->*s.argument))
            EndRunAfterFailedCheck(s.missingFile);
        return;
    }
}

// The run ends before anything was loaded. The Start timer is stopped first so that no reading
// starts while the box is open, and Closing is set before the box so that nothing else that runs
// in the box's loop starts a reading either.
void TReaderForm::EndRunAfterFailedCheck(const AnsiString& message)
{
    Start->SetEnabled(false);
    Closing = true;
    MessageDlg(message, mtError, TMsgDlgButtons() << mbOK, 0);
    TrayIcon(NIM_DELETE);
    Application->Terminate();
}
