// Loading a library embedded in a file: from a module's own section without reading the rest of
// the file, and from a file of another kind wherever the blob lies in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "com/BstrHolder.h"
#include "com/ComPtr.h"
#include "com/TypeLib.h"
#include "com/TypeLibModel.h"
#include "support/Files.h"
#include "support/Programs.h"
#include "support/ScratchFolder.h"

namespace {

// The bytes this process has read from files so far.
long long BytesRead()
{
    // Reads the "key value" pairs of the procfs io file. The rchar counter covers all bytes passed
    // through read calls. The result is -1 when the file or the key is absent.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// Loads the library at path through LoadTypeLib and returns its help string. On failure hr keeps
// the error and the result is empty.
AnsiString LibraryHelp(const std::string& path, HRESULT& hr)
{
    std::u16string wide = AnsiToWide(path);
    ComPtr<ITypeLib> lib;
    hr = LoadTypeLib(wide.c_str(), &lib);
    if (FAILED(hr))
        return "";
    BstrHolder name, doc;
    // Index -1 asks for the library's own documentation rather than that of one of its types.
    lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
    return doc.ToString();
}

TEST(TypeLibFile, AModulesLibraryIsReadFromItsSectionAlone)
{
    const std::string module = BinDir() + "/tw_com_testserver.so";
    const auto size = std::filesystem::file_size(module);
    // With more than 128 KiB in the module, a read of under 16 KiB can only mean the loader did
    // not read the whole file.
    ASSERT_GT(size, 128u * 1024) << "too small a module to tell a whole read from a partial one";
    const long long before = BytesRead();
    ASSERT_GE(before, 0);
    HRESULT hr = E_FAIL;
    EXPECT_EQ(LibraryHelp(module, hr), "Testserver Bibliothek");
    EXPECT_EQ(hr, S_OK);
    // The difference in rchar counts the reads done during loading, including any by the test's
    // own helpers in between.
    const long long read = BytesRead() - before;
    EXPECT_LT(read, 16 * 1024) << "of a module of " << size << " bytes";
}

TEST(TypeLibFile, ABlobIsFoundWhereverItLiesInAFileOfAnotherKind)
{
    const std::string blob = MakeTypeLibBlob("library L {11111111-2222-3333-4444-555555555555} 1.0\n"
                                             "helpstring \"gefunden\"\n");
    const std::string falseMagic = TypeLibMagic() + "FFFFFFFF\n";
    // The case names treat 1 MiB as the size of the pieces the file is scanned in. Padding of
    // piece - 7 bytes puts the blob's start 7 bytes before a piece boundary, so its magic
    // straddles that boundary. Padding of piece - 25 bytes moves the boundary into the
    // description.
    const size_t piece = size_t(1) << 20;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the blob alone", blob},
        {"after a false one", "Daten" + falseMagic + "mehr" + blob + "Ende"},
        {"its magic cut by a piece's end", std::string(piece - 7, 'x') + blob},
        {"its description cut by a piece's end", std::string(piece - 25, 'x') + blob},
        {"far behind the start", std::string(3 * piece + 11, '\0') + blob + std::string(99, 'y')},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file.
        const std::string path = folder / "lib.tlb";
        WriteFile(path, c.bytes);
        HRESULT hr = E_FAIL;
        EXPECT_EQ(LibraryHelp(path, hr), "gefunden");
        EXPECT_EQ(hr, S_OK);
    }
}

TEST(TypeLibFile, FilesWithoutALibraryAreRefused)
{
    ScratchFolder folder;
    const std::string noBlob = folder / "leer.tlb", brokenElf = folder / "kaputt.so";
    WriteFile(noBlob, std::string(3 << 20, 'z'));
    // An ELF file's library is in its section: a blob elsewhere in it is not looked for.
    WriteFile(brokenElf, "\x7f"
                         "ELF" +
                             std::string(200, '\0') +
                             MakeTypeLibBlob("library L {11111111-2222-3333-4444-555555555555} 1.0\n"));
    // Four inputs are refused: 3 MiB with no magic, an ELF header with a blob behind it, a real
    // program without a library section, and a directory.
    for (const std::string& path : {noBlob, brokenElf, std::string("/bin/true"), folder.Path()}) {
        SCOPED_TRACE(path);
        HRESULT hr = S_OK;
        LibraryHelp(path, hr);
        EXPECT_EQ(hr, TYPE_E_CANTLOADLIBRARY);
    }
}

} // namespace
