/*
 * Tests that ParseTypeLibDescription turns a line-based text description into a TlLibrary model,
 * and that FindTypeLibBlob finds such a description inside other bytes. Each description starts
 * with the kHead library line, followed by interface, dispinterface and coclass blocks that each
 * close with "end". The cases check vtable slots across a base interface, parameter types and
 * flags, and the interface lines of a coclass. They also check that each rejected input raises an
 * Exception naming its line or name, and that a blob behind a false header is still found.
 */
#include <gtest/gtest.h>

#include "base/SysUtils.h"
#include "com/TypeLibModel.h"

namespace {

const char kHead[] = "library L {11111111-2222-3333-4444-555555555555} 1.0\n";

TEST(TypeLibDescription, AssignsVtableSlotsAfterTheBaseInterface)
{
    // Both interfaces are dual. The expected slots show a dual interface's own methods starting
    // after seven inherited ones, which are IUnknown's three and IDispatch's four.
    TlLibrary lib = ParseTypeLibDescription(std::string(kHead) +
                                            "interface IA {11111111-2222-3333-4444-555555555556} dual\n"
                                            "  method 1 One()\n"
                                            "  propget 2 Two([out, retval] long* v)\n"
                                            "end\n"
                                            "interface IB {11111111-2222-3333-4444-555555555557} dual\n"
                                            "  base IA\n"
                                            "  propput 3 Three(BSTR)\n"
                                            "  method 4 Four([in] hyper window)\n"
                                            "end\n");
    ASSERT_EQ(lib.types.size(), 2u);
    // One and Two take slots 7 and 8. IB names IA as its base, so IB's first method, Three,
    // follows IA's last and takes slot 9.
    EXPECT_EQ(lib.types[0].funcs[0].slot, 7);
    EXPECT_EQ(lib.types[0].funcs[1].slot, 8);
    EXPECT_EQ(lib.types[1].funcs[0].slot, 9);
    // The description type "hyper" is stored as VT_I8.
    EXPECT_EQ(lib.types[1].funcs[1].params[0].vt, VT_I8);
    // "[out, retval] long* v" becomes the base type VT_I4 with the pointer flag set, and both
    // attributes are recorded as parameter flags.
    const TlParam& p = lib.types[0].funcs[1].params[0];
    EXPECT_EQ(p.vt, VT_I4);
    EXPECT_TRUE(p.pointer);
    EXPECT_EQ(p.flags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
}

TEST(TypeLibDescription, ReadsTheInterfaceLinesOfAClass)
{
    TlLibrary lib = ParseTypeLibDescription(std::string(kHead) +
                                            "interface IA {11111111-2222-3333-4444-555555555556} dual\n"
                                            "end\n"
                                            "dispinterface IEvents {11111111-2222-3333-4444-555555555557}\n"
                                            "end\n"
                                            "interface IB {11111111-2222-3333-4444-555555555558} dual\n"
                                            "end\n"
                                            "coclass C {11111111-2222-3333-4444-555555555559} noncreatable\n"
                                            "  default interface IA\n"
                                            "  interface IB\n"
                                            "  default source interface IEvents\n"
                                            "  source interface IA\n"
                                            "end\n");
    // Types are kept in the order they are written, so the coclass, written fourth, is at index 3.
    ASSERT_EQ(lib.types.size(), 4u);
    const TlType& c = lib.types[3];
    EXPECT_EQ(c.kind, TKIND_COCLASS);
    // The "noncreatable" attribute leaves FCANCREATE unset.
    EXPECT_FALSE(c.flags & TYPEFLAG_FCANCREATE);
    // One entry per interface line of the coclass, in written order. "default" and "source" each
    // add their own flag. IA appears twice, once plain and once as a source.
    struct Expected {
        const char* name;
        INT flags;
    } expected[] = {
        {"IA", IMPLTYPEFLAG_FDEFAULT},
        {"IB", 0},
        {"IEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
        {"IA", IMPLTYPEFLAG_FSOURCE},
    };
    ASSERT_EQ(c.impls.size(), std::size(expected));
    for (size_t i = 0; i < c.impls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.impls[i].name, expected[i].name);
        EXPECT_EQ(c.impls[i].flags, expected[i].flags);
    }
}

// Each bad body must raise an Exception whose message contains "where": the line number of the
// fault, the clashing DISPID, or the missing interface's name. The cases cover a malformed GUID, a
// double pointer, an unknown type, [out] on a non-pointer, a parameter after the retval one, a
// propget or propput without parameters, a duplicate DISPID, an interface without "dual", a
// missing "end", an unknown interface name, a new block opened inside a coclass, and an unclosed
// string.
TEST(TypeLibDescription, RejectsFaultsNamingTheLine)
{
    struct Bad {
        const char* body;
        const char* where;
    } cases[] = {
        {"interface I {1-2} dual\nend\n", "Zeile 2"},
        {"interface I {11111111-2222-3333-4444-555555555556} dual\n  method 1 M(float** x)\nend\n",
         "Zeile 3"},
        {"interface I {11111111-2222-3333-4444-555555555556} dual\n  method 1 M(Widget w)\nend\n", "Zeile 3"},
        {"interface I {11111111-2222-3333-4444-555555555556} dual\n  method 1 M([out] long x)\nend\n",
         "Zeile 3"},
        {"interface I {11111111-2222-3333-4444-555555555556} dual\n  method 1 M([out, retval] long* r, long "
         "x)\nend\n",
         "Zeile 3"},
        {"interface I {11111111-2222-3333-4444-555555555556} dual\n  propget 1 P()\nend\n", "Zeile 3"},
        {"interface I {11111111-2222-3333-4444-555555555556} dual\n  propput 1 P()\nend\n", "Zeile 3"},
        {"interface I {11111111-2222-3333-4444-555555555556} dual\n  method 1 A()\n  method 1 B()\nend\n",
         "DISPID 1"},
        {"interface I {11111111-2222-3333-4444-555555555556}\nend\n", "Zeile 2"},
        {"interface I {11111111-2222-3333-4444-555555555556} dual\n", "end fehlt"},
        {"coclass C {11111111-2222-3333-4444-555555555556}\n  default interface Missing\nend\n", "Missing"},
        {"coclass C {11111111-2222-3333-4444-555555555556}\n  dispinterface D "
         "{11111111-2222-3333-4444-555555555557}\nend\n",
         "end fehlt vor"},
        {"helpstring \"ohne Ende\n", "Zeile 2"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            ParseTypeLibDescription(std::string(kHead) + c.body);
            // Reached only when parsing did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find(c.where), AnsiString::npos) << e.Message;
        }
    }
    // Without the leading library line, even an otherwise valid interface is refused.
    EXPECT_THROW(ParseTypeLibDescription("interface I {11111111-2222-3333-4444-555555555556} dual\n"),
                 Exception);
}

TEST(TypeLibDescription, BlobIsFoundBetweenOtherBytesAndFalseMagicsAreSkipped)
{
    const std::string desc = std::string(kHead) + "helpstring \"gefunden\"\n";
    const std::string blob = MakeTypeLibBlob(desc);
    // A broken copy first (byte count past the end), then the real one.
    std::string file = "\x7f"
                       "ELF junk" +
                       TypeLibMagic() + "FFFFFFFF\n" + "junk" + blob + "trailer";
    // The literal is split after \x7f because E is a hex digit, and a hex escape would otherwise
    // swallow it.
    TlLibrary lib;
    // The first magic's byte count reaches past the end of the data, so the search has to move on
    // to the real blob behind it.
    ASSERT_TRUE(FindTypeLibBlob(file, lib));
    EXPECT_EQ(lib.help, "gefunden");
    // Bytes with no magic at all give false rather than an exception.
    EXPECT_FALSE(FindTypeLibBlob("no library here", lib));
}

} // namespace
