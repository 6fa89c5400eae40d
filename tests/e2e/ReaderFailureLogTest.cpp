// The real reading program on fresh machines where reading fails without a message to the user:
// the program ends by itself as usual, says nothing, and its debug log tells why.
#include "E2eSupport.h"
#include "PdfWriter.h"

#include "configuration/AgentValues.h"
#include "registry/TRegistry.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Patience = 90000; // ms; only a broken program takes that long

class ReaderFailureLog : public ReaderProgramTest {
protected:
    // A fresh machine for each case, in place of the fixture's.
    void Reinstall(const std::vector<std::string>& without)
    {
        QDir(QString::fromStdString(Root)).removeRecursively();
        QDir(QString::fromStdString(Capture)).removeRecursively();
        QFile::remove(QString::fromStdString(Temp + "/readerdebug.log"));
        ASSERT_TRUE(Install(without));
    }

    static void StoreConfiguration(const std::string& name, const std::string& text)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
        registry.WriteString(name, text);
    }
};

TEST_F(ReaderFailureLog, SilentFailuresLogTheirReason)
{
    const std::string classes = Root + "/registry/classes.reg";
    const std::string character = Dir + "/kaputt.acs";
    const std::string pdf = Dir + "/Ohne Seiten.pdf";
    // The user switches the character on.
    auto characterOn = [] {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
        registry.WriteBool(AgentValues::NoAgent.Name, false);
    };
    // An interrupted write left half a value line behind.
    auto breakClasses = [&] { WriteFile(classes, ReadFile(classes) + "\"InprocServer32\"=\"/usr/li\n"); };

    struct Case {
        const char* name;
        std::vector<std::string> without;
        std::function<void()> prepare;
        QStringList arguments;
        std::vector<std::string> logged; // each of them somewhere in the debug log
    };
    const Case cases[] = {
        {"a text file that cannot be read",
         {"agent"},
         [] {},
         {"-f", "/proc/self/mem"},
         {"Datei \"/proc/self/mem\" kann nicht geöffnet werden. Input/output error"}},
        {"a corrupt class registry, speech control",
         {"agent"},
         breakClasses,
         {"-d", "Das hört niemand."},
         {"kann nicht erzeugt werden: Fehler beim Lesen der Registrierung (REGDB_E_READREGDB, 0x80040150): " +
          classes + ": line "}},
        {"a corrupt class registry, character",
         {},
         [&] {
             characterOn();
             breakClasses();
         },
         {"-d", "Das hört niemand."},
         {"Fehler beim Lesen der Registrierung (REGDB_E_READREGDB, 0x80040150): " + classes + ": line "}},
        {"a broken character file",
         {},
         [&] {
             characterOn();
             WriteFile(character, std::string("TWAGENT\x1a\x01", 9));
             StoreConfiguration(AgentValues::AgentFromFileSystem.Name, character);
         },
         {"-d", "Das hört niemand."},
         {"IAgentEx::Load: Unbekannter Fehler (E_FAIL, 0x80004005): Agent: the character file " + character +
              " is not a character file",
          "Error:Load of Agent\r\n"}},
        {"a PDF document without pages",
         {"agent"},
         [&] { WriteFile(pdf, WritePdf({})); },
         {"-pdf", QString::fromStdString(pdf)},
         {"\"" + pdf + "\" hat keine Seiten"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Reinstall(c.without));
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        ASSERT_NO_FATAL_FAILURE(RunReader(c.arguments, Patience));
        EXPECT_TRUE(Spoken().empty());
        const std::string log = DebugLog();
        for (const std::string& reason : c.logged)
            EXPECT_NE(log.find(reason), std::string::npos) << "no \"" << reason << "\" in\n" << log;
    }
}

} // namespace
