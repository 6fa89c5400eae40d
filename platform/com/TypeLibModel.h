#pragma once
// Internal: the content of a type library, as its description text gives it.
#include <memory>
#include <string_view>
#include <vector>

#include "com/TypeLib.h"

struct TlParam {
    AnsiString name; // may be empty
    VARTYPE vt;      // VT_BSTR, VT_I4, ..., VT_VARIANT
    bool pointer;    // one level of indirection beyond the type itself
    USHORT flags;    // PARAMFLAG_*
    // A dual interface of the library that the parameter points at: the C++ header's type. Type
    // information and the transport see an IDispatch* (vt VT_DISPATCH).
    AnsiString iface = {};
};

struct TlFunc {
    AnsiString name;
    DISPID id;
    INVOKEKIND kind;
    std::vector<TlParam> params;
    AnsiString help;
    int slot = -1;   // vtable index (dual interfaces), counting IUnknown's and IDispatch's methods
    AnsiString note; // the description's comment lines just before the member, for the C++ header
};

struct TlImpl {
    AnsiString name; // an interface of the library
    INT flags;       // IMPLTYPEFLAG_*
};

struct TlType {
    TYPEKIND kind; // TKIND_DISPATCH (dual or dispatch-only) or TKIND_COCLASS
    AnsiString name;
    GUID guid;
    WORD flags = 0; // TYPEFLAG_*
    WORD major = 0, minor = 0;
    AnsiString help;
    AnsiString base = "IDispatch"; // interfaces: IDispatch or an interface of the library
    std::vector<TlFunc> funcs;
    std::vector<TlImpl> impls; // coclasses
    AnsiString note;           // the description's comment lines just before the type
};

struct TlLibrary {
    AnsiString name;
    GUID guid = GUID_NULL;
    WORD major = 0, minor = 0;
    LCID lcid = 0;
    WORD flags = 0;
    AnsiString help;
    std::vector<TlType> types;

    int IndexOf(std::string_view typeName) const; // -1 when absent
};

// Parses and checks a description; throws Exception naming the line and the fault.
TlLibrary ParseTypeLibDescription(std::string_view text);

// The embedded form: the magic, the description's byte count as 8 hexadecimal digits and a line
// break, then the description.
AnsiString TypeLibMagic();
AnsiString MakeTypeLibBlob(std::string_view description);
// The byte count of a blob from the 9 bytes behind its magic; false when they are no count line.
bool ReadTypeLibBlobCount(std::string_view line, size_t& count);
// The first valid library among these bytes; false when there is none.
bool FindTypeLibBlob(std::string_view bytes, TlLibrary& library);
// The library embedded in a file: in an ELF file (a program or module) in its section
// .tonwick_typelib, read alone; in any other file the first valid blob. False when there is none
// or the file cannot be read.
bool ReadTypeLibFile(const AnsiString& path, TlLibrary& library);
