#pragma once
// A failure of the conversion, with the result that reports it to the caller.
#include "p2tdll/ParsePdf.h"

#include <stdexcept>
#include <string>

class ConversionError : public std::runtime_error {
public:
    ConversionError(ParsePdfResult result, const std::string& message)
        : std::runtime_error(message), Result(result)
    {
    }
    ParsePdfResult Result;
};
