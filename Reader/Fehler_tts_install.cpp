#include "Fehler_tts_install.h"

#include "ui_Fehler_tts_install.h"

#include "WebAddresses.h"
#include "shell/ShellApi.h"

TFehlerMeldungTTS* FehlerMeldungTTS = nullptr;

TFehlerMeldungTTS::TFehlerMeldungTTS(TComponent* Owner) : TForm(Owner)
{
    Ui::TFehlerMeldungTTS ui;
    LoadForm(ui);
    HTMLabel1 = ui.HTMLabel1;
    Image1 = ui.Image1;
    Button1 = ui.Button1;
}

// Every anchor of the label opens the same address.
void TFehlerMeldungTTS::HTMLabel1AnchorClick(QObject*, AnsiString)
{
    ShellExecuteA(Handle(), "open", TtsDownload, "", "", SW_SHOW);
}

void TFehlerMeldungTTS::Button1Click(QObject*)
{
    ModalResult = mrCancel;
}
