#pragma once
// The PDF-to-text library P2TDLL: one export, ParsePDF(pdf, txt), which writes the text of the PDF
// document pdf into the text file txt. Both paths are UTF-8; backslashes are taken as separators.
// The text is UTF-8, page by page in reading order, each page ended by a form feed.
#include <cstdint>

enum ParsePdfResult : int32_t {
    ppConverted = 0,
    ppCannotOpen = -1,       // not a PDF document, damaged beyond repair, locked by a password
    ppFileNotFound = -2,     // no file by that name
    ppConversionFailed = -3, // a page could not be read, or the text file could not be written
};

using ParsePdfProc = int32_t (*)(const char* pdf, const char* txt);
