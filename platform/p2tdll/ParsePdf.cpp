// The export ParsePDF: the only symbol the module shows.
#include "p2tdll/ParsePdf.h"

#include "base/AtomicFile.h"
#include "base/Files.h"
#include "base/Trace.h"
#include "p2tdll/ConversionError.h"
#include "p2tdll/PageTexts.h"
#include "p2tdll/PdfDocument.h"

#include <type_traits>

namespace {

// The document is read and every page converted before the output is opened, so a failure while
// reading or converting happens before any output exists.
void Convert(const std::string& pdf, const std::string& txt)
{
    const std::vector<char> data = ReadPdfFile(pdf);
    const std::vector<std::string> pages = PageTexts(data, pdf);
    AtomicFile out(txt, 0666);
    for (const std::string& page : pages)
        out.Write(page);
    out.Commit();
    TW_TRACE(pdf, "%s: %zu pages written to %s", pdf.c_str(), pages.size(), txt.c_str());
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t ParsePDF(const char* pdf, const char* txt)
{
    // A null path is treated as an empty one.
    const std::string in = ToPosixPath(pdf ? pdf : ""), out = ToPosixPath(txt ? txt : "");
    try {
        Convert(in, out);
        return ppConverted;
    } catch (const ConversionError& e) {
        TW_TRACE(pdf, "%s", e.what());
        // A ConversionError carries its own result code. Every other exception falls through to
        // ppConversionFailed.
        return e.Result;
    } catch (const std::exception& e) {
        TW_TRACE(pdf, "converting %s into %s failed: %s", in.c_str(), out.c_str(), e.what());
    } catch (...) {
        TW_TRACE(pdf, "converting %s into %s failed", in.c_str(), out.c_str());
    }
    return ppConversionFailed;
}

// The caller's declaration and this definition must agree.
static_assert(std::is_same_v<decltype(&ParsePDF), ParsePdfProc>);
