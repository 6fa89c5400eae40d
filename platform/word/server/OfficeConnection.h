#pragma once
// The UNO connection to the machine's office (OfficeProcess.h): attached on first use, started
// when it does not run, and kept for the rest of the process; at its end the connection goes before
// the UNO runtime's own exit handlers run, and the office stays. Documents are loaded hidden and
// read-only, each into a frame of its own, and closed one by one, so documents that others opened
// in the same office are never touched. Loading, reading and closing run under a time limit on a
// thread of their own (OfficeCall.h) while the caller waits; failures raise Exception with a
// message naming what failed.
#include "base/AnsiString.h"

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Reference.hxx>

#include <string>

class OfficeDocument {
public:
    // Loads the file at `path` (a POSIX path) as a text document.
    explicit OfficeDocument(const AnsiString& path);
    // Closes the document when it is still open. A load, the text and the closing each end within
    // a limit (OfficeCall.h); past it the document is closed, or the office ended when it does not
    // answer, and the call raises Exception like any failed reading.
    ~OfficeDocument();
    OfficeDocument(const OfficeDocument&) = delete;
    OfficeDocument& operator=(const OfficeDocument&) = delete;

    // The main text, paragraphs separated by "\r".
    std::u16string Text();
    // Closes the document; later calls do nothing.
    void Close();
    bool IsOpen() const { return component_.is(); }

private:
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> component_;
    AnsiString path_;
};

// Attaches to the office, starting it when it does not run (waits up to 30 s for it). Only the
// office this machine started is attached (OfficeSocket.h); anything else answering on its pipe is
// refused, logged, and an office of its own is started in its place.
void AttachOffice();
