#pragma once
// Writes small PDF documents for tests and benchmarks: pages of text lines set in the standard
// font Helvetica, each line at its own position, no compression.
#include <string>
#include <vector>

struct PdfLine {
    double x = 0, y = 0; // from the page's lower left corner, in points
    std::string text;    // UTF-8; only characters of Windows-1252's Latin-1 range
};

struct PdfPage {
    std::vector<PdfLine> lines;
};

// A4 pages. Raises std::invalid_argument for a character the standard font cannot set.
std::string WritePdf(const std::vector<PdfPage>& pages);

// One column of lines from the top of the page down, one line every 14 points.
PdfPage ColumnPage(const std::vector<std::string>& lines);
// Two columns side by side; each runs from the top of the page down.
PdfPage TwoColumnPage(const std::vector<std::string>& left, const std::vector<std::string>& right);
