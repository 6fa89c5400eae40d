/*
 * Tests the variant functions: VariantChangeType for integer, boolean and text conversions, in
 * place and through references, and VariantCopy and VariantClear for the texts and interfaces they
 * own. Int and Text build source values, and Show turns any result into text so that one table can
 * compare results of every type. Reference counts, taken through RefCount, show that copies,
 * clears and failed conversions each take or drop references exactly as expected. VariantHolder is
 * checked for taking ownership on Attach and moving, and for refusing its address while it holds a
 * value.
 */
#include <gtest/gtest.h>

#include "RefCount.h"
#include "com/ComBase.h"

namespace {

// Stores n in the member that vt selects, narrowed by the cast. Types not listed, such as VT_I4
// and VT_INT, use lVal.
VARIANT Int(VARTYPE vt, long long n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    switch (vt) {
    case VT_I1: v.cVal = char(n); break;
    case VT_UI1: v.bVal = BYTE(n); break;
    case VT_I2: v.iVal = SHORT(n); break;
    case VT_UI2: v.uiVal = USHORT(n); break;
    case VT_BOOL: v.boolVal = VARIANT_BOOL(n); break;
    case VT_UI4: v.ulVal = ULONG(n); break;
    case VT_UINT: v.uintVal = UINT(n); break;
    case VT_I8: v.llVal = n; break;
    default: v.lVal = LONG(n); break;
    }
    return v;
}

VARIANT Text(const char* s)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = StringToOleStr(s);
    return v;
}

// The value as text, for comparing results of any type.
AnsiString Show(const VARIANT& v)
{
    switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_BSTR: return "\"" + BSTRToString(v.bstrVal) + "\"";
    case VT_BOOL:
        // A boolean that is neither -1 nor 0 shows as "badbool", so a non-canonical true cannot
        // pass as "true".
        return v.boolVal == VARIANT_TRUE ? "true" : v.boolVal == VARIANT_FALSE ? "false" : "badbool";
    // cVal is a char, so it is widened first to print a number rather than a character.
    case VT_I1: return std::to_string(int(v.cVal));
    case VT_UI1: return std::to_string(v.bVal);
    case VT_I2: return std::to_string(v.iVal);
    case VT_UI2: return std::to_string(v.uiVal);
    case VT_UI4: return std::to_string(v.ulVal);
    case VT_UINT: return std::to_string(v.uintVal);
    case VT_I8: return std::to_string(v.llVal);
    // The default branch also covers VT_INT, so the "UINT to INT" result shows as "7".
    default: return std::to_string(v.lVal);
    }
}

struct Case {
    const char* name;
    VARIANT source;
    VARTYPE target;
    USHORT flags;
    HRESULT hr;
    // nullptr in failing cases, where the result is not shown.
    const char* expected; // Show() of the result when hr is S_OK
};

TEST(VariantChangeType, ConvertsBetweenIntegersBooleansAndTexts)
{
    VARIANT empty;
    VariantInit(&empty);
    // Worked limits: 40000 and 70000 exceed SHORT's 32767, 256 exceeds BYTE's 255, -1 has no UINT
    // value, and 4294967295 exceeds LONG. A true boolean converts to -1 or "-1", or to "True" with
    // VARIANT_ALPHABOOL. Spaces around " 123 " are accepted.
    const Case cases[] = {
        {"I4 to I2", Int(VT_I4, -1234), VT_I2, 0, S_OK, "-1234"},
        {"I4 too big for I2", Int(VT_I4, 40000), VT_I2, 0, DISP_E_OVERFLOW, nullptr},
        {"negative to UINT", Int(VT_I4, -1), VT_UINT, 0, DISP_E_OVERFLOW, nullptr},
        {"UINT max to I4", Int(VT_UINT, 0xFFFFFFFFu), VT_I4, 0, DISP_E_OVERFLOW, nullptr},
        {"UINT to INT", Int(VT_UINT, 7), VT_INT, 0, S_OK, "7"},
        {"I2 to UI1", Int(VT_I2, 255), VT_UI1, 0, S_OK, "255"},
        {"I2 to UI1 overflow", Int(VT_I2, 256), VT_UI1, 0, DISP_E_OVERFLOW, nullptr},
        {"empty to I4", empty, VT_I4, 0, S_OK, "0"},
        {"empty to text", empty, VT_BSTR, 0, S_OK, "\"\""},
        {"true to I4", Int(VT_BOOL, VARIANT_TRUE), VT_I4, 0, S_OK, "-1"},
        {"I4 to bool", Int(VT_I4, 5), VT_BOOL, 0, S_OK, "true"},
        {"zero to bool", Int(VT_I2, 0), VT_BOOL, 0, S_OK, "false"},
        {"true to text", Int(VT_BOOL, VARIANT_TRUE), VT_BSTR, 0, S_OK, "\"-1\""},
        {"true to alpha text", Int(VT_BOOL, VARIANT_TRUE), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "\"True\""},
        {"I4 to text", Int(VT_I4, -42), VT_BSTR, 0, S_OK, "\"-42\""},
        {"text to I4", Text(" 123 "), VT_I4, 0, S_OK, "123"},
        {"text to I2 overflow", Text("70000"), VT_I2, 0, DISP_E_OVERFLOW, nullptr},
        {"word to I4", Text("zwölf"), VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr},
        {"empty text to I4", Text(""), VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr},
        {"True text to bool", Text("true"), VT_BOOL, 0, S_OK, "true"},
        {"number text to bool", Text("0"), VT_BOOL, 0, S_OK, "false"},
        {"text to bool mismatch", Text("ja"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, nullptr},
        {"text to text", Text("gleich"), VT_BSTR, 0, S_OK, "\"gleich\""},
        {"unknown target", Int(VT_I4, 1), VARTYPE(0x77), 0, DISP_E_BADVARTYPE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy so that clearing it frees a Text case's string exactly once.
        VARIANT source = c.source;
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(VariantChangeType(&result, &source, c.flags, c.target), c.hr);
        if (c.hr == S_OK) {
            EXPECT_EQ(result.vt, c.target);
            EXPECT_EQ(Show(result), c.expected);
        } else {
            // A failed conversion leaves the destination as VariantInit left it.
            EXPECT_EQ(result.vt, VT_EMPTY); // untouched
        }
        VariantClear(&result);
        VariantClear(&source);
    }
}

TEST(VariantChangeType, ConvertsInPlaceAndThroughReferences)
{
    VARIANT v = Text("17");
    // The same variant as source and destination.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK); // the text is freed, the number stays
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 17);

    LONG n = 99;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &n;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(BSTRToString(out.bstrVal), "99");
    VariantClear(&out);
    EXPECT_EQ(VariantClear(&ref), S_OK); // a reference owns nothing
    EXPECT_EQ(n, 99);
}

// Answers IUnknown only.
class Counted final : public TComObject<IUnknown> {};

TEST(Variant, CopyAndClearOwnTextsAndInterfaces)
{
    VARIANT text = Text("Kopie");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(BSTRToString(copy.bstrVal), "Kopie");
    VariantClear(&text);
    EXPECT_EQ(BSTRToString(copy.bstrVal), "Kopie");

    auto object = ComPtr<Counted>::Attach(new Counted);
    VARIANT unk;
    VariantInit(&unk);
    unk.vt = VT_UNKNOWN;
    unk.punkVal = object.Get();
    ASSERT_EQ(VariantCopy(&copy, &unk), S_OK); // the old text of copy is freed
    // Two references: the ComPtr's and the one VariantCopy took. unk itself was filled without
    // AddRef.
    EXPECT_EQ(RefCount(object.Get()), 2u);
    VariantClear(&copy);
    EXPECT_EQ(RefCount(object.Get()), 1u);
    VARIANT dispatch;
    VariantInit(&dispatch);
    // Counted answers only IUnknown, so the conversion to VT_DISPATCH fails, and the count
    // afterwards shows that no reference was kept.
    EXPECT_EQ(VariantChangeType(&dispatch, &unk, 0, VT_DISPATCH), E_NOINTERFACE);
    EXPECT_EQ(RefCount(object.Get()), 1u);

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = 0x7777;
    // An unknown type is reported rather than cleared.
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

TEST(VariantHolder, ReleasesWhatItOwnsOnceAndTakesNoSecondValue)
{
    auto object = ComPtr<Counted>::Attach(new Counted);
    {
        VARIANT raw;
        VariantInit(&raw);
        raw.vt = VT_UNKNOWN;
        raw.punkVal = object.Get();
        // The reference that the holder will own and release.
        object->AddRef();
        VariantHolder held = VariantHolder::Attach(raw);
        EXPECT_EQ(raw.vt, VT_EMPTY);
        VariantHolder moved = std::move(held);
        // Moving leaves the source holder empty, so only the moved-to holder releases the
        // interface.
        EXPECT_EQ(held->vt, VT_EMPTY);
        EXPECT_EQ(moved->punkVal, object.Get());
        // Taking the address of a holder that still holds a value throws instead of allowing the
        // value to be overwritten without being released.
        EXPECT_THROW(static_cast<void>(&moved), Exception);
        EXPECT_EQ(RefCount(object.Get()), 2u);
    }
    // Count back to 1 at scope end: the interface was released once, not once per holder.
    EXPECT_EQ(RefCount(object.Get()), 1u);

    VariantHolder number;
    VARIANT text = Text("12");
    // An empty holder can serve as the output of a conversion.
    ASSERT_EQ(VariantChangeType(&number, &text, 0, VT_I4), S_OK);
    VariantClear(&text);
    EXPECT_EQ(number->lVal, 12);
    // Clears the held number and hands out the address of the now empty variant.
    EXPECT_EQ(number.ReleaseAndGetAddressOf()->vt, VT_EMPTY);
}

} // namespace
