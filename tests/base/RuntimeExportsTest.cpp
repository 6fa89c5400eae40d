// What libtw_runtime.so shows to the programs and modules: the platform's interface, with the type
// information of the classes that cross the library's boundary, and none of its inner parts.
#include "support/Files.h"
#include "support/Programs.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The demangled names of the library's dynamic symbols that it defines.
std::vector<std::string> ExportedNames()
{
    // Runs nm on the library with demangled names, dynamic symbols only and only those it defines,
    // and writes the listing to a scratch file.
    ScratchFolder scratch;
    const std::string list = scratch / "symbols.txt";
    EXPECT_EQ(RunProgram({"nm", "-DC", "--defined-only", BinDir() + "/libtw_runtime.so"}, list), 0);
    std::vector<std::string> names;
    std::istringstream lines(ReadFile(list));
    std::string address, kind, name;
    // Each line is an address, a kind letter, then the demangled name. The name can contain
    // blanks, so the rest of the line is read after the blanks before it are skipped.
    while (lines >> address >> kind && std::getline(lines >> std::ws, name))
        names.push_back(name);
    return names;
}

// A prefix match, so "CoCreateInstance(" matches the full signature of any overload.
bool Exports(const std::vector<std::string>& names, const std::string& prefix)
{
    for (const std::string& name : names)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(RuntimeExports, TheInterfaceAndTheTypesCaughtOrImplementedElsewhere)
{
    const std::vector<std::string> names = ExportedNames();
    // Without this check an empty listing, for example from a failed nm, would fail only the
    // expectations below and would make NoInnerPart pass.
    ASSERT_FALSE(names.empty());
    // Functions are given with their opening parenthesis so that only the function itself counts.
    // The typeinfo entries must be exported so that a catch or a dynamic cast in another module
    // matches these classes.
    const char* const expected[] = {
        "CoCreateInstance(",
        "TRegistry::OpenKey(",
        "tw::trace::Enabled(",
        "WriteFileAtomically(",
        "typeinfo for Exception",
        "typeinfo for EConvertError",
        "typeinfo for EOleSysError",
        "typeinfo for EOleException",
        "typeinfo for ERegistryException",
        "typeinfo for IUnknown",
        "typeinfo for IDispatch",
        "typeinfo for TConnectionPoint",
        "typeinfo for LocalServerTransport",
    };
    for (const char* name : expected)
        EXPECT_TRUE(Exports(names, name)) << name;
}

TEST(RuntimeExports, NoInnerPart)
{
    const std::vector<std::string> names = ExportedNames();
    ASSERT_FALSE(names.empty());
    // A substring match, so a symbol counts when one of these parts appears anywhere in it, also
    // inside a signature or a typeinfo name.
    const char* const inner[] = {
        "HiveStore",       "HiveData",     "ParseHive",      "SerializeHive",    "RegKey",
        "HiveLock",        "ExportTable",  "typelib_text::", "TlLibrary",        "ParseTypeLibDescription",
        "FindTypeLibBlob", "TypeLibMagic", "RemoteObject",   "CallAndServe",     "ReplyResult",
        "ComBus",          "BusTransport", "SysVArguments",  "FindComInterface", "MatchesMask",
    };
    std::string shown;
    for (const std::string& name : names)
        for (const char* part : inner)
            if (name.find(part) != std::string::npos) {
                shown += name + "\n";
                break;
            }
    // Compared as one string so that a failure lists every symbol that was shown.
    EXPECT_EQ(shown, "");
}
