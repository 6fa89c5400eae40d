// The C++ header tw_typelibgen makes from a description agrees with the library embedded from
// the same description: GUIDs, version and dispatch ids, and every member called through the type
// information lands on the C++ member of its name with its arguments intact.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "HeaderTest_TLB.h"
#include "base/CommandLine.h"
#include "com/BStr.h"
#include "com/ComPtr.h"
#include "com/PlainDispatchObject.h"
#include "com/TypeLib.h"
#include "com/VariantHolder.h"

// The parameters' types as described; an interface of the library by its own name.
static_assert(
    std::is_same_v<decltype(&IShelf::Put), HRESULT (IShelf::*)(LONG, SHORT, double, LONGLONG, IBox**)>);
// Described types map to their C++ counterparts, such as "boolean" to VARIANT_BOOL and an SCODE
// parameter to SCODE.
static_assert(std::is_same_v<decltype(&IShelf::Mark), HRESULT (IShelf::*)(VARIANT_BOOL, BYTE, float, UINT)>);
static_assert(std::is_same_v<decltype(&IBox::Open), HRESULT (IBox::*)(VARIANT*, SCODE)>);
static_assert(std::is_same_v<decltype(&IBigBox::putref_Owner), HRESULT (IBigBox::*)(IDispatch*)>);
// A description base becomes a C++ base class, which is why a BigBox can be called through IBox
// below.
static_assert(std::is_base_of_v<IBox, IBigBox>);

namespace {

// Cleared before each dispatched call, so an empty value after a call means no member was reached.
std::string Called; // what the last member call received

// Each member writes its name and the arguments it received into Called, and the test compares
// that text.
class Shelf final : public TPlainDispatchObject<IShelf> {
public:
    STDMETHODIMP get_Label(BSTR* value) override
    {
        Called = "get_Label";
        *value = StringToOleStr("Etikett");
        return S_OK;
    }
    STDMETHODIMP put_Label(BSTR value) override
    {
        Called = "put_Label " + BSTRToString(value);
        return S_OK;
    }
    STDMETHODIMP Put(LONG count, SHORT size, double weight, LONGLONG serial, IBox** box) override
    {
        // std::to_string prints a double with six decimals, which is why 0.0 reads as "0.000000"
        // in the expectation.
        Called = "Put " + std::to_string(count) + " " + std::to_string(size) + " " + std::to_string(weight) +
                 " " + std::to_string(serial);
        *box = nullptr;
        return S_OK;
    }
    STDMETHODIMP Mark(VARIANT_BOOL on, BYTE level, float ratio, UINT mask) override
    {
        Called = "Mark " + std::to_string(on) + " " + std::to_string(level) + " " + std::to_string(ratio) +
                 " " + std::to_string(mask);
        return S_OK;
    }
};

// Implements IBigBox, which is also reached through IBox for Size and Open.
class BigBox final : public TPlainDispatchObject<IBigBox> {
public:
    STDMETHODIMP get_Size(INT* value) override
    {
        Called = "get_Size";
        *value = 12;
        return S_OK;
    }
    STDMETHODIMP Open(VARIANT* with, SCODE code) override
    {
        // Open receives the caller's VARIANT by reference, so lVal here is the value that byRef
        // points at.
        Called = "Open " + std::to_string(with->lVal) + " " + std::to_string(code);
        return S_OK;
    }
    STDMETHODIMP Fill(BSTR what, IUnknown* from, LONG* count) override
    {
        Called = "Fill " + BSTRToString(what) + (from ? " von" : " nichts");
        *count = 5;
        return S_OK;
    }
    STDMETHODIMP putref_Owner(IDispatch* owner) override
    {
        Called = std::string("putref_Owner ") + (owner ? "jemand" : "niemand");
        return S_OK;
    }
};

// Writes n to the 64-bit member. Narrower members read its low bytes on a little-endian machine,
// so VT_I4 77 reads as 77, and VT_R8 with 0 reads as 0.0.
VARIANT Value(VARTYPE vt, long long n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.llVal = n;
    return v;
}

// Loads the library embedded in the running test program and returns the type information for
// guid. EXPECT is used instead of ASSERT because the function returns a value, and a failure
// leaves the result null for the caller to check.
ComPtr<ITypeInfo> InfoOf(REFGUID guid)
{
    const std::u16string program = AnsiToWide(ProgramPath());
    ComPtr<ITypeLib> lib;
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(LoadTypeLib(program.c_str(), &lib), S_OK);
    if (lib) {
        EXPECT_EQ(lib->GetTypeInfoOfGuid(guid, &info), S_OK) << GUIDToString(guid);
    }
    return info;
}

TEST(TypeLibHeader, GuidsVersionAndDispatchIdsAreTheLibrarys)
{
    const std::u16string program = AnsiToWide(ProgramPath());
    ComPtr<ITypeLib> lib;
    ASSERT_EQ(LoadTypeLib(program.c_str(), &lib), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    // The header's LIBID, version constants and IIDs must equal what the embedded library reports.
    EXPECT_EQ(attr->guid, LIBID_HeaderTestLib);
    EXPECT_EQ(attr->wMajorVerNum, HeaderTestLibMajorVersion);
    EXPECT_EQ(attr->wMinorVerNum, HeaderTestLibMinorVersion);
    lib->ReleaseTLibAttr(attr);
    EXPECT_EQ(IShelf::uuid, IID_IShelf);
    EXPECT_EQ(IBigBox::uuid, IID_IBigBox);

    struct Id {
        GUID type;
        const char* name;
        DISPID id;
    } ids[] = {
        {IID_IShelf, "Label", DISPID_Shelf_Label},
        {IID_IShelf, "Put", DISPID_Shelf_Put},
        {IID_IShelf, "Mark", DISPID_Shelf_Mark},
        {IID_IBox, "Size", DISPID_Box_Size},
        {IID_IBox, "Open", DISPID_Box_Open},
        {IID_IBigBox, "Fill", DISPID_BigBox_Fill},
        {IID_IBigBox, "Owner", DISPID_BigBox_Owner},
        {DIID_IShelfEvents, "Changed", DISPID_ShelfEvents_Changed},
        {CLSID_Shelf, "IShelf", 0},
    };
    for (const Id& i : ids) {
        SCOPED_TRACE(i.name);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(lib->GetTypeInfoOfGuid(i.type, &info), S_OK);
        // For the coclass it is enough that its type information is found. It has no members to
        // look up.
        if (i.type == CLSID_Shelf)
            continue;
        std::u16string wide = AnsiToWide(i.name);
        LPOLESTR names[] = {wide.data()};
        // A value no member has, so a lookup that writes nothing fails the comparison.
        DISPID id = 12345;
        ASSERT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
        EXPECT_EQ(id, i.id);
    }
}

TEST(TypeLibHeader, EveryMemberCalledThroughTheTypeInformationReachesItsCppMember)
{
    Shelf* shelf = new Shelf;
    BigBox* box = new BigBox;
    struct Call {
        IUnknown* object;
        GUID type;
        DISPID id;
        WORD flags;
        std::vector<VARIANT> args; // in call order
        const char* called;
    };
    // text and sand share these two strings rather than copies of them, so each is freed exactly
    // once at the end.
    BSTR label = StringToOleStr("neu"), what = StringToOleStr("Sand");
    VARIANT with = Value(VT_I4, 77);
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_VARIANT;
    // Open's VARIANT* parameter is passed as VT_BYREF | VT_VARIANT pointing at "with", which holds
    // 77.
    byRef.pvarVal = &with;
    VARIANT text, from, owner;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = label;
    VariantInit(&from);
    from.vt = VT_UNKNOWN;
    // from holds the shelf as IUnknown without an extra reference, which is enough for the length
    // of the test.
    from.punkVal = static_cast<IShelf*>(shelf);
    VariantInit(&owner);
    owner.vt = VT_DISPATCH;
    owner.pdispVal = nullptr;
    // A field-by-field copy of text with only the string swapped, giving a second BSTR argument.
    VARIANT sand = text;
    sand.bstrVal = what;
    const Call calls[] = {
        {static_cast<IShelf*>(shelf), IID_IShelf, 3, DISPATCH_PROPERTYGET, {}, "get_Label"},
        {static_cast<IShelf*>(shelf), IID_IShelf, 3, DISPATCH_PROPERTYPUT, {text}, "put_Label neu"},
        {static_cast<IShelf*>(shelf),
         IID_IShelf,
         1,
         DISPATCH_METHOD,
         {Value(VT_I4, 40), Value(VT_I2, 2), Value(VT_R8, 0), Value(VT_I8, 9000000000LL)},
         "Put 40 2 0.000000 9000000000"},
        {static_cast<IShelf*>(shelf),
         IID_IShelf,
         7,
         DISPATCH_METHOD,
         {Value(VT_BOOL, -1), Value(VT_UI1, 200), Value(VT_I4, 3), Value(VT_UINT, 4000000000LL)},
         "Mark -1 200 3.000000 4000000000"},
        {static_cast<IBox*>(box), IID_IBox, 0, DISPATCH_PROPERTYGET, {}, "get_Size"},
        {static_cast<IBox*>(box), IID_IBox, 2, DISPATCH_METHOD, {byRef, Value(VT_ERROR, 8)}, "Open 77 8"},
        {static_cast<IBigBox*>(box), IID_IBigBox, 4, DISPATCH_METHOD, {sand, from, {}}, "Fill Sand von"},
        {static_cast<IBigBox*>(box),
         IID_IBigBox,
         5,
         DISPATCH_PROPERTYPUTREF,
         {owner},
         "putref_Owner niemand"},
    };
    LONG count = 0;
    for (const Call& c : calls) {
        SCOPED_TRACE(c.called);
        ComPtr<ITypeInfo> info = InfoOf(c.type);
        ASSERT_TRUE(info);
        // DISPPARAMS lists arguments last-first, so Fill's third argument, its [out] count, ends
        // up at index 0.
        std::vector<VARIANT> reversed(c.args.rbegin(), c.args.rend());
        // The empty placeholder becomes a VT_I4 reference to count, into which Fill writes 5.
        if (c.args.size() == 3) { // Fill's [out] count
            reversed[0].vt = VT_BYREF | VT_I4;
            reversed[0].plVal = &count;
        }
        // A property put or putref must carry exactly one named argument, DISPID_PROPERTYPUT.
        // Other calls pass none.
        DISPID put = DISPID_PROPERTYPUT;
        const bool isPut = c.flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, UINT(reversed.size()), isPut ? 1u : 0u};
        VariantHolder result;
        Called.clear();
        EXPECT_EQ(DispInvoke(c.object, info.Get(), c.id, c.flags, &params, &result, nullptr, nullptr), S_OK);
        EXPECT_EQ(Called, c.called);
    }
    // Proves that the [out] value reached the caller's variable through the reference.
    EXPECT_EQ(count, 5);
    SysFreeString(label);
    SysFreeString(what);
    // Both objects were made with new and never wrapped, so they are released by hand.
    shelf->Release();
    box->Release();
}

} // namespace
