#pragma once
// Reading a whole file, and the exception raised when a file cannot be read.
#include "base/AnsiString.h"
#include "base/SysUtils.h"

// A file could not be opened or read; the message names the file and the reason.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// The bytes of the file (a Windows or POSIX path). Raises EFOpenError for a missing or unreadable
// file and for a folder.
AnsiString ReadFileBytes(const AnsiString& fileName);
