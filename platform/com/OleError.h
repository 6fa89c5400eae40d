#pragma once
// Failures of COM calls as exceptions of the class library.
#include "base/AnsiString.h"
#include "base/Export.h"
#include "base/SysUtils.h"
#include "com/HResult.h"

// A call returned a failure code. The message names the failure and the code.
class TW_API EOleSysError : public Exception {
public:
    EOleSysError(const AnsiString& message, HRESULT errorCode, int helpContext = 0);
    HRESULT ErrorCode;
    int HelpContext;
};

// An automation server reported an exception (DISP_E_EXCEPTION with its source and description).
class TW_API EOleException : public EOleSysError {
public:
    EOleException(const AnsiString& message, HRESULT errorCode, const AnsiString& source,
                  const AnsiString& helpFile = AnsiString(), int helpContext = 0);
    AnsiString Source;
    AnsiString HelpFile;
};

// The system's message for a result code, e.g. "Klasse nicht registriert (REGDB_E_CLASSNOTREG, 0x80040154)".
TW_API AnsiString SysErrorMessage(HRESULT hr);
// SysErrorMessage(hr), followed by what the thread's error object says of the failure ("source:
// description"), when there is one; the error object is taken.
TW_API AnsiString ComErrorMessage(HRESULT hr);
// Throws EOleSysError with SysErrorMessage when hr is a failure; returns hr otherwise.
TW_API HRESULT OleCheck(HRESULT hr);
