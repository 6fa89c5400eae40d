#pragma once
// Exceptions of the class library: every failure travels as one, with a message naming what failed.
#include <exception>
#include <string>

#include "base/Export.h"

class TW_API Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    ~Exception() override = default;
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

// Conversion of dates and numbers from or to text failed.
class TW_API EConvertError : public Exception {
public:
    using Exception::Exception;
};
