#pragma once
// A PDF document read into memory and opened with poppler.
#include <poppler/cpp/poppler-document.h>

#include <memory>
#include <string>
#include <vector>

class PdfDocument {
public:
    // Raises ConversionError: ppFileNotFound when there is no such file, ppCannotOpen when it
    // cannot be read or is no PDF document that poppler can open without a password.
    explicit PdfDocument(const std::string& path);
    ~PdfDocument();

    int PageCount() const;
    // The text of the page (from 0), UTF-8 in reading order, ended by a form feed. Raises
    // std::runtime_error when the page cannot be read.
    std::string PageText(int index) const;

private:
    std::string path_;
    std::vector<char> data_; // poppler reads from here: it outlives doc_
    std::unique_ptr<poppler::document> doc_;
};
