// Reading a PDF document, in-process on a complete emulated machine whose PDF library is a
// stand-in (PdfLibraryStandIn.cpp) that returns the result a case asks for: the messages, the
// wait window, the text file beside the program and what is spoken.
#include "ReaderTest.h"
#include "support/Files.h"
#include "support/ModalAnswerer.h"

#include "Wartendialog.h"
#include "base/CommandLine.h"
#include "vcl/ExtCtrls.h"

#include <QFile>
#include <QPointer>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class PdfSourceTest : public ReaderMachineTest {
protected:
    void SetUp() override
    {
        ReaderMachineTest::SetUp();
        Application->Title = "Tonwick";
        unsetenv("TW_PDF_STANDIN_RESULT");
        unsetenv("TW_PDF_STANDIN_TEXT");
    }

    // A machine without the PDF library; the named stand-in module, if any, in its place.
    void InstallWithLibrary(const char* standIn)
    {
        Install({"p2tdll", "agent"});
        if (standIn) {
            const fs::path system = fs::path(Root) / "windows/system";
            fs::create_directories(system);
            fs::copy_file(standIn, system / "P2TDLL.dll");
        }
        calls_ = Dir + "/calls.txt";
        setenv("TW_PDF_STANDIN_CALLS", calls_.c_str(), 1);
    }

    // The main form with the wait window shown, as the start-up makes them for "-pdf".
    TReaderForm& CreateForPdf(const std::string& pdf)
    {
        TReaderForm& form = CreateMainForm();
        ShowWaitWindow();
        form.PdfFileName = pdf;
        return form;
    }
    static void ShowWaitWindow()
    {
        frmWarten = new TfrmWarten(nullptr);
        frmWarten->Show();
    }

    // The road has ended: the end timer runs and the wait window is gone.
    void ExpectRoadEnded(TReaderForm& form)
    {
        EXPECT_TRUE(form.EndTimer->Enabled());
        form.EndTimer->SetEnabled(false);
        EXPECT_EQ(frmWarten, nullptr);
    }

    std::string calls_;
};

TEST_F(PdfSourceTest, ResultsOfTheConversion)
{
    struct Case {
        const char* name;
        int result;
        const char* text;    // what the library writes into the text file; null: no file
        std::string message; // "": no box
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"converted", 0, "Seite eins.\n\fSeite zwei.\n\f", "", {"Seite eins.\r\n\fSeite zwei.\r\n\f"}},
        {"converted, but no file", 0, nullptr, "", {}},
        {"cannot open", -1, nullptr, "Can't open input pdf file !", {}},
        {"file not found", -2, nullptr, "Die Datei wurde nicht gefunden!", {}},
        {"conversion failed", -3, "halb", "Beim konvertieren der PDF-Datei ist en Fehler aufgeteten!", {}},
        {"another result", 7, "Nicht lesen.", "", {}},
    };
    InstallWithLibrary(TONWICK_PDF_STANDIN);
    const std::string textFile = ProgramFolder() + "temp.txt";
    const std::string pdf = Dir + "/Dokument mit Blanks.pdf";
    TReaderForm& form = CreateMainForm();
    form.PdfFileName = pdf;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderWatchdog dog;
        ModalAnswerer boxes;
        bool waitWindowShown = false; // the wait window was on screen while the box was
        boxes.BeforeAnswer = [&](QWidget*) { waitWindowShown = frmWarten && frmWarten->isVisible(); };
        fs::remove(textFile);
        fs::remove(calls_);
        setenv("TW_PDF_STANDIN_RESULT", std::to_string(c.result).c_str(), 1);
        if (c.text)
            setenv("TW_PDF_STANDIN_TEXT", c.text, 1);
        else
            unsetenv("TW_PDF_STANDIN_TEXT");

        ShowWaitWindow();
        form.ReadPdfDocument();

        EXPECT_EQ(ReadFile(calls_), pdf + "|" + textFile + "\n");
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.Shown.empty());
        } else {
            ASSERT_EQ(boxes.Shown.size(), 1u);
            EXPECT_EQ(boxes.Shown[0].caption, "Tonwick");
            EXPECT_EQ(boxes.Shown[0].text, c.message);
            EXPECT_FALSE(waitWindowShown) << "the wait window is hidden before the message";
        }
        EXPECT_EQ(TakeSpoken(), c.spoken);
        // The text file stays beside the program.
        EXPECT_EQ(fs::exists(textFile), c.text != nullptr);
        ExpectRoadEnded(form);
    }
    fs::remove(textFile);
}

// An empty file name goes to the library as an empty text.
TEST_F(PdfSourceTest, EmptyFileNameIsPassedAsEmptyText)
{
    InstallWithLibrary(TONWICK_PDF_STANDIN);
    setenv("TW_PDF_STANDIN_RESULT", "-2", 1);
    ReaderWatchdog dog;
    ModalAnswerer boxes;
    TReaderForm& form = CreateForPdf("");
    form.ReadPdfDocument();
    EXPECT_EQ(ReadFile(calls_), "|" + ProgramFolder() + "temp.txt\n");
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].text, "Die Datei wurde nicht gefunden!");
    ExpectRoadEnded(form);
}

// A library without the export: its message, shown while the wait window is still on screen.
TEST_F(PdfSourceTest, MissingExportIsReportedWithTheWaitWindowShown)
{
    InstallWithLibrary(TONWICK_PDF_STANDIN_WITHOUT_EXPORT);
    ReaderWatchdog dog;
    ModalAnswerer boxes;
    bool waitWindowShown = false;
    boxes.BeforeAnswer = [&](QWidget*) { waitWindowShown = frmWarten && frmWarten->isVisible(); };
    TReaderForm& form = CreateForPdf(Dir + "/a.pdf");
    form.ReadPdfDocument();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].caption, "Tonwick");
    EXPECT_EQ(boxes.Shown[0].text, "Can't locate the method ParsePDF");
    EXPECT_TRUE(waitWindowShown);
    EXPECT_TRUE(TakeSpoken().empty());
    ExpectRoadEnded(form);
}

// No library on the machine: no message, nothing read, the wait window goes with the road's end.
TEST_F(PdfSourceTest, MissingLibraryEndsTheRoadSilently)
{
    InstallWithLibrary(nullptr);
    ReaderWatchdog dog;
    ModalAnswerer boxes;
    TReaderForm& form = CreateForPdf(Dir + "/a.pdf");
    QPointer<TfrmWarten> window = frmWarten;
    form.ReadPdfDocument();
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_TRUE(TakeSpoken().empty());
    EXPECT_FALSE(fs::exists(calls_));
    EXPECT_TRUE(window.isNull()) << "the wait window was not freed";
    ExpectRoadEnded(form);
}

} // namespace
