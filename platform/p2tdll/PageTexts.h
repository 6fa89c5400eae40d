#pragma once
// The text of every page of a document, in page order. A long document is converted on several
// threads, each with a document of its own over the same bytes: poppler's objects are not shared
// between threads.
#include <string>
#include <vector>

// Raises ConversionError(ppCannotOpen) when data is no document that can be opened, and
// std::runtime_error when a page cannot be read.
std::vector<std::string> PageTexts(const std::vector<char>& data, const std::string& path);
