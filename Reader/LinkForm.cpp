/*
 * Opens the stored addresses through the shell, and ends an error window's modal run with
 * mrCancel.
 */
#include "LinkForm.h"

#include "shell/ShellApi.h"

void TLinkForm::HTMLabel1AnchorClick(QObject*, AnsiString)
{
    for (const char* address : addresses_)
        ShellExecuteA(Handle(), "open", address, "", "", SW_SHOW);
}

void TLinkForm::Button1Click(QObject*) { ModalResult = mrCancel; }
