// Reading a PDF document: the library P2TDLL converts it into "temp.txt" beside the program, which
// is then read as a text file.
#include "Reader1.h"

#include "Wartendialog.h"
#include "base/CommandLine.h"
#include "base/Files.h"
#include "base/Library.h"
#include "p2tdll/ParsePdf.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"

namespace {

bool ConvertedTextIsEmpty(const AnsiString& textFile)
{
    TSearchRec found;
    if (FindFirst(textFile, faAnyFile, found) != 0)
        return false;
    const bool empty = found.Size == 0;
    FindClose(found);
    return empty;
}

} // namespace

void TReaderForm::ReadPdfDocument()
{
    // Loaded by its file name alone: the library search decides which file it is.
    if (HMODULE library = LoadLibraryA("P2TDLL.dll")) {
        auto parsePdf = GetProcAddressAs<ParsePdfProc>(library, "ParsePDF");
        if (!parsePdf) {
            // The wait window stays on screen while this is shown.
            ShowMessage("Can't locate the method ParsePDF");
        } else {
            // The text file stays after the run; the next conversion overwrites it.
            const AnsiString textFile = ExtractFilePath(ParamStr(0)) + "temp.txt";
            // Blocks the GUI thread until the conversion ends.
            const int32_t result = parsePdf(PdfFileName.c_str(), textFile.c_str());
            frmWarten->Hide();
            switch (result) {
            case ppConverted:
                // Every page ends with a form feed: an empty text means a document without pages,
                // of which nothing is read and nothing said.
                if (ConvertedTextIsEmpty(textFile))
                    WriteDebugLog("ParsePDF: \"" + PdfFileName + "\" hat keine Seiten");
                ReadTextFile(textFile);
                break;
            case ppCannotOpen: ShowMessage("Can't open input pdf file !"); break;
            case ppFileNotFound: ShowMessage("Die Datei wurde nicht gefunden!"); break;
            case ppConversionFailed:
                ShowMessage("Beim konvertieren der PDF-Datei ist en Fehler aufgeteten!");
                break;
            default: break;
            }
        }
        // Not reached when the reading raised: the exception goes on to the start timer's caller.
        FreeLibrary(library);
    }
    EndTimer->SetEnabled(true);
    delete frmWarten;
    frmWarten = nullptr;
}
