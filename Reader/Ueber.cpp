#include "Ueber.h"

#include "ui_Ueber.h"

#include "WebAddresses.h"
#include "shell/ShellApi.h"

TInfo* Info = nullptr;

TInfo::TInfo(TComponent* Owner) : TForm(Owner)
{
    Ui::TInfo ui;
    LoadForm(ui);
    HTMLabel1 = ui.HTMLabel1;
    Image1 = ui.Image1;
}

// Every anchor of the label opens the same address.
void TInfo::HTMLabel1AnchorClick(QObject*, AnsiString)
{
    ShellExecuteA(Handle(), "open", ProductHomePage, "", "", SW_SHOW);
}
