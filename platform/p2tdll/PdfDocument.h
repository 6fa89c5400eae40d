#pragma once
// A PDF document read into memory and opened with poppler. One document serves one thread.
#include <poppler/cpp/poppler-document.h>

#include <memory>
#include <string>
#include <vector>

// The bytes of the file. Raises ConversionError: ppFileNotFound when there is no such file,
// ppCannotOpen when it cannot be read.
std::vector<char> ReadPdfFile(const std::string& path);

class PdfDocument {
public:
    // The document in data, which must outlive it; path names it in messages. Raises
    // ConversionError(ppCannotOpen) for data that is no PDF document that poppler can open
    // without a password.
    PdfDocument(const std::vector<char>& data, const std::string& path);
    ~PdfDocument();

    int PageCount() const;
    // The text of the page (from 0), UTF-8 in reading order, ended by a form feed. Raises
    // std::runtime_error when the page cannot be read.
    std::string PageText(int index) const;

private:
    std::string path_;
    std::unique_ptr<poppler::document> doc_;
};
