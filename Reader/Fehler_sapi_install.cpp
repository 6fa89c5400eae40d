#include "Fehler_sapi_install.h"

#include "ui_Fehler_sapi_install.h"

#include "WebAddresses.h"
#include "shell/ShellApi.h"

TFehlerMeldungSAPI* FehlerMeldungSAPI = nullptr;

TFehlerMeldungSAPI::TFehlerMeldungSAPI(TComponent* Owner) : TForm(Owner)
{
    Ui::TFehlerMeldungSAPI ui;
    LoadForm(ui);
    HTMLabel1 = ui.HTMLabel1;
    Image1 = ui.Image1;
    Button1 = ui.Button1;
}

// Every anchor of the label opens the same address.
void TFehlerMeldungSAPI::HTMLabel1AnchorClick(QObject*, AnsiString)
{
    ShellExecuteA(Handle(), "open", SapiDownload, "", "", SW_SHOW);
}

void TFehlerMeldungSAPI::Button1Click(QObject*)
{
    ModalResult = mrCancel;
}
