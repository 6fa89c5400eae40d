// An in-process server module registered into a fresh root, created and called early bound.
#include "ServerFixture.h"

#include "com/ErrorInfo.h"
#include "com/OleError.h"
#include "com/TypeInfoCache.h"
#include "support/Files.h"

#include <filesystem>

namespace {

// Checks the keys that DllRegisterServer wrote, the ProgID lookups both ways, the type library and
// the interface keys. Unregistering must then remove them all, after which creation finds no
// class.
TEST_F(Server, RegistersClassProgIdAndTypeLibrary)
{
    const AnsiString clsid = "CLSID\\" + GUIDToString(CLSID_TestCalc);
    EXPECT_EQ(ClassesValue(clsid), "Rechner");
    EXPECT_EQ(ClassesValue(clsid + "\\InprocServer32"), module_);
    EXPECT_EQ(ClassesValue(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ClassesValue(clsid + "\\ProgID"), "TestServer.TestCalc");
    EXPECT_EQ(ClassesValue("TestServer.TestCalc\\CLSID"), GUIDToString(CLSID_TestCalc));
    CLSID found;
    EXPECT_EQ(CLSIDFromProgID(u"TestServer.TestCalc", &found), S_OK);
    EXPECT_EQ(found, CLSID_TestCalc);
    // An unknown ProgID gives CO_E_CLASSSTRING.
    EXPECT_EQ(CLSIDFromProgID(u"Nirgends.Klasse", &found), CO_E_CLASSSTRING);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_TestCalc, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"TestServer.TestCalc");
    // ProgIDFromCLSID hands out memory that the caller frees.
    CoTaskMemFree(progId);

    // Registered under version 1.2, the same version LoadsTheTypeLibrary reads from the library's
    // attributes.
    const AnsiString lib = "TypeLib\\" + GUIDToString(LIBID_TestServerLib) + "\\1.2";
    EXPECT_EQ(ClassesValue(lib), "Testserver Bibliothek");
    EXPECT_EQ(ClassesValue(lib + "\\0\\linux64"), module_);
    EXPECT_EQ(ClassesValue(lib + "\\FLAGS"), "0");
    const AnsiString iface = "Interface\\" + GUIDToString(ITestCalc::uuid);
    EXPECT_EQ(ClassesValue(iface), "ITestCalc");
    EXPECT_EQ(ClassesValue(iface + "\\ProxyStubClsid32"), "{00020424-0000-0000-C000-000000000046}");
    EXPECT_EQ(ClassesValue(iface + "\\TypeLib"), GUIDToString(LIBID_TestServerLib));
    EXPECT_EQ(ClassesValue("Interface\\" + GUIDToString(DIID_ITestCalcEvents) + "\\ProxyStubClsid32"),
              "{00020420-0000-0000-C000-000000000046}");

    ASSERT_EQ(unreg_(), S_OK);
    EXPECT_EQ(ClassesValue(clsid), "<no key>");
    EXPECT_EQ(ClassesValue("TestServer.TestCalc"), "<no key>");
    EXPECT_EQ(ClassesValue("TypeLib\\" + GUIDToString(LIBID_TestServerLib)), "<no key>");
    EXPECT_EQ(ClassesValue(iface), "<no key>");
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
}

// Creates the object, calls its vtable directly, then asks the class object for an aggregated
// instance. A non-null outer gives CLASS_E_NOAGGREGATION.
TEST_F(Server, CreatesTheRegisteredClassAndCallsItsVtable)
{
    ComPtr<ITestCalc> calc = Create();
    ASSERT_TRUE(calc);
    LONG sum = 0;
    EXPECT_EQ(calc->Add(40, 2, &sum), S_OK);
    EXPECT_EQ(sum, 42);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(
        CoGetClassObject(CLSID_TestCalc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
        S_OK);
    void* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(calc.Get(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
}

// Each case starts from an empty registry directory, so no key of an earlier case, nor the
// fixture's registration, carries over. object starts at 1, so a failure that left it untouched
// would show.
TEST_F(Server, ClassesWithoutAUsableModuleAreNotRegistered)
{
    const GUID missing = StringToGUID("{3F1A7C2F-5B0E-4C61-9D2A-7E4B8C9D0A11}");
    const AnsiString key = "CLSID\\" + GUIDToString(missing);
    const struct {
        const char* what;
        AnsiString path; // the InprocServer32 entry, or none
        HRESULT expected;
    } cases[] = {
        {"not registered", "", REGDB_E_CLASSNOTREG},
        {"missing file, Windows-style path", "C:\\Programme\\Fehlt\\nirgends.dll", REGDB_E_CLASSNOTREG},
        {"a file that is no library", root_ + "/registry/classes.reg", REGDB_E_CLASSNOTREG},
        {"a library without DllGetClassObject", BinDir() + "/libtw_runtime.so", REGDB_E_CLASSNOTREG},
        // The local server is started, but ends without publishing its class.
        {"only a local server", "", CO_E_SERVER_EXEC_FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root_ + "/registry");
        if (!c.path.empty())
            WriteClasses(key + "\\InprocServer32", c.path);
        if (AnsiString(c.what) == "only a local server")
            WriteClasses(key + "\\LocalServer32", "/bin/true /Automation");
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_SERVER, IID_IUnknown, &object), c.expected);
        EXPECT_EQ(object, nullptr);
    }
}

// A registered class in a hive that cannot be parsed: the lookup says that the registry cannot
// be read, and its error object names the file and the fault, until the file is mended.
TEST_F(Server, ClassesInAnUnreadableHiveReportTheHivesFault)
{
    const std::string hive = root_ + "/registry/classes.reg";
    const std::string intact = ReadFile(hive);
    // Replaced as a whole, as every writer of a hive does.
    auto replaceHive = [&](const std::string& text) {
        WriteFile(hive + ".new", text);
        std::filesystem::rename(hive + ".new", hive);
    };
    // Appends a line whose quoted value is never closed, so parsing the hive fails.
    replaceHive(intact + "\"InprocServer32\"=\"/usr/li\n");
    void* object = reinterpret_cast<void*>(1);
    // Clears any earlier error object, so the message read next comes from this creation.
    SetErrorInfo(0, nullptr);
    const HRESULT hr = CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_SERVER, IID_IUnknown, &object);
    EXPECT_EQ(hr, REGDB_E_READREGDB);
    EXPECT_EQ(object, nullptr);
    const AnsiString message = ComErrorMessage(hr);
    // The message must begin at position 0 with the code, the hive's path and the line.
    EXPECT_EQ(message.find("Fehler beim Lesen der Registrierung (REGDB_E_READREGDB, 0x80040150): " + hive +
                           ": line "),
              0u)
        << message;
    EXPECT_NE(message.find(": bad value line"), std::string::npos) << message;

    // With the intact text back, creation works again, so the parse failure was not kept.
    replaceHive(intact);
    EXPECT_TRUE(Create());
}

TEST_F(Server, LoadsTheTypeLibraryByPathAndThroughTheRegistry)
{
    std::u16string path = AnsiToWide(module_);
    ComPtr<ITypeLib> lib;
    ASSERT_EQ(LoadTypeLib(path.c_str(), &lib), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, LIBID_TestServerLib);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 2);
    EXPECT_EQ(attr->lcid, 0x409u);
    lib->ReleaseTLibAttr(attr);
    // The module's library holds three type infos.
    EXPECT_EQ(lib->GetTypeInfoCount(), 3u);

    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_TestCalc, &coclass), S_OK);
    TYPEATTR* ta = nullptr;
    ASSERT_EQ(coclass->GetTypeAttr(&ta), S_OK);
    EXPECT_EQ(ta->typekind, TKIND_COCLASS);
    EXPECT_EQ(ta->cImplTypes, 2);
    coclass->ReleaseTypeAttr(ta);
    HREFTYPE ref;
    INT implFlags;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
    ASSERT_EQ(coclass->GetImplTypeFlags(0, &implFlags), S_OK);
    EXPECT_EQ(implFlags, IMPLTYPEFLAG_FDEFAULT);
    ComPtr<ITypeInfo> iface;
    ASSERT_EQ(coclass->GetRefTypeInfo(ref, &iface), S_OK);
    ASSERT_EQ(iface->GetTypeAttr(&ta), S_OK);
    EXPECT_EQ(ta->guid, ITestCalc::uuid);
    EXPECT_EQ(ta->typekind, TKIND_DISPATCH);
    EXPECT_TRUE(ta->wTypeFlags & TYPEFLAG_FDUAL);
    // Eight functions, one for each method of ITestCalc.
    EXPECT_EQ(ta->cFuncs, 8);
    iface->ReleaseTypeAttr(ta);
    FUNCDESC* fd = nullptr;
    ASSERT_EQ(iface->GetFuncDesc(0, &fd), S_OK);
    EXPECT_EQ(fd->memid, 1);
    EXPECT_EQ(fd->cParams, 3);
    // Add is the first slot after IUnknown's three methods and IDispatch's four, so it sits at 7 ×
    // 8 = 56 bytes on a 64-bit build.
    EXPECT_EQ(fd->oVft, 7 * int(sizeof(void*)));
    EXPECT_EQ(fd->lprgelemdescParam[2].tdesc.vt, VT_PTR);
    EXPECT_EQ(fd->lprgelemdescParam[2].tdesc.lptdesc->vt, VT_I4);
    iface->ReleaseFuncDesc(fd);
    ComPtr<ITypeInfo> none;
    // The library's own GUID names no type inside it.
    EXPECT_EQ(lib->GetTypeInfoOfGuid(LIBID_TestServerLib, &none), TYPE_E_ELEMENTNOTFOUND);

    const struct {
        WORD minor;
        HRESULT expected;
    } versions[] = {{0, S_OK}, {2, S_OK}, {3, TYPE_E_LIBNOTREGISTERED}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.minor);
        ComPtr<ITypeLib> registered;
        EXPECT_EQ(LoadRegTypeLib(LIBID_TestServerLib, 1, v.minor, 0, &registered), v.expected);
    }
    ComPtr<ITypeLib> other;
    EXPECT_EQ(LoadRegTypeLib(LIBID_TestServerLib, 2, 0, 0, &other), TYPE_E_LIBNOTREGISTERED);
    std::u16string notLib = AnsiToWide(root_ + "/registry/classes.reg");
    // A file that is no library and a missing file both give TYPE_E_CANTLOADLIBRARY.
    EXPECT_EQ(LoadTypeLib(notLib.c_str(), &other), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(LoadTypeLib(u"/nirgends/datei.tlb", &other), TYPE_E_CANTLOADLIBRARY);
}

// A server's cache of its type information, from the library in its own module or from the
// registered one: a use before the library is registered fails, the next one finds it, and what
// was found is kept.
TEST_F(Server, TypeInfoCacheFindsALibraryRegisteredAfterAFailedUse)
{
    // Built from reg_'s address, so the cache reads the library inside that module. A null out
    // pointer gives E_POINTER.
    TTypeInfoCache embedded(reinterpret_cast<const void*>(reg_));
    ComPtr<ITypeInfo> own, none;
    EXPECT_EQ(embedded.Get(ITestCalc::uuid, &own), S_OK);
    EXPECT_TRUE(own);
    EXPECT_EQ(embedded.Get(LIBID_TestServerLib, &none), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(embedded.Get(ITestCalc::uuid, nullptr), E_POINTER);

    ASSERT_EQ(unreg_(), S_OK);
    // The registered cache's first use fails while the library is unregistered, and the failure is
    // not kept. After registering, the use succeeds; after unregistering again, the same pointer
    // comes back from the cache.
    TTypeInfoCache registered(LIBID_TestServerLib, TestServerLibMajorVersion, TestServerLibMinorVersion);
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(registered.Get(ITestCalc::uuid, &info), TYPE_E_LIBNOTREGISTERED);
    EXPECT_FALSE(info);
    ASSERT_EQ(reg_(), S_OK);
    ASSERT_EQ(registered.Get(ITestCalc::uuid, &info), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, ITestCalc::uuid);
    info->ReleaseTypeAttr(attr);
    ASSERT_EQ(unreg_(), S_OK);
    ComPtr<ITypeInfo> kept;
    EXPECT_EQ(registered.Get(ITestCalc::uuid, &kept), S_OK);
    EXPECT_EQ(kept.Get(), info.Get());
}

} // namespace
