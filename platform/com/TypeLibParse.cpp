// The description language of type libraries (see README.md).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <stdexcept>

#include "base/SysUtils.h"
#include "com/TypeLibModel.h"
#include "com/TypeLibTokens.h"

namespace {

using namespace typelib_text;

// Splits at the first dot, so "1.2" gives major 1 and minor 2. Each part is cast to WORD after
// Number.
void ParseVersion(const AnsiString& text, WORD& major, WORD& minor)
{
    size_t dot = text.find('.');
    if (dot == AnsiString::npos)
        throw LineError("Version major.minor erwartet statt \"" + text + "\"");
    major = WORD(Number(text.substr(0, dot)));
    minor = WORD(Number(text.substr(dot + 1)));
}

// A parameter: [attributes] type stars [name]
TlParam Param(LineReader& r)
{
    // Starts with no flags and VT_EMPTY. The attribute list, if present, is comma-separated inside
    // brackets.
    TlParam p{"", VT_EMPTY, false, 0};
    if (r.Peek("[")) {
        r.Expect("[");
        while (true) {
            AnsiString a = r.Word("Attribut");
            if (a == "in")
                p.flags |= PARAMFLAG_FIN;
            else if (a == "out")
                p.flags |= PARAMFLAG_FOUT;
            else if (a == "retval")
                p.flags |= PARAMFLAG_FRETVAL;
            else
                throw LineError("unbekanntes Attribut \"" + a + "\"");
            if (r.Peek("]"))
                break;
            r.Expect(",");
        }
        r.Expect("]");
    }
    // A parameter without [out] is made [in]. Plain [out] stays out-only, and [in, out] keeps both
    // flags.
    if (!(p.flags & PARAMFLAG_FOUT))
        p.flags |= PARAMFLAG_FIN;
    AnsiString type = r.Word("Typ");
    int stars = 0;
    while (r.Peek("*")) {
        r.Expect("*");
        ++stars;
    }
    // The pair's second value is how many stars the type name itself carries. IDispatch and
    // IUnknown are written with one.
    static const std::map<AnsiString, std::pair<VARTYPE, int>> kTypes = {
        {"BSTR", {VT_BSTR, 0}},         {"long", {VT_I4, 0}},         {"short", {VT_I2, 0}},
        {"int", {VT_INT, 0}},           {"uint", {VT_UINT, 0}},       {"byte", {VT_UI1, 0}},
        {"VARIANT_BOOL", {VT_BOOL, 0}}, {"SCODE", {VT_ERROR, 0}},     {"IDispatch", {VT_DISPATCH, 1}},
        {"IUnknown", {VT_UNKNOWN, 1}},  {"VARIANT", {VT_VARIANT, 0}}, {"hyper", {VT_I8, 0}},
        {"double", {VT_R8, 0}},         {"float", {VT_R4, 0}},
    };
    auto it = kTypes.find(type);
    // Any other name with a "*" is taken for a dual interface of the library (checked at the end).
    if (it == kTypes.end() && stars == 0)
        throw LineError("unbekannter Typ \"" + type + "\"");
    if (it == kTypes.end())
        p.iface = type;
    p.vt = it == kTypes.end() ? VARTYPE(VT_DISPATCH) : it->second.first;
    // level is the stars beyond the type's own. long* gives 1, a pointer. IDispatch* gives 0, and
    // IDispatch** gives 1. MyIface* gives 0 with iface set. long** (2) and a bare IDispatch (-1)
    // are rejected.
    int level = stars - (it == kTypes.end() ? 1 : it->second.second);
    if (level < 0 || level > 1)
        throw LineError("Typ \"" + type + AnsiString(stars, '*') + "\" nicht unterstützt");
    p.pointer = level == 1;
    // An [out] value needs somewhere to be written, so it must be a pointer.
    if ((p.flags & PARAMFLAG_FOUT) && !p.pointer)
        throw LineError("ein [out]-Parameter muss ein Zeiger sein");
    if ((p.flags & PARAMFLAG_FRETVAL) && !(p.flags & PARAMFLAG_FOUT))
        throw LineError("[retval] verlangt [out]");
    // The name is optional: a following "," or ")" means the parameter has none.
    if (!r.Peek(",") && !r.Peek(")"))
        p.name = r.Word("Parametername");
    return p;
}

WORD TypeFlag(const AnsiString& w)
{
    static const std::map<AnsiString, WORD> kFlags = {
        {"dual", TYPEFLAG_FDUAL},           {"oleautomation", TYPEFLAG_FOLEAUTOMATION},
        {"hidden", TYPEFLAG_FHIDDEN},       {"nonextensible", TYPEFLAG_FNONEXTENSIBLE},
        {"control", TYPEFLAG_FCONTROL},     {"noncreatable", 0},
        {"appobject", TYPEFLAG_FAPPOBJECT}, {"restricted", TYPEFLAG_FRESTRICTED},
    };
    auto it = kFlags.find(w);
    if (it == kFlags.end())
        throw LineError("unbekanntes Merkmal \"" + w + "\"");
    return it->second;
}

// Runs once all lines are read. Coclass interfaces and interface-typed parameters may therefore
// name types described later, but a base must come earlier, because its slots have to be numbered
// first.
void Check(TlLibrary& lib)
{
    for (size_t i = 0; i < lib.types.size(); ++i) {
        TlType& t = lib.types[i];
        // Names are compared case-insensitively and GUIDs exactly, each type against all earlier
        // ones.
        for (size_t j = 0; j < i; ++j)
            if (SameText(lib.types[j].name, t.name) || lib.types[j].guid == t.guid)
                throw Exception("Typ \"" + t.name + "\" doppelt (Name oder GUID)");
        for (const TlImpl& impl : t.impls) {
            int k = lib.IndexOf(impl.name);
            // A coclass may list only interfaces or dispinterfaces of this library.
            if (k < 0 || lib.types[k].kind != TKIND_DISPATCH)
                throw Exception("Klasse \"" + t.name + "\": unbekannte Schnittstelle \"" + impl.name + "\"");
        }
        if (t.kind != TKIND_DISPATCH)
            continue;
        // Vtable slots follow the base interface's.
        int slot = kIDispatchSlots;
        if (t.base != "IDispatch") {
            int k = lib.IndexOf(t.base);
            // Both this interface and its base must be dual, and the base must have a lower index,
            // so its own slots were assigned in an earlier pass of this loop.
            if (k < 0 || k >= int(i) || !(lib.types[k].flags & TYPEFLAG_FDUAL) || !(t.flags & TYPEFLAG_FDUAL))
                throw Exception("Schnittstelle \"" + t.name + "\": Basis \"" + t.base +
                                "\" ist keine vorher beschriebene duale Schnittstelle");
            // Numbering continues after the base's highest slot: if the base's last function took
            // slot 9, this interface's first takes 10.
            for (const TlFunc& f : lib.types[k].funcs)
                slot = std::max(slot, f.slot + 1);
        }
        for (const TlFunc& f : t.funcs)
            for (const TlParam& p : f.params) {
                // k is 0 when the parameter names no interface, which passes the test. Otherwise
                // the named type must exist and be dual.
                int k = p.iface.empty() ? 0 : lib.IndexOf(p.iface);
                if (k < 0 || (!p.iface.empty() && !(lib.types[k].flags & TYPEFLAG_FDUAL)))
                    throw Exception("Schnittstelle \"" + t.name + "\", " + f.name + ": unbekannter Typ \"" +
                                    p.iface + "*\" (keine duale Schnittstelle der Bibliothek)");
            }
        for (size_t a = 0; a < t.funcs.size(); ++a) {
            // Only dual interfaces get vtable slots, in declaration order; dispinterface functions
            // keep -1.
            if (t.flags & TYPEFLAG_FDUAL)
                t.funcs[a].slot = slot++;
            // A DISPID may repeat only with a different invoke kind. A propget and a propput both
            // using DISPID 5 are fine; two methods with 5 are not.
            for (size_t b = 0; b < a; ++b)
                if (t.funcs[a].id == t.funcs[b].id && t.funcs[a].kind == t.funcs[b].kind)
                    throw Exception("Schnittstelle \"" + t.name + "\": DISPID " +
                                    std::to_string(t.funcs[a].id) + " doppelt");
        }
    }
}

// The statements of a description, one handler each. A statement is allowed at the top level,
// inside an interface (or dispinterface) block, or inside a coclass block, as its row says.
class Parser {
public:
    TlLibrary Parse(std::string_view text);

private:
    // Bit values, so a statement's row can allow several contexts by OR-ing them; Anywhere covers
    // all three.
    enum Where { Top = 1, InInterface = 2, InClass = 4, Anywhere = 7 };
    using Handler = void (Parser::*)(LineReader&, const AnsiString& key);
    struct Statement {
        const char* key;
        int where;
        Handler handle;
    };
    // Line takes the first row matching both key and context. "interface" therefore opens a block
    // at the top level but lists an implemented interface inside a coclass.
    static const Statement kStatements[];

    void Line(LineReader& r);
    Where Context() const;
    TlType& Open() { return lib_.types[open_]; }

    void Library(LineReader& r, const AnsiString& key);
    void TypeBlock(LineReader& r, const AnsiString& key);
    void End(LineReader& r, const AnsiString& key);
    void HelpString(LineReader& r, const AnsiString& key);
    void Version(LineReader& r, const AnsiString& key);
    void Lcid(LineReader& r, const AnsiString& key);
    void LibraryFlags(LineReader& r, const AnsiString& key);
    void Base(LineReader& r, const AnsiString& key);
    void Member(LineReader& r, const AnsiString& key);
    void ClassInterface(LineReader& r, const AnsiString& key);

    TlLibrary lib_;
    AnsiString note_; // the comment lines since the last statement or blank line
    bool haveLibrary_ = false;
    // -1 while no block is open. Context derives the current statement context from this and the
    // open type's kind.
    int open_ = -1; // the index of the interface or class whose block is open
};

const Parser::Statement Parser::kStatements[] = {
    {"library", Anywhere, &Parser::Library},
    {"interface", Top, &Parser::TypeBlock},
    {"dispinterface", Top, &Parser::TypeBlock},
    {"coclass", Top, &Parser::TypeBlock},
    {"end", InInterface | InClass, &Parser::End},
    {"helpstring", Anywhere, &Parser::HelpString},
    {"version", InInterface | InClass, &Parser::Version},
    {"lcid", Top, &Parser::Lcid},
    {"flags", Top, &Parser::LibraryFlags},
    {"base", InInterface, &Parser::Base},
    {"method", InInterface, &Parser::Member},
    {"propget", InInterface, &Parser::Member},
    {"propput", InInterface, &Parser::Member},
    {"propputref", InInterface, &Parser::Member},
    {"interface", InClass, &Parser::ClassInterface},
    {"default", InClass, &Parser::ClassInterface},
    {"source", InClass, &Parser::ClassInterface},
};

Parser::Where Parser::Context() const
{
    if (open_ < 0)
        return Top;
    return lib_.types[open_].kind == TKIND_COCLASS ? InClass : InInterface;
}

void Parser::Line(LineReader& r)
{
    AnsiString key = r.Word("Schlüsselwort");
    // Comment and blank lines never reach Line, so they may precede the library statement.
    if (!haveLibrary_ && key != "library")
        throw LineError("die Beschreibung beginnt mit library");
    const Where where = Context();
    for (const Statement& s : kStatements)
        if (key == s.key && (s.where & where))
            return (this->*s.handle)(r, key);
    // Keys with no row valid in this context get targeted messages before the generic one.
    if (where != Top && (key == "interface" || key == "dispinterface" || key == "coclass"))
        throw LineError("end fehlt vor \"" + key + "\"");
    if (key == "end")
        throw LineError("end ohne offenen Block");
    throw LineError("unbekannte Angabe \"" + key + "\"");
}

// library NAME {GUID} MAJOR.MINOR
void Parser::Library(LineReader& r, const AnsiString&)
{
    // library is allowed anywhere so that a second one gets this message rather than an
    // unknown-statement error.
    if (haveLibrary_)
        throw LineError("nur eine Bibliothek je Beschreibung");
    lib_.name = r.Word("Name");
    lib_.guid = r.Guid();
    ParseVersion(r.Word("Version"), lib_.major, lib_.minor);
    r.End();
    haveLibrary_ = true;
}

// interface NAME {IID} dual [...], dispinterface NAME {IID} [...], coclass NAME {CLSID} [...]
void Parser::TypeBlock(LineReader& r, const AnsiString& key)
{
    TlType t;
    // interface and dispinterface both become TKIND_DISPATCH; only the dual flag tells them apart.
    t.kind = key == "coclass" ? TKIND_COCLASS : TKIND_DISPATCH;
    t.name = r.Word("Name");
    t.guid = r.Guid();
    // Coclasses start creatable, and "noncreatable" among the attributes clears that flag again.
    t.flags = key == "coclass" ? TYPEFLAG_FCANCREATE : TYPEFLAG_FDISPATCHABLE;
    while (!r.AtEnd()) {
        AnsiString w = r.Word("Merkmal");
        if (w == "noncreatable")
            t.flags &= ~TYPEFLAG_FCANCREATE;
        else
            t.flags |= TypeFlag(w);
    }
    if (key == "interface" && !(t.flags & TYPEFLAG_FDUAL))
        throw LineError("nur duale Schnittstellen (dual) und dispinterface werden beschrieben");
    // A dual interface is always marked oleautomation as well.
    if (t.flags & TYPEFLAG_FDUAL)
        t.flags |= TYPEFLAG_FOLEAUTOMATION;
    // The comment lines directly above the block become its note.
    t.note = note_;
    lib_.types.push_back(t);
    // The new type stays open for base, method, version and other block statements until end.
    open_ = int(lib_.types.size()) - 1;
}

void Parser::End(LineReader& r, const AnsiString&)
{
    r.End();
    open_ = -1;
}

// helpstring "..." of the open block, or of the library
void Parser::HelpString(LineReader& r, const AnsiString&)
{
    (open_ >= 0 ? Open().help : lib_.help) = r.String("Hilfetext");
    r.End();
}

void Parser::Version(LineReader& r, const AnsiString&)
{
    ParseVersion(r.Word("Version"), Open().major, Open().minor);
    r.End();
}

void Parser::Lcid(LineReader& r, const AnsiString&)
{
    // The value is parsed by Number and cast to LCID without a range check here.
    lib_.lcid = LCID(Number(r.Word("Gebietsschema")));
    r.End();
}

// flags control|hidden|restricted ... of the library
void Parser::LibraryFlags(LineReader& r, const AnsiString&)
{
    // Consumes all remaining words, so no separate end check follows. Repeated words just set the
    // same bit again.
    while (!r.AtEnd()) {
        AnsiString w = r.Word("Merkmal");
        if (w == "control")
            lib_.flags |= LIBFLAG_FCONTROL;
        else if (w == "hidden")
            lib_.flags |= LIBFLAG_FHIDDEN;
        else if (w == "restricted")
            lib_.flags |= LIBFLAG_FRESTRICTED;
        else
            throw LineError("unbekanntes Merkmal \"" + w + "\"");
    }
}

void Parser::Base(LineReader& r, const AnsiString&)
{
    // The base is only recorded here; Check verifies it once everything is read.
    Open().base = r.Word("Basis");
    r.End();
}

// method|propget|propput|propputref DISPID NAME(PARAMS) [helpstring "..."]
void Parser::Member(LineReader& r, const AnsiString& key)
{
    TlFunc f;
    f.kind = key == "method"    ? INVOKE_FUNC
             : key == "propget" ? INVOKE_PROPERTYGET
             : key == "propput" ? INVOKE_PROPERTYPUT
                                : INVOKE_PROPERTYPUTREF;
    f.id = DISPID(Number(r.Word("DISPID")));
    if (r.Peek("-"))
        throw LineError("negative DISPID nicht erlaubt");
    f.name = r.Word("Name");
    r.Expect("(");
    // The parameters are comma-separated; "()" leaves the list empty.
    while (!r.Peek(")")) {
        if (!f.params.empty())
            r.Expect(",");
        f.params.push_back(Param(r));
    }
    r.Expect(")");
    if (!r.AtEnd()) {
        AnsiString w = r.Word("helpstring");
        if (w != "helpstring")
            throw LineError("helpstring erwartet statt \"" + w + "\"");
        f.help = r.String("Hilfetext");
    }
    r.End();
    // [retval] must be last, for example propget 3 Count([out, retval] long* n).
    for (size_t i = 0; i < f.params.size(); ++i)
        if ((f.params[i].flags & PARAMFLAG_FRETVAL) && i + 1 != f.params.size())
            throw LineError("[retval] muss der letzte Parameter sein");
    bool hasRetval = !f.params.empty() && (f.params.back().flags & PARAMFLAG_FRETVAL);
    // A property put carries the new value as its last, non-retval parameter, as in propput 4
    // Name([in] BSTR value).
    if ((f.kind == INVOKE_PROPERTYPUT || f.kind == INVOKE_PROPERTYPUTREF) && (f.params.empty() || hasRetval))
        throw LineError("eine Eigenschaftszuweisung braucht den Wert als letzten Parameter");
    if (f.kind == INVOKE_PROPERTYGET && !hasRetval)
        throw LineError("propget braucht einen [out, retval]-Parameter");
    // The note is taken before Parse clears note_ after this line.
    f.note = note_;
    Open().funcs.push_back(f);
}

// [default] [source] interface NAME, in a coclass
void Parser::ClassInterface(LineReader& r, const AnsiString& key)
{
    INT flags = 0;
    AnsiString w = key;
    // Any run of default and source words ORs its flags, so "default source interface IFoo" sets
    // both. The key itself may already be "interface".
    while (w == "default" || w == "source") {
        flags |= w == "default" ? IMPLTYPEFLAG_FDEFAULT : IMPLTYPEFLAG_FSOURCE;
        w = r.Word("interface");
    }
    if (w != "interface")
        throw LineError("interface erwartet statt \"" + w + "\"");
    // The interface name is checked later by Check against the whole library.
    Open().impls.push_back({r.Word("Name"), flags});
    r.End();
}

TlLibrary Parser::Parse(std::string_view text)
{
    int lineNo = 0;
    size_t pos = 0;
    // "<=" also processes a last line without a newline, and it treats an empty text as one empty
    // line.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos)
            nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        try {
            std::vector<Token> tokens = Tokenize(line);
            const size_t first = line.find_first_not_of(" \t\r");
            // A line with no tokens whose first non-blank character is '#' is a comment. One
            // leading space and trailing spaces and CRs are stripped, and successive lines are
            // joined into note_ with newlines.
            if (tokens.empty() && first != std::string_view::npos && line[first] == '#') {
                std::string_view text = line.substr(first + 1);
                if (!text.empty() && text[0] == ' ')
                    text.remove_prefix(1);
                while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
                    text.remove_suffix(1);
                note_ += (note_.empty() ? "" : "\n") + AnsiString(text);
                continue;
            }
            if (!tokens.empty()) {
                LineReader r(tokens);
                Line(r);
            }
            // Any other line, blank or a statement, ends the run of comments, so a note attaches
            // only to the statement directly below it.
            note_.clear();
        } catch (const LineError& e) {
            throw Exception("Zeile " + std::to_string(lineNo) + ": " + e.Message);
        }
    }
    if (!haveLibrary_)
        throw Exception("keine library-Angabe");
    if (open_ >= 0)
        throw Exception("end fehlt für \"" + Open().name + "\"");
    // Cross-type rules are checked only after the file's structure is complete, and slots are
    // assigned during that check.
    Check(lib_);
    return std::move(lib_);
}

} // namespace

// Case-insensitive via SameText, returning the first match. Check keeps names unique, so there is
// at most one.
int TlLibrary::IndexOf(std::string_view typeName) const
{
    for (size_t i = 0; i < types.size(); ++i)
        if (SameText(types[i].name, typeName))
            return int(i);
    return -1;
}

// A fresh Parser per call, so no state carries over between descriptions.
TlLibrary ParseTypeLibDescription(std::string_view text) { return Parser().Parse(text); }
