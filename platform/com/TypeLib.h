#pragma once
// Type libraries: descriptions of interfaces and classes, loaded from the file that embeds them
// (see README.md for the format), registered under HKEY_CLASSES_ROOT\TypeLib.
#include "base/Export.h"
#include "com/Unknown.h"

typedef DWORD HREFTYPE;
struct ITypeLib;
struct ITypeComp;

enum TYPEKIND {
    TKIND_ENUM = 0,
    TKIND_RECORD,
    TKIND_MODULE,
    TKIND_INTERFACE,
    TKIND_DISPATCH,
    TKIND_COCLASS,
    TKIND_ALIAS,
    TKIND_UNION,
    TKIND_MAX
};
// Our libraries are registered for the platform "linux64" and report SYS_WIN64.
enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32, SYS_MAC, SYS_WIN64 };
enum INVOKEKIND {
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
    INVOKE_PROPERTYPUTREF = 8
};
enum FUNCKIND { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
enum CALLCONV { CC_FASTCALL = 0, CC_CDECL = 1, CC_STDCALL = 4 };
enum REGKIND { REGKIND_DEFAULT = 0, REGKIND_REGISTER, REGKIND_NONE };

enum TYPEFLAGS : WORD {
    TYPEFLAG_FAPPOBJECT = 0x1,
    TYPEFLAG_FCANCREATE = 0x2,
    TYPEFLAG_FLICENSED = 0x4,
    TYPEFLAG_FPREDECLID = 0x8,
    TYPEFLAG_FHIDDEN = 0x10,
    TYPEFLAG_FCONTROL = 0x20,
    TYPEFLAG_FDUAL = 0x40,
    TYPEFLAG_FNONEXTENSIBLE = 0x80,
    TYPEFLAG_FOLEAUTOMATION = 0x100,
    TYPEFLAG_FRESTRICTED = 0x200,
    TYPEFLAG_FAGGREGATABLE = 0x400,
    TYPEFLAG_FREPLACEABLE = 0x800,
    TYPEFLAG_FDISPATCHABLE = 0x1000,
};
enum LIBFLAGS : WORD {
    LIBFLAG_FRESTRICTED = 0x1,
    LIBFLAG_FCONTROL = 0x2,
    LIBFLAG_FHIDDEN = 0x4,
    LIBFLAG_FHASDISKIMAGE = 0x8
};
inline constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
inline constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;
inline constexpr INT IMPLTYPEFLAG_FRESTRICTED = 0x4;
inline constexpr USHORT PARAMFLAG_NONE = 0x0;
inline constexpr USHORT PARAMFLAG_FIN = 0x1;
inline constexpr USHORT PARAMFLAG_FOUT = 0x2;
inline constexpr USHORT PARAMFLAG_FLCID = 0x4;
inline constexpr USHORT PARAMFLAG_FRETVAL = 0x8;
inline constexpr USHORT PARAMFLAG_FOPT = 0x10;

// A parameter's or result's type: vt, and for VT_PTR the pointed-at type in lptdesc.
struct TYPEDESC {
    union {
        TYPEDESC* lptdesc;
        HREFTYPE hreftype;
    };
    VARTYPE vt;
};
struct PARAMDESC {
    void* pparamdescex;
    USHORT wParamFlags;
};
struct ELEMDESC {
    TYPEDESC tdesc;
    PARAMDESC paramdesc;
};
struct FUNCDESC {
    MEMBERID memid;
    SCODE* lprgscode;
    ELEMDESC* lprgelemdescParam;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    SHORT cParams;
    SHORT cParamsOpt;
    SHORT oVft; // byte offset of the vtable slot (dual interfaces); 0 for dispatch-only ones
    SHORT cScodes;
    ELEMDESC elemdescFunc;
    WORD wFuncFlags;
};
struct TYPEATTR {
    GUID guid;
    LCID lcid;
    DWORD dwReserved;
    MEMBERID memidConstructor;
    MEMBERID memidDestructor;
    LPOLESTR lpstrSchema;
    ULONG cbSizeInstance;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD cbSizeVft;
    WORD cbAlignment;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    TYPEDESC tdescAlias;
};
struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};

// One type of a library. Dual interfaces appear as TKIND_DISPATCH with TYPEFLAG_FDUAL; their
// functions are the described members only (IUnknown's and IDispatch's are implied).
struct TW_API ITypeInfo : IUnknown {
    static constexpr GUID uuid = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    STDMETHOD(GetTypeAttr)(TYPEATTR** attr) PURE;
    STDMETHOD(GetTypeComp)(ITypeComp** comp) PURE; // E_NOTIMPL
    STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** desc) PURE;
    STDMETHOD(GetVarDesc)(UINT index, void** desc) PURE; // E_NOTIMPL (no variables)
    // The member's name, then its parameters' names (an unnamed parameter gives no name).
    STDMETHOD(GetNames)(MEMBERID memid, BSTR* names, UINT maxNames, UINT* count) PURE;
    STDMETHOD(GetRefTypeOfImplType)(UINT index, HREFTYPE* ref) PURE;
    STDMETHOD(GetImplTypeFlags)(UINT index, INT* flags) PURE;
    // Names are matched without regard to letter case: names[0] a member, the others its parameters.
    STDMETHOD(GetIDsOfNames)(LPOLESTR* names, UINT count, MEMBERID* ids) PURE;
    // Calls the member on instance, an object implementing this dual interface (see README.md).
    STDMETHOD(Invoke)
    (void* instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
     UINT* argErr) PURE;
    // memid MEMBERID_NIL: the type itself.
    STDMETHOD(GetDocumentation)
    (MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) PURE;
    STDMETHOD(GetDllEntry)
    (MEMBERID memid, INVOKEKIND kind, BSTR* dll, BSTR* name, WORD* ordinal) PURE; // E_NOTIMPL
    STDMETHOD(GetRefTypeInfo)(HREFTYPE ref, ITypeInfo** info) PURE;
    STDMETHOD(AddressOfMember)(MEMBERID memid, INVOKEKIND kind, void** address) PURE; // E_NOTIMPL
    // For a coclass: CoCreateInstance of the class.
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** object) PURE;
    STDMETHOD(GetMops)(MEMBERID memid, BSTR* mops) PURE; // E_NOTIMPL
    STDMETHOD(GetContainingTypeLib)(ITypeLib** lib, UINT* index) PURE;
    STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* attr) PURE;
    STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* desc) PURE;
    STDMETHOD_(void, ReleaseVarDesc)(void* desc) PURE;

protected:
    ~ITypeInfo() = default;
};

struct TW_API ITypeLib : IUnknown {
    static constexpr GUID uuid = {0x00020402, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    STDMETHOD_(UINT, GetTypeInfoCount)() PURE;
    STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** info) PURE;
    STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* kind) PURE;
    STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** info) PURE; // TYPE_E_ELEMENTNOTFOUND
    STDMETHOD(GetLibAttr)(TLIBATTR** attr) PURE;
    STDMETHOD(GetTypeComp)(ITypeComp** comp) PURE; // E_NOTIMPL
    // index -1: the library itself.
    STDMETHOD(GetDocumentation)
    (INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) PURE;
    STDMETHOD(IsName)(LPOLESTR name, ULONG hash, BOOL* found) PURE;
    STDMETHOD(FindName)(LPOLESTR name, ULONG hash, ITypeInfo** infos, MEMBERID* ids, USHORT* found) PURE;
    STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR* attr) PURE;

protected:
    ~ITypeLib() = default;
};

inline constexpr IID IID_ITypeInfo = ITypeInfo::uuid;
inline constexpr IID IID_ITypeLib = ITypeLib::uuid;

// Loads the first type library embedded in the file (a program, a module, or a file holding only
// the library). Windows-style paths are accepted. TYPE_E_CANTLOADLIBRARY when the file cannot be
// read or holds no library. Loading registers nothing (REGKIND_REGISTER with LoadTypeLibEx does).
TW_API HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** out);
TW_API HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** out);
// Loads the library registered under TypeLib\{guid}\<major>.<minor>: the exact version, else the
// highest registered minor of that major. TYPE_E_LIBNOTREGISTERED when none is registered.
TW_API HRESULT LoadRegTypeLib(REFGUID guid, WORD major, WORD minor, LCID lcid, ITypeLib** out);
// Writes TypeLib\{guid}\<major.minor> (default = help string) with \0\linux64 (= fullPath),
// \FLAGS and \HELPDIR (= helpDir, or fullPath's folder when null), and Interface\{iid} for each
// dual or dispatch interface. TYPE_E_REGISTRYACCESS when a write fails.
TW_API HRESULT RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir);
// Removes the version key (and the library key when it was the last version) and the interface keys.
TW_API HRESULT UnRegisterTypeLib(REFGUID guid, WORD major, WORD minor, LCID lcid, SYSKIND syskind);

// Helpers for a server's IDispatch that forwards to the type information of its dual interface.
TW_API HRESULT DispGetIDsOfNames(ITypeInfo* info, LPOLESTR* names, UINT count, DISPID* ids);
TW_API HRESULT DispInvoke(void* instance, ITypeInfo* info, DISPID member, WORD flags, DISPPARAMS* params,
                          VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);
