// The command line decides what a run reads; a missing file ends the run before anything starts.
#include "ReaderTest.h"
#include "configuration/AgentValues.h"

#include "Wartendialog.h"
#include "support/CaseName.h"
#include "support/Files.h"
#include "vcl/ExtCtrls.h"

#include <ostream>

namespace {

const char* const NoTextFile = "Leider wurde die Textdatei nicht gefunden.";
const char* const NoDocument = "Leider wurde das Dokument nicht gefunden.";
const char* const NoHtmlFile = "Leider wurde die HTML-Datei nicht gefunden.";

struct CommandLineCase {
    const char* name;
    const char* commandLine; // %FILE% an existing file whose name has blanks, %DIR% a folder,
                             // %MISSING% a file that does not exist
    ReadSource source;
    AnsiString TReaderForm::*argument; // the member argument 2 goes to, or null
    const char* expected;              // its expected value (placeholders as above)
    const char* message;               // the error box's text, or null for none
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

const CommandLineCase Cases[] = {
    {"NoArguments", "", rsForegroundBrowser, nullptr, nullptr, nullptr},
    {"UpperCaseSwitch", "-F \"%FILE%\"", rsForegroundBrowser, nullptr, nullptr, nullptr},
    {"AutomationLowerCase", "/automation", rsForegroundBrowser, nullptr, nullptr, nullptr},
    {"AutomationWithMinus", "-Automation", rsForegroundBrowser, nullptr, nullptr, nullptr},
    {"Automation", "/Automation", rsAutomation, nullptr, nullptr, nullptr},
    {"ForegroundBrowser", "-e", rsForegroundBrowser, nullptr, nullptr, nullptr},
    {"Clipboard", "-c egal", rsClipboard, nullptr, nullptr, nullptr},
    {"Text", "-d Test", rsCommandLineText, &TReaderForm::Buffer, "Test", nullptr},
    {"TextFirstWordOnly", "-d zwei Wörter", rsCommandLineText, &TReaderForm::Buffer, "zwei", nullptr},
    {"TextQuoted", "-d \"zwei Wörter\"", rsCommandLineText, &TReaderForm::Buffer, "zwei Wörter", nullptr},
    {"TextAlone", "-d", rsCommandLineText, &TReaderForm::Buffer, "", nullptr},
    {"WebAddress", "-wget https://www.example.com/a", rsWebPage, &TReaderForm::HtmlSource,
     "https://www.example.com/a", nullptr},
    {"WebAddressAlone", "-wget", rsWebPage, &TReaderForm::HtmlSource, "", nullptr},
    {"TextFileQuoted", "-f \"%FILE%\"", rsTextFile, &TReaderForm::TextFileName, "%FILE%", nullptr},
    {"TextFileWithoutQuotes", "-f %FILE%", rsTextFile, nullptr, nullptr, NoTextFile},
    {"TextFileAlone", "-f", rsTextFile, nullptr, nullptr, NoTextFile},
    {"TextFileIsFolder", "-f %DIR%", rsTextFile, nullptr, nullptr, NoTextFile},
    {"Document", "-doc \"%FILE%\"", rsWordDocument, &TReaderForm::DocFileName, "%FILE%", nullptr},
    {"DocumentMissing", "-doc %MISSING%", rsWordDocument, nullptr, nullptr, NoDocument},
    {"PdfMissing", "-pdf %MISSING%", rsPdfDocument, nullptr, nullptr, NoDocument},
    {"Html", "-html \"%FILE%\"", rsWebPage, &TReaderForm::HtmlSource, "%FILE%", nullptr},
    {"HtmlMissing", "-html %MISSING%", rsWebPage, nullptr, nullptr, NoHtmlFile},
};

class CommandLineTest : public ReaderRunTest, public ::testing::WithParamInterface<CommandLineCase> {
protected:
    std::string Expand(std::string text) const
    {
        const struct {
            std::string placeholder, path;
        } places[] = {
            {"%FILE%", Dir + "/Text mit Blank.txt"}, {"%DIR%", Dir}, {"%MISSING%", Dir + "/fehlt.txt"}};
        for (const auto& place : places)
            for (size_t at; (at = text.find(place.placeholder)) != std::string::npos;)
                text.replace(at, place.placeholder.size(), place.path);
        return text;
    }
};

TEST_P(CommandLineTest, ChoosesTheSourceAndChecksTheFile)
{
    const CommandLineCase& c = GetParam();
    WriteFile(Dir + "/Text mit Blank.txt", "Hallo");
    Arguments(Expand(c.commandLine));

    ReaderWatchdog watchdog;
    // The user reads the error box for longer than the Start timer's second.
    ModalAnswerer answerer({}, 1500);
    bool waitWindowShown = false; // the wait window was on screen while the box was
    answerer.BeforeAnswer = [&](QWidget*) { waitWindowShown = frmWarten && frmWarten->isVisible(); };
    TReaderForm form(Application);

    if (c.argument) {
        EXPECT_EQ(form.*c.argument, Expand(c.expected));
    }
    if (!c.message) {
        EXPECT_EQ(form.Source, c.source);
        EXPECT_TRUE(answerer.Shown.empty());
        EXPECT_TRUE(form.Start->Enabled());
        EXPECT_FALSE(form.Closing);
        EXPECT_FALSE(Application->Terminated());
        return;
    }
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Shown[0].caption, "Fehler");
    EXPECT_EQ(answerer.Shown[0].text, c.message);
    EXPECT_EQ(waitWindowShown, c.source == rsPdfDocument);
    // The run is over: the start timer can no longer start a reading, and none started while the
    // box was open (every reading road enables the end timer when it returns).
    EXPECT_FALSE(form.Start->Enabled());
    EXPECT_FALSE(form.EndTimer->Enabled()) << "a reading started while the box was open";
    EXPECT_TRUE(form.Closing);
    EXPECT_TRUE(Application->Terminated());
    delete frmWarten;
    frmWarten = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(Cases), CaseName());

struct ConfigurationCase {
    const char* name;
    bool keyExists;
    std::vector<StoredValue> values;
    bool noAgent, isEnglish;
};

void PrintTo(const ConfigurationCase& c, std::ostream* os) { *os << c.name; }

class ConfigurationTest : public ReaderRunTest, public ::testing::WithParamInterface<ConfigurationCase> {};

TEST_P(ConfigurationTest, ConstructorReadsNoAgentAndIsEnglish)
{
    const ConfigurationCase& c = GetParam();
    if (c.keyExists)
        Configure(c.values);
    TReaderForm form(Application);
    EXPECT_EQ(form.NoAgent, c.noAgent);
    EXPECT_EQ(form.IsEnglish, c.isEnglish);
}

const ConfigurationCase ConfigurationCases[] = {
    {"KeyMissing", false, {}, false, false},
    {"ValuesMissing", true, {}, true, false},
    {"Stored", true, {{AgentValues::NoAgent.Name, 0}, {AgentValues::IsEnglish.Name, 2}}, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConfigurationTest, ::testing::ValuesIn(ConfigurationCases), CaseName());

} // namespace
