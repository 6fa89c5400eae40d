// The real reading program's clipboard, text-file and PDF roads on a fresh emulated machine with
// speech capture: what it speaks, what it shows, and that it ends by itself.
#include "E2eSupport.h"
#include "PdfWriter.h"
#include "support/Programs.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Patience = 90000; // ms; only a broken program takes that long

const std::string German = "Die Zwischenablage sollte vorgelesen werden, ich habe aber leider keinen Text in "
                           "der Zwischenablage gefunden.";

class ReaderSources : public ReaderProgramTest {
protected:
    void TearDown() override
    {
        if (owner_.state() != QProcess::NotRunning) {
            owner_.closeWriteChannel();
            WaitForExit(owner_, 10000);
        }
        ReaderProgramTest::TearDown();
    }

    // A program of the test owns the clipboard until the test ends.
    void OwnClipboard(const QStringList& arguments)
    {
        owner_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        owner_.start(TONWICK_CLIPBOARD_OWNER, arguments);
        ASSERT_TRUE(owner_.waitForStarted(10000));
        ASSERT_EQ(NextLine(owner_, 30000), "ready") << "the clipboard owner did not get ready";
    }

    // A fresh machine in place of the fixture's, set up without the named component.
    void SetUpMachineWithout(const std::string& component)
    {
        std::filesystem::remove_all(Root);
        ASSERT_TRUE(Install({component, "agent"}));
    }

    QProcess owner_;
};

TEST_F(ReaderSources, ClipboardTextIsRead)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"text", "Grüße aus der Zwischenablage.", {"Grüße aus der Zwischenablage."}},
        {"empty text", "", {German}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeSpoken();
        OwnClipboard({"--text", QString::fromStdString(c.text)});
        RunReader({"-c"}, Patience);
        EXPECT_EQ(Spoken(), c.spoken);
        owner_.closeWriteChannel();
        ASSERT_EQ(WaitForExit(owner_, 10000), 0);
    }
}

TEST_F(ReaderSources, ClipboardWithoutTextSaysNothing)
{
    // Nobody owns the clipboard of a fresh desktop.
    RunReader({"-c"}, Patience);
    EXPECT_TRUE(Spoken().empty()) << "an empty clipboard";

    OwnClipboard({"--picture"});
    RunReader({"-c"}, Patience);
    EXPECT_TRUE(Spoken().empty()) << "a clipboard with only a picture";
}

TEST_F(ReaderSources, TextFilesAreRead)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"rich text",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Ein {\\b fetter} und ein "
         "{\\i schr\\'e4ger} Satz.\\par}",
         {"Ein fetter und ein schräger Satz.\r\n"}},
        {"UTF-8", "Über Öl und Äpfel – 3 €.", {"Über Öl und Äpfel – 3 €."}},
        {"Windows-1252",
         "\xdc"
         "ber \xd6l und \xc4pfel \x96 3 \x80.",
         {"Über Öl und Äpfel – 3 €."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeSpoken();
        RunReader({"-f", QString::fromStdString(WriteScratchFile("Datei mit Blanks.txt", c.bytes))},
                  Patience);
        EXPECT_EQ(Spoken(), c.spoken);
    }
}

TEST_F(ReaderSources, PdfDocumentOfSeveralPagesIsRead)
{
    const QString pdf = QString::fromStdString(WriteScratchFile(
        "Dokument.pdf", WritePdf({ColumnPage({"Erste Seite, erste Zeile.", "Erste Seite, zweite Zeile."}),
                                  ColumnPage({"Zweite Seite."}),
                                  ColumnPage({"Dritte Seite mit Umlauten: \xc3\xa4\xc3\xb6\xc3\xbc."})})));
    const QString textFile = QString::fromStdString(BinDir()) + "/temp.txt";
    QFile::remove(textFile);
    RunReader({"-pdf", pdf}, Patience);
    // The library's text as plain text: each page's lines, an empty line and a form feed.
    const std::string text = "Erste Seite, erste Zeile.\r\nErste Seite, zweite Zeile.\r\n\r\n\f"
                             "Zweite Seite.\r\n\r\n\f"
                             "Dritte Seite mit Umlauten: äöü.\r\n\r\n\f";
    EXPECT_EQ(Spoken(), std::vector<std::string>{text});
    // The converted text stays beside the program.
    QFile converted(textFile);
    EXPECT_TRUE(converted.open(QIODevice::ReadOnly));
    EXPECT_EQ(converted.readAll().toStdString(),
              QString::fromStdString(text).replace("\r\n", "\n").toStdString());
}

// A file that is not a PDF document: the wait window goes, the library's message is shown, nothing
// is read.
TEST_F(ReaderSources, NotAPdfIsReported)
{
    StartReader(
        {"-pdf", QString::fromStdString(WriteScratchFile("kein.pdf", "Das ist kein PDF-Dokument.\n"))});
    ASSERT_TRUE(WaitUntil([&] { return !FindWindow("Tonwick").empty(); }, Patience, {}, 100))
        << "no message box appeared";
    EXPECT_EQ(FindWindow("PDF-Datei konvertieren"), "") << "the wait window is still on screen";
    ASSERT_EQ(AnswerUntilEnd("Tonwick", Patience), 0) << "the program did not end after the box";
    EXPECT_TRUE(Spoken().empty());
}

// A machine without the PDF library: the wait window is on screen until the road ends, no
// message, nothing read.
TEST_F(ReaderSources, PdfWithoutTheLibraryEndsSilently)
{
    SetUpMachineWithout("p2tdll");
    StartReader({"-pdf", QString::fromStdString(
                             WriteScratchFile("Dokument.pdf", WritePdf({ColumnPage({"Nicht zu lesen."})})))});
    EXPECT_TRUE(WaitUntil([&] { return !FindWindow("PDF-Datei konvertieren").empty(); }, Patience))
        << "the wait window did not appear";
    bool boxShown = false;
    EXPECT_TRUE(WaitUntil(
        [&] {
            boxShown = boxShown || !FindWindow("Tonwick").empty();
            return FindWindow("PDF-Datei konvertieren").empty();
        },
        Patience))
        << "the wait window did not go";
    EXPECT_NE(reader_.state(), QProcess::NotRunning) << "the run ends after its end pause";
    ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the reader did not end by itself";
    EXPECT_FALSE(boxShown);
    EXPECT_TRUE(Spoken().empty());
}

} // namespace
