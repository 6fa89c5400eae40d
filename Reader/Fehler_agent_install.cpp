#include "Fehler_agent_install.h"

#include "ui_Fehler_agent_install.h"

#include "WebAddresses.h"
#include "shell/ShellApi.h"

TFehlerMeldungAGENT* FehlerMeldungAGENT = nullptr;

TFehlerMeldungAGENT::TFehlerMeldungAGENT(TComponent* Owner) : TForm(Owner)
{
    Ui::TFehlerMeldungAGENT ui;
    LoadForm(ui);
    HTMLabel1 = ui.HTMLabel1;
    Image1 = ui.Image1;
    Button1 = ui.Button1;
}

// Every anchor of the label opens the same addresses, one after the other.
void TFehlerMeldungAGENT::HTMLabel1AnchorClick(QObject*, AnsiString)
{
    ShellExecuteA(Handle(), "open", AgentDownload, "", "", SW_SHOW);
    ShellExecuteA(Handle(), "open", AgentGermanDownload, "", "", SW_SHOW);
}

void TFehlerMeldungAGENT::Button1Click(QObject*)
{
    ModalResult = mrCancel;
}
