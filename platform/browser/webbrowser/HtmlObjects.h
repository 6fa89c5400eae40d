#pragma once
// The document objects of a browser's page: documents, their frames collections, frame windows
// and body elements. Each names its frame by path and asks the page anew at every call, so it
// always answers for what the page shows now. Each holds a reference to its browser.
#include "browser/webbrowser/FrameScript.h"
#include "com/Unknown.h"

class WebBrowser;

// The document of the frame at path: an object answering IHTMLDocument2 for an HTML document,
// one answering IDispatch only for any other. A failure is reported as the call `member` of iid.
HRESULT OpenDocument(WebBrowser* browser, REFIID iid, const char* member, const FramePath& path,
                     IDispatch** document);
