#include "Fehler_agents_install.h"

#include "ui_Fehler_agents_install.h"

#include "WebAddresses.h"
#include "shell/ShellApi.h"

TFehlerMeldungAGENTS* FehlerMeldungAGENTS = nullptr;

TFehlerMeldungAGENTS::TFehlerMeldungAGENTS(TComponent* Owner) : TForm(Owner)
{
    Ui::TFehlerMeldungAGENTS ui;
    LoadForm(ui);
    HTMLabel1 = ui.HTMLabel1;
    Image1 = ui.Image1;
    Button1 = ui.Button1;
}

// Every anchor of the label opens the same addresses, one after the other.
void TFehlerMeldungAGENTS::HTMLabel1AnchorClick(QObject*, AnsiString)
{
    ShellExecuteA(Handle(), "open", MerlinDownload, "", "", SW_SHOW);
    ShellExecuteA(Handle(), "open", PeedyDownload, "", "", SW_SHOW);
}

void TFehlerMeldungAGENTS::Button1Click(QObject*)
{
    ModalResult = mrCancel;
}
