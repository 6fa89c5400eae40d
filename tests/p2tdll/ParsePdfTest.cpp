// ParsePDF of the PDF library, loaded by name on a machine made by tonwick-setup: documents made
// at test time, converted or refused with the matching result, the text file written whole or not
// at all.
#include "EncryptedPdf.h"
#include "PdfWriter.h"

#include "support/Files.h"
#include "support/ScratchFolder.h"
#include "support/TestMachine.h"

#include "base/Library.h"
#include "p2tdll/ParsePdf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The pages of a converted text, each page's lines without the empty ones.
std::vector<std::vector<std::string>> PagesOf(const std::string& text)
{
    // Starts with one open page. Each form feed closes it and opens the next, so text ending in a
    // form feed leaves an empty last page. Example: "a\n\nb\fc\f" gives {{"a","b"},{"c"},{}}.
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (char c : text) {
        if (c == '\f' || c == '\n') {
            if (!line.empty())
                pages.back().push_back(line);
            line.clear();
            if (c == '\f')
                pages.emplace_back();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        pages.back().push_back(line);
    return pages;
}

std::vector<std::string> Lines(const char* prefix, int count)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(std::string(prefix) + " " + std::to_string(i) + " der Spalte, mit etwas mehr Text");
    return lines;
}

// Each test gets a fresh machine with the library installed, the library loaded by its bare name
// as the programs load it, and an empty work folder inside a scratch folder.
class ParsePdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.Install());
        module_ = LoadLibraryA("P2TDLL.dll");
        ASSERT_NE(module_, nullptr) << "the library is not found on a machine set up with it";
        parse_ = GetProcAddressAs<ParsePdfProc>(module_, "ParsePDF");
        ASSERT_NE(parse_, nullptr);
        fs::create_directory(work_);
    }
    void TearDown() override
    {
        // SetUp may stop at a failed assertion before loading, so the module is freed only if it
        // was loaded.
        if (module_)
            FreeLibrary(module_);
    }

    // Members are initialised in this order, so scratch_ exists before work_ takes its path from
    // it; reordering them would break work_.
    TestMachine machine_;
    ScratchFolder scratch_;
    const std::string work_ = scratch_ / "work";
    HMODULE module_ = nullptr;
    ParsePdfProc parse_ = nullptr;
};

TEST_F(ParsePdfTest, DocumentsBecomeTheirTextPageByPageInReadingOrder)
{
    struct Case {
        const char* name;
        std::vector<PdfPage> pages;
        std::vector<std::vector<std::string>> expected; // lines per page; a form feed ends each
    };
    const std::vector<std::string> left = Lines("Links Zeile", 12), right = Lines("Rechts Zeile", 12);
    std::vector<std::string> columns = left;
    columns.insert(columns.end(), right.begin(), right.end());
    // Enough pages for the conversion to share them out between threads.
    std::vector<PdfPage> many;
    std::vector<std::vector<std::string>> manyTexts;
    // Sixty pages of two lines, each naming its page number, show that page order survives when
    // the work is divided.
    for (int i = 1; i <= 60; ++i) {
        manyTexts.push_back({"Seite " + std::to_string(i), "Ende der Seite " + std::to_string(i)});
        many.push_back(ColumnPage(manyTexts.back()));
    }
    const Case cases[] = {
        {"a letter",
         {ColumnPage(
             {"Sehr geehrte Damen und Herren,", "anbei die Unterlagen.", "Mit freundlichen Gruessen"})},
         {{"Sehr geehrte Damen und Herren,", "anbei die Unterlagen.", "Mit freundlichen Gruessen"}}},
        {"pages in order, an empty page keeps its place",
         {ColumnPage({"Seite eins"}), ColumnPage({}), ColumnPage({"Seite drei"}), ColumnPage({"Seite vier"})},
         {{"Seite eins"}, {}, {"Seite drei"}, {"Seite vier"}}},
        {"many pages in order", many, manyTexts},
        {"umlauts as UTF-8",
         {ColumnPage({"Grüße aus Köln: Äpfel, Öl, Übermaß", "äöü ÄÖÜ ß"})},
         {{"Grüße aus Köln: Äpfel, Öl, Übermaß", "äöü ÄÖÜ ß"}}},
        {"two columns, one after the other", {TwoColumnPage(left, right)}, {columns}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = work_ + "/in.pdf", txt = work_ + "/temp.txt";
        WriteFile(pdf, WritePdf(c.pages));
        ASSERT_EQ(parse_(pdf.c_str(), txt.c_str()), ppConverted);
        std::string text = ReadFile(txt);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\f') << "each page ends with a form feed";
        std::vector<std::vector<std::string>> pages = PagesOf(text);
        // The text ends with a form feed, so PagesOf yields an empty last page, which is checked
        // and dropped before comparing.
        EXPECT_TRUE(pages.back().empty());
        pages.pop_back();
        EXPECT_EQ(pages, c.expected);
    }
}

TEST_F(ParsePdfTest, FailuresGiveTheirResultAndWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& pdf)> prepare; // writes the input, if any
        std::string pdf, txt;                                // "" for the defaults in Work
        int32_t expected;
    };
    const std::string letter =
        WritePdf({ColumnPage({"Sehr geehrte Damen und Herren,", "anbei die Unterlagen."})});
    auto none = [](const std::string&) {};
    // write(data) makes a prepare step that writes those bytes as the document. none writes
    // nothing, so the document stays missing.
    auto write = [](std::string data) { return [data](const std::string& pdf) { WriteFile(pdf, data); }; };
    // The truncated cases keep 60 percent of the letter, or all but its last 40 bytes, so the end
    // of the trailer is missing. /proc accepts no new files, so the output there cannot be
    // created.
    const Case cases[] = {
        {"not a PDF document", write("Dies ist nur ein Text.\n"), "", "", ppCannotOpen},
        {"an empty file", write(""), "", "", ppCannotOpen},
        {"truncated", write(letter.substr(0, letter.size() * 6 / 10)), "", "", ppCannotOpen},
        {"only the end missing", write(letter.substr(0, letter.size() - 40)), "", "", ppCannotOpen},
        {"encrypted with a password",
         [&](const std::string& pdf) { WriteEncryptedPdf(pdf, letter, scratch_); }, "", "", ppCannotOpen},
        {"a folder", [](const std::string& pdf) { fs::create_directory(pdf); }, "", "", ppCannotOpen},
        {"missing", none, "", "", ppFileNotFound},
        {"in a missing folder", none, work_ + "/fehlt/in.pdf", "", ppFileNotFound},
        {"no name", none, "-", "", ppFileNotFound},
        {"output folder missing", write(letter), "", work_ + "/fehlt/temp.txt", ppConversionFailed},
        {"output folder not writable", write(letter), "", "/proc/tw-p2tdll-temp.txt", ppConversionFailed},
        {"output is a folder", write(letter), "", work_, ppConversionFailed},
        {"output without a file name", write(letter), "", work_ + "/", ppConversionFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The work folder is emptied and made again for each case, because an earlier case may
        // have left a folder named in.pdf.
        fs::remove_all(work_);
        fs::create_directory(work_);
        // "-" stands for an empty document name, since "" already means the default.
        std::string pdf = c.pdf.empty() ? work_ + "/in.pdf" : c.pdf == "-" ? std::string() : c.pdf;
        std::string txt = c.txt.empty() ? work_ + "/temp.txt" : c.txt;
        c.prepare(pdf);
        // Taken after prepare, so the input itself does not count as a leftover.
        std::vector<std::string> before = FolderEntries(work_);
        EXPECT_EQ(parse_(pdf.c_str(), txt.c_str()), c.expected);
        EXPECT_EQ(FolderEntries(work_), before) << "no text file and no temporary file stay";
    }
    // A null document name is refused like an empty one. The /proc path is checked once after the
    // loop to make sure no file appeared there.
    EXPECT_EQ(parse_(nullptr, (work_ + "/temp.txt").c_str()), ppFileNotFound);
    EXPECT_FALSE(fs::exists("/proc/tw-p2tdll-temp.txt"));
}

// A FIFO named as the document is no document: refused at once, not waited on for a writer.
TEST_F(ParsePdfTest, AFifoAsTheDocumentIsRefusedWithoutWaiting)
{
    const std::string pdf = work_ + "/in.pdf", txt = work_ + "/temp.txt";
    ASSERT_EQ(mkfifo(pdf.c_str(), 0600), 0);
    // The promise is shared with the detached thread, so it stays alive even if the test returns
    // while the conversion is still blocked.
    auto result = std::make_shared<std::promise<int32_t>>();
    auto converted = result->get_future();
    // The call runs on a thread of its own so that a blocking open of the FIFO cannot hang the
    // test itself.
    std::thread([result, parse = parse_, pdf, txt] {
        result->set_value(parse(pdf.c_str(), txt.c_str()));
    }).detach();
    // Watchdog: a conversion that waits for a writer of the FIFO gets one that writes nothing.
    const bool returned = converted.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!returned) {
        // A non-blocking open for writing succeeds only while a reader waits. Opening and closing
        // it gives that reader end of file, so the conversion can return.
        int writer = open(pdf.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
    }
    // Twenty more seconds are allowed after the watchdog. A result that comes only then still
    // fails through returned.
    ASSERT_EQ(converted.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(returned) << "the conversion waited for a writer of the FIFO";
    EXPECT_EQ(converted.get(), ppCannotOpen);
    EXPECT_EQ(FolderEntries(work_), std::vector<std::string>{"in.pdf"});
}

TEST_F(ParsePdfTest, ALinkAtTheOutputIsReplacedAndItsTargetLeftAlone)
{
    // victim lies in the scratch folder outside work_, and the output name is made a symbolic link
    // to it.
    const std::string pdf = work_ + "/in.pdf", txt = work_ + "/temp.txt", victim = scratch_ / "fremd.txt";
    WriteFile(pdf, WritePdf({ColumnPage({"Neuer Text"})}));
    WriteFile(victim, "unberührt");
    fs::create_symlink(victim, txt);
    ASSERT_EQ(parse_(pdf.c_str(), txt.c_str()), ppConverted);
    EXPECT_EQ(ReadFile(victim), "unberührt");
    // The link itself was replaced by a regular file rather than written through.
    EXPECT_FALSE(fs::is_symlink(txt));
    EXPECT_EQ(PagesOf(ReadFile(txt)).front(), std::vector<std::string>{"Neuer Text"});
}

TEST_F(ParsePdfTest, AnEarlierTextIsReplacedWholeOrKept)
{
    const std::string pdf = work_ + "/in.pdf", bad = work_ + "/kaputt.pdf", txt = work_ + "/temp.txt";
    WriteFile(txt, "alter Text");
    WriteFile(bad, "kein PDF");
    EXPECT_EQ(parse_(bad.c_str(), txt.c_str()), ppCannotOpen);
    EXPECT_EQ(ReadFile(txt), "alter Text");

    std::vector<PdfPage> pages;
    // Twenty pages of forty long lines give text far larger than the 4096-byte limit set below.
    for (int i = 0; i < 20; ++i)
        pages.push_back(ColumnPage(Lines(("Seite " + std::to_string(i + 1) + ", Zeile").c_str(), 40)));
    WriteFile(pdf, WritePdf(pages));
    // Files may grow to a few kilobytes only: writing the text fails part of the way through.
    std::signal(SIGXFSZ, SIG_IGN);
    // The soft limit of 4096 bytes makes writes past that size fail. SIGXFSZ is ignored so the
    // process gets an error instead of being killed.
    rlimit limit{4096, RLIM_INFINITY}, unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    int32_t result = parse_(pdf.c_str(), txt.c_str());
    // The limit is lifted at once so that reading the files back, and the rest of the test
    // program, are not cut short.
    setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_EQ(result, ppConversionFailed);
    EXPECT_EQ(ReadFile(txt), "alter Text");
    EXPECT_EQ(FolderEntries(work_), (std::vector<std::string>{"in.pdf", "kaputt.pdf", "temp.txt"}));

    ASSERT_EQ(parse_(pdf.c_str(), txt.c_str()), ppConverted);
    std::vector<std::vector<std::string>> text = PagesOf(ReadFile(txt));
    // Twenty pages, plus the empty remainder after the last form feed.
    ASSERT_EQ(text.size(), 21u);
    EXPECT_EQ(text[19].front(), "Seite 20, Zeile 1 der Spalte, mit etwas mehr Text");
    EXPECT_EQ(FolderEntries(work_), (std::vector<std::string>{"in.pdf", "kaputt.pdf", "temp.txt"}));
}

TEST_F(ParsePdfTest, WindowsPathsAreAccepted)
{
    WriteFile(work_ + "/in.pdf", WritePdf({ColumnPage({"Hallo"})}));
    // Backslashes as separators. The text file is read back under the same name with forward
    // slashes.
    std::string pdf = work_ + "\\in.pdf", txt = work_ + "\\temp.txt";
    ASSERT_EQ(parse_(pdf.c_str(), txt.c_str()), ppConverted);
    EXPECT_EQ(PagesOf(ReadFile(work_ + "/temp.txt")).front(), std::vector<std::string>{"Hallo"});
}

} // namespace
