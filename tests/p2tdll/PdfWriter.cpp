/*
 * Builds an uncompressed PDF 1.4 document as a string. It writes a catalog, a page tree and a
 * Helvetica font, then a page object and a content stream for each page. A cross-reference table
 * of byte offsets and a trailer follow. The column helpers fill pages with lines placed from the
 * top margin down.
 */
#include "PdfWriter.h"

#include <cstdio>
#include <stdexcept>

namespace {

constexpr double kPageWidth = 595, kPageHeight = 842, kMargin = 72, kLeading = 14;

// UTF-8 to the bytes of a PDF string in WinAnsiEncoding, with ( ) \ escaped.
std::string PdfString(const std::string& text)
{
    std::string out = "(";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned code = c;
        if (c >= 0x80) {
            if ((c & 0xE0) != 0xC0 || i + 1 >= text.size())
                throw std::invalid_argument("not in the standard font's encoding: " + text);
            // Only two-byte UTF-8 is taken. For example ü is C3 BC, so ((0x03) << 6) | 0x3C =
            // 0xFC, its byte in WinAnsi.
            code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
            // Codes below 0xA0 are refused because WinAnsi puts other characters than Unicode at
            // 0x80 to 0x9F.
            if (code < 0xA0 || code > 0xFF)
                throw std::invalid_argument("not in the standard font's encoding: " + text);
        }
        if (code == '(' || code == ')' || code == '\\')
            out += '\\';
        out += static_cast<char>(code);
    }
    return out + ")";
}

std::string Number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

} // namespace

std::string WritePdf(const std::vector<PdfPage>& pages)
{
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its contents for each page.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    // Numbers each object by its position counting from 1, and records its byte offset for the
    // cross-reference table.
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (size_t i = 0; i < pages.size(); ++i) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(kPageWidth) + " " +
               Number(kPageHeight) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
               std::to_string(5 + 2 * i) + " 0 R >>");
        std::string content;
        for (const PdfLine& line : pages[i].lines)
            content += "BT /F1 11 Tf " + Number(line.x) + " " + Number(line.y) + " Td " +
                       PdfString(line.text) + " Tj ET\n";
        object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    size_t xref = pdf.size();
    // One more entry than objects: entry 0 is the free head of the list that the format requires.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t at : offsets) {
        char entry[24];
        // Each entry is exactly 20 bytes: a 10-digit offset, the generation and the in-use flag.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

static void AddColumn(PdfPage& page, double x, const std::vector<std::string>& lines)
{
    double y = kPageHeight - kMargin;
    for (const std::string& text : lines) {
        page.lines.push_back({x, y, text});
        y -= kLeading;
    }
}

PdfPage ColumnPage(const std::vector<std::string>& lines)
{
    PdfPage page;
    AddColumn(page, kMargin, lines);
    return page;
}

PdfPage TwoColumnPage(const std::vector<std::string>& left, const std::vector<std::string>& right)
{
    PdfPage page;
    AddColumn(page, kMargin, left);
    // The right column starts at 309.5 points, 12 past the middle of the page.
    AddColumn(page, kPageWidth / 2 + 12, right);
    return page;
}
