// Reading a text or rich-text file.
#include "Reader1.h"

#include "base/Files.h"
#include "vcl/ComCtrls.h"

#include <memory>

namespace {

// Set while ReadTextFile runs: a nested call (from a pump inside the reading) returns at once.
bool TextFileBusy = false;

} // namespace

void TReaderForm::ReadTextFile(const AnsiString& fileName)
{
    if (TextFileBusy)
        return;
    TextFileBusy = true;

    // A file gone since the start, or never written by a conversion: nothing is read, nothing said.
    if (FileExists(fileName)) {
        {
            // Lives only until the text is out of it, also when loading fails.
            std::unique_ptr<TRichEdit> edit(new TRichEdit(this));
            edit->SetParent(this);
            edit->Lines->Clear();
            edit->SetVisible(false);
            edit->SetPlainText(false);
            edit->Lines->LoadFromFile(fileName);
            edit->SetPlainText(true);
            Buffer = edit->Text();
        }
        ReadText();
    }

    TextFileBusy = false;
}
