// The members of IReadSomeText: they hand the client's text to the main form's buffer and reading.
#include "ReadSomeTextImpl.h"

#include "Reader1.h"
#include "base/AtomicFile.h"
#include "base/CommandLine.h"
#include "base/Environment.h"
#include "base/Files.h"
#include "com/BStr.h"
#include "com/ErrorInfo.h"
#include "com/ServerRegistration.h"
#include "shell/ShellApi.h"
#include "vcl/ExtCtrls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The thread's error object for a failed member: DISP_E_EXCEPTION.
HRESULT ReportException(const AnsiString& message)
{
    AnsiString source;
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(CLSID_ReadSomeText, &progId))) {
        source = OleStrToString(progId);
        CoTaskMemFree(progId);
    }
    return SetErrorDescription(DISP_E_EXCEPTION, source, message, IID_IReadSomeText);
}

// Runs a member's body; an exception that escapes it becomes the error object.
template <class Body>
HRESULT Guarded(Body body)
{
    try {
        body();
        return S_OK;
    } catch (const Exception& e) {
        return ReportException(e.Message);
    } catch (const std::exception& e) {
        return ReportException(e.what());
    }
}

TReaderForm& MainForm()
{
    if (!ReaderForm)
        throw Exception("Das Hauptformular des Reader ist nicht vorhanden");
    return *ReaderForm;
}

// The client's text in the program's 8-bit text, up to its first null character.
AnsiString ClientText(BSTR text) { return text ? OleStrToString(text) : AnsiString(); }

// At most three passes, each pumping the queue once and then blocking for a second, until the
// buffer is empty; after the third pass it is not looked at again.
void WaitForBuffer(bool logPasses)
{
    for (int pass = 0; pass < 3; ++pass) {
        if (MainForm().Buffer.empty())
            return;
        if (logPasses) {
            WriteDebugLog("Wait for Buffer");
            WriteDebugLog(MainForm().Buffer);
        }
        Application->ProcessMessages();
        Sleep(1000);
    }
}

// Writes the text unchanged, replacing the target atomically: a link planted at the target's place
// is replaced, never followed.
void SaveTextFile(const AnsiString& path, const AnsiString& text)
{
    try {
        WriteFileAtomically(path, text, 0644);
    } catch (const Exception&) {
        throw Exception("Datei " + path + " kann nicht erstellt werden");
    }
}

} // namespace

STDMETHODIMP TReadSomeTextImpl::get_Text(BSTR* Value)
{
    if (!Value)
        return E_POINTER;
    *Value = nullptr;
    return S_OK;
}

STDMETHODIMP TReadSomeTextImpl::put_Text(BSTR Value)
{
    return Guarded([&] {
        WriteDebugLog("Text1");
        WaitForBuffer(true);
        TReaderForm& form = MainForm();
        form.Buffer = ClientText(Value);
        if (form.Buffer.empty())
            return;
        form.CheckForFullBufferToRead->SetEnabled(true);
        Sleep(1000);
    });
}

STDMETHODIMP TReadSomeTextImpl::StopReading()
{
    return Guarded([] {
        TReaderForm& form = MainForm();
        form.Source = rsStopRequested;
        form.EndTimer->SetInterval(100);
        form.EndTimer->SetEnabled(true);
        form.Buffer = "";
    });
}

STDMETHODIMP TReadSomeTextImpl::get_Text2(BSTR* Value) { return get_Text(Value); }

STDMETHODIMP TReadSomeTextImpl::put_Text2(BSTR Value)
{
    return Guarded([&] {
        WriteDebugLog("Text2");
        WaitForBuffer(false);
        WriteDebugLog("Text2");
        TReaderForm& form = MainForm();
        form.Buffer = ClientText(Value);
        if (!form.Buffer.empty())
            form.ReadText();
    });
}

STDMETHODIMP TReadSomeTextImpl::put_ReadOfficeText(BSTR Value)
{
    return Guarded([&] {
        TReaderForm& form = MainForm();
        const AnsiString fileName = ProgramFolder() + "temp.txt";
        SaveTextFile(fileName, ClientText(Value));
        // Quoted, so that a program folder with a blank reaches the second program whole. The
        // shell starts our programs by their Windows names.
        const AnsiString parameters = "-f \"" + fileName + "\"";
        AnsiString program = ProgramPath();
        if (ExtractFileExt(program).empty())
            program += ".exe";
        ShellExecuteA(form.Handle(), "open", program.c_str(), parameters.c_str(), "", SW_SHOW);
    });
}
