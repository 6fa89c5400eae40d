// A stand-in for the PDF library P2TDLL, installed on a test's machine in place of the real one.
// Its ParsePDF appends "pdf|txt" as a line to the file named by TW_PDF_STANDIN_CALLS, writes
// TW_PDF_STANDIN_TEXT into txt when that is set, and returns TW_PDF_STANDIN_RESULT (0 if unset).
// Built without ParsePDF (WITHOUT_PARSEPDF) it exports only a name of another spelling.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef WITHOUT_PARSEPDF
STANDIN_EXPORT int32_t parsepdf(const char*, const char*) { return 0; }
#else
STANDIN_EXPORT int32_t ParsePDF(const char* pdf, const char* txt)
{
    if (const char* calls = std::getenv("TW_PDF_STANDIN_CALLS"))
        std::ofstream(calls, std::ios::app) << pdf << '|' << txt << '\n';
    if (const char* text = std::getenv("TW_PDF_STANDIN_TEXT"))
        std::ofstream(txt, std::ios::binary | std::ios::trunc) << text;
    const char* result = std::getenv("TW_PDF_STANDIN_RESULT");
    return result ? std::atoi(result) : 0;
}
#endif
