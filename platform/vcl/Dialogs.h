#pragma once
// Message boxes. Every box is a modal QMessageBox named "TMessageForm"; the application's events
// (messages, timers, idle) go on while it is open.
#include "base/AnsiString.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};

// A set of buttons: TMsgDlgButtons() << mbYes << mbNo
class TMsgDlgButtons {
public:
    TMsgDlgButtons operator<<(TMsgDlgBtn button) const
    {
        TMsgDlgButtons result = *this;
        result.bits_ |= 1u << button;
        return result;
    }
    bool Contains(TMsgDlgBtn button) const { return (bits_ >> button) & 1u; }

private:
    unsigned bits_ = 0;
};

// Captions by type: "Warnung", "Fehler", "Information", "Bestätigen", the application title.
// Returns the modal result of the button (mrOk, mrYes, ...).
int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
// The message with an OK button, caption the application title.
void ShowMessage(const AnsiString& Msg);
