// Reading the clipboard's text.
#include "Reader1.h"

#include "agent/AgentServer.h"
#include "com/BstrHolder.h"
#include "vcl/Clipbrd.h"

namespace {

// Set while ReadClipboard runs: a nested call (from a pump inside the reading) returns at once.
bool ClipboardBusy = false;

void PlayAnimation(TReaderForm& form, const char* animation)
{
    BstrHolder name{AnsiString(animation)};
    form.Character->Play(name.Get(), &form.RequestID);
}

} // namespace

void TReaderForm::ReadClipboard()
{
    if (Character)
        PlayAnimation(*this, "Read");
    if (ClipboardBusy)
        return;
    ClipboardBusy = true;

    // Without a text format nothing is read and nothing is said.
    if (Clipboard()->HasFormat(CF_TEXT) && CountClipboardFormats() > 0) {
        Buffer = Clipboard()->AsText();
        if (Buffer.empty()) {
            Buffer = IsEnglish ? "Ooops, there are no Text in the Clipboard"
                               : "Die Zwischenablage sollte vorgelesen werden, ich habe aber leider keinen "
                                 "Text in der Zwischenablage gefunden.";
        }
        ReadText();
    }

    ClipboardBusy = false;
    if (Character)
        PlayAnimation(*this, "ReadReturn");
}
