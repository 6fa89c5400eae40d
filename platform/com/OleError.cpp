/*
 * Turns COM result codes into readable messages and exceptions. A fixed table pairs each known
 * HRESULT with its symbolic name and a German text. Find scans that table, and HResultName,
 * SysErrorMessage and ComErrorMessage all start from it, falling back to the code in hexadecimal
 * when it is absent. ComErrorMessage adds the source and description of the thread's error object
 * to the table text. OleCheck throws EOleSysError for failure codes, so callers can chain COM
 * calls without checking each result.
 */
#include "com/OleError.h"

#include "com/BstrHolder.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"

#include <cstdio>

namespace {

// One table row: the code, its symbolic name as written in source, and the message text shown to
// users.
struct CodeText {
    HRESULT code;
    const char* name;
    const char* text;
};

// Order does not matter for lookup, but a code listed twice would only ever match its first row,
// since Find returns the first hit.
const CodeText kCodes[] = {
    {S_OK, "S_OK", "Der Vorgang wurde erfolgreich beendet"},
    {S_FALSE, "S_FALSE", "Der Vorgang wurde beendet"},
    {E_NOTIMPL, "E_NOTIMPL", "Nicht implementiert"},
    {E_NOINTERFACE, "E_NOINTERFACE", "Schnittstelle nicht unterstützt"},
    {E_POINTER, "E_POINTER", "Ungültiger Zeiger"},
    {E_ABORT, "E_ABORT", "Vorgang abgebrochen"},
    {E_FAIL, "E_FAIL", "Unbekannter Fehler"},
    {E_UNEXPECTED, "E_UNEXPECTED", "Unerwarteter Fehler"},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "Zugriff verweigert"},
    {E_HANDLE, "E_HANDLE", "Ungültiges Handle"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Nicht genügend Speicher"},
    {E_INVALIDARG, "E_INVALIDARG", "Falscher Parameter"},
    {RPC_E_SERVER_DIED, "RPC_E_SERVER_DIED", "Der Server ist während des Aufrufs beendet worden"},
    {RPC_E_DISCONNECTED, "RPC_E_DISCONNECTED", "Das Objekt ist von seinen Clients getrennt worden"},
    {RPC_E_TIMEOUT, "RPC_E_TIMEOUT", "Der Vorgang wurde nach Ablauf der Wartezeit abgebrochen"},
    {RPC_E_CHANGED_MODE, "RPC_E_CHANGED_MODE",
     "Der Threadmodus kann nach dem Festlegen nicht geändert werden"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION", "Die Klasse unterstützt keine Aggregation"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE", "Die Klasse ist nicht verfügbar"},
    {REGDB_E_READREGDB, "REGDB_E_READREGDB", "Fehler beim Lesen der Registrierung"},
    {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB", "Fehler beim Schreiben der Registrierung"},
    {REGDB_E_KEYMISSING, "REGDB_E_KEYMISSING", "Schlüssel nicht in der Registrierung gefunden"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Klasse nicht registriert"},
    {REGDB_E_IIDNOTREG, "REGDB_E_IIDNOTREG", "Schnittstelle nicht registriert"},
    {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION", "Keine Verbindung"},
    {CONNECT_E_ADVISELIMIT, "CONNECT_E_ADVISELIMIT", "Zu viele Verbindungen"},
    {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT", "Verbindung nicht möglich"},
    {CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED", "CoInitialize wurde nicht aufgerufen"},
    {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "Ungültige Klassenzeichenfolge"},
    {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND", "Die DLL wurde nicht gefunden"},
    {CO_E_ERRORINDLL, "CO_E_ERRORINDLL", "Fehler in der DLL"},
    {CO_E_OBJISREG, "CO_E_OBJISREG", "Das Objekt ist bereits registriert"},
    {CO_E_SERVER_EXEC_FAILURE, "CO_E_SERVER_EXEC_FAILURE", "Fehler bei der Ausführung des Servers"},
    {DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE", "Unbekannte Schnittstelle"},
    {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND", "Mitglied nicht gefunden"},
    {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND", "Parameter nicht gefunden"},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH", "Typen unverträglich"},
    {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME", "Unbekannter Name"},
    {DISP_E_NONAMEDARGS, "DISP_E_NONAMEDARGS", "Keine benannten Argumente"},
    {DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE", "Ungültiger Variablentyp"},
    {DISP_E_EXCEPTION, "DISP_E_EXCEPTION", "Ausnahmefehler"},
    {DISP_E_OVERFLOW, "DISP_E_OVERFLOW", "Überlauf"},
    {DISP_E_BADINDEX, "DISP_E_BADINDEX", "Ungültiger Index"},
    {DISP_E_UNKNOWNLCID, "DISP_E_UNKNOWNLCID", "Unbekanntes Gebietsschema"},
    {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT", "Falsche Anzahl an Parametern"},
    {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL", "Parameter nicht optional"},
    {TYPE_E_INVDATAREAD, "TYPE_E_INVDATAREAD", "Die Typbibliothek ist beschädigt"},
    {TYPE_E_UNSUPFORMAT, "TYPE_E_UNSUPFORMAT", "Das Format der Typbibliothek wird nicht unterstützt"},
    {TYPE_E_REGISTRYACCESS, "TYPE_E_REGISTRYACCESS", "Fehler beim Zugriff auf die Registrierung"},
    {TYPE_E_LIBNOTREGISTERED, "TYPE_E_LIBNOTREGISTERED", "Bibliothek nicht registriert"},
    {TYPE_E_INVALIDSTATE, "TYPE_E_INVALIDSTATE", "Ungültiger Zustand"},
    {TYPE_E_WRONGTYPEKIND, "TYPE_E_WRONGTYPEKIND", "Falsche Typart"},
    {TYPE_E_ELEMENTNOTFOUND, "TYPE_E_ELEMENTNOTFOUND", "Element nicht gefunden"},
    {TYPE_E_NAMECONFLICT, "TYPE_E_NAMECONFLICT", "Namenskonflikt in der Bibliothek"},
    {TYPE_E_BADMODULEKIND, "TYPE_E_BADMODULEKIND", "Ungültige Modulart"},
    {TYPE_E_CANTLOADLIBRARY, "TYPE_E_CANTLOADLIBRARY", "Fehler beim Laden der Typbibliothek/DLL"},
};

// Linear search over the fixed table, returning the row for hr or nullptr when the code is not
// listed.
const CodeText* Find(HRESULT hr)
{
    for (const CodeText& c : kCodes)
        if (c.code == hr)
            return &c;
    return nullptr;
}

// Formats the code as eight uppercase hex digits with a 0x prefix, read as unsigned so failure
// codes with the high bit set print fully: hr = -1 gives "0xFFFFFFFF". Those ten characters plus
// the terminator fit the 16-byte buffer.
AnsiString Hex(HRESULT hr)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", uint32_t(hr));
    return buf;
}

} // namespace

EOleSysError::EOleSysError(const AnsiString& message, HRESULT errorCode, int helpContext)
    : Exception(message), ErrorCode(errorCode), HelpContext(helpContext)
{
}

EOleException::EOleException(const AnsiString& message, HRESULT errorCode, const AnsiString& source,
                             const AnsiString& helpFile, int helpContext)
    : EOleSysError(message, errorCode, helpContext), Source(source), HelpFile(helpFile)
{
}

// Table names are static. Unknown codes are formatted into a thread-local string, so the returned
// pointer stays valid until the same thread asks again for an unknown code.
const char* HResultName(HRESULT hr)
{
    if (const CodeText* c = Find(hr))
        return c->name;
    // Thread-local so concurrent callers do not overwrite each other's text.
    thread_local AnsiString text;
    text = Hex(hr);
    return text.c_str();
}

// A known code gives its text, name and hex together. An unknown code gives only "Fehler " and the
// hex, e.g. hr = -1 yields "Fehler 0xFFFFFFFF".
AnsiString SysErrorMessage(HRESULT hr)
{
    if (const CodeText* c = Find(hr))
        return AnsiString(c->text) + " (" + c->name + ", " + Hex(hr) + ")";
    return "Fehler " + Hex(hr);
}

// GetErrorInfo hands over and clears the thread's error object, so a second call for the same
// failure sees only the plain message.
AnsiString ComErrorMessage(HRESULT hr)
{
    AnsiString message = SysErrorMessage(hr);
    ComPtr<IErrorInfo> info;
    // When there is no error object (GetErrorInfo answers S_FALSE) or the call fails, the table
    // message is returned unchanged.
    if (GetErrorInfo(0, &info) != S_OK || !info)
        return message;
    BstrHolder source, description;
    info->GetSource(&source);
    info->GetDescription(&description);
    // Nothing is added without a description, and a source alone is dropped. With both, the result
    // reads "message: source: description".
    if (description.Length() == 0)
        return message;
    if (source.Length() > 0)
        message += ": " + source.ToString();
    return message + ": " + description.ToString();
}

// Success codes, including S_FALSE, are returned unchanged so callers can still tell them apart.
HRESULT OleCheck(HRESULT hr)
{
    // Only the SysErrorMessage text goes into the exception, not the error object's text; the help
    // context stays 0.
    if (FAILED(hr))
        throw EOleSysError(SysErrorMessage(hr), hr);
    return hr;
}
