// The Word road: Word opens the document given with "-doc", its text is read, and Word keeps
// running.
#include "Reader1.h"

#include "com/BStr.h"
#include "com/OleError.h"
#include "com/Variant.h"
#include "com/VariantHolder.h"
#include "vcl/Dialogs.h"
#include "word/wrapper/Word_97.h"

#include <memory>

namespace {

const char* const WordMessage =
    "Es sollte ein Word-Dokument vorgelesen werden,\n"
    "Word ist aber scheinbar nicht installiert.\n"
    " Oder es ist ein anderer Fehler bei der Automatisierung von Word aufgetreten!";

} // namespace

void TReaderForm::ReadWordDocument()
{
    // Declared outside the try, so the reset at the end runs after success and after a caught
    // failure.
    std::unique_ptr<TWordApplication> word;
    try {
        word = std::make_unique<TWordApplication>(this);
        // Word keeps running after the disconnect.
        word->AutoQuit = false;
        word->Connect();

        VariantHolder fileName = VariantHolder::OfText(DocFileName);

        {
            ComPtr<Documents> documents = word->get_Documents();
            // Each of Open's nine optional arguments gets EmptyParam().
            VARIANT omitted[9];
            for (VARIANT& v : omitted)
                v = EmptyParam();
            ComPtr<_Document> opened;
            OleServerCheck(documents->Open(fileName.In(), &omitted[0], &omitted[1], &omitted[2], &omitted[3],
                                           &omitted[4], &omitted[5], &omitted[6], &omitted[7], &omitted[8],
                                           &opened),
                           "Documents.Open");
        }

        {
            ComPtr<Range> content;
            // The text comes from whichever document is active after Open.
            OleServerCheck(word->get_ActiveDocument()->get_Content(&content), "_Document.get_Content");
            BSTR text = nullptr;
            OleServerCheck(content->get_Text(&text), "Range.get_Text");
            Buffer = BSTRToString(text);
            // The caller owns the returned BSTR, so it is freed once converted.
            SysFreeString(text);
        }

        {
            VARIANT save = EmptyParam(), format = EmptyParam(), route = EmptyParam();
            // Closing is not checked; reading goes on whatever it returns.
            word->get_ActiveDocument()->Close(&save, &format, &route);
        }

        // Reading starts after the document was closed.
        ReadText();
    } catch (const Exception& e) {
        // A failure anywhere from creating the connection to reading shows this one message and
        // logs the detail.
        MessageDlg(WordMessage, mtError, TMsgDlgButtons() << mbOK, 0);
        WriteDebugLog(e.what());
    }
    // Disconnecting never tells Word to quit.
    word.reset();
}
