// Reading text and rich-text files, in-process on a complete emulated machine: what the speech
// engine receives, and what happens to files that are gone or cannot be read.
#include "ReaderTest.h"
#include "support/ModalAnswerer.h"

#include "vcl/ComCtrls.h"
#include "vcl/FileStreams.h"

#include <QApplication>
#include <QFile>

namespace {

// The rich-edit controls the form owns.
int RichEdits(const TReaderForm& form)
{
    int count = 0;
    for (int i = 0; i < form.ComponentCount(); ++i)
        count += dynamic_cast<TRichEdit*>(form.Components(i)) != nullptr;
    return count;
}

class TextFileSourceTest : public ReaderMachineTest {
protected:
    void SetUp() override
    {
        ReaderMachineTest::SetUp();
        Install({"agent"});
    }

    std::string WriteTextFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = Dir + "/" + name;
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
};

TEST_F(TextFileSourceTest, FilesAreReadAsTheirPlainCharacters)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"rich text without its formatting codes",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 "
         "Gr\\'fc\\'dfe aus {\\b\\cf1 K\\'f6ln}.\\par Zweite Zeile.\\par}",
         {"Grüße aus Köln.\r\nZweite Zeile.\r\n"}},
        {"plain text unchanged",
         "Kein {\\rtf1} am Anfang, \\b bleibt.\r\nZweite Zeile.",
         {"Kein {\\rtf1} am Anfang, \\b bleibt.\r\nZweite Zeile."}},
        {"UTF-8", "Grüße aus Köln – 5 €.", {"Grüße aus Köln – 5 €."}},
        {"Windows-1252 keeps its umlauts",
         "Gr\xfc\xdf"
         "e aus K\xf6ln \x96 5 \x80.",
         {"Grüße aus Köln – 5 €."}},
        {"an empty file says nothing", "", {}},
        // What a Windows editor saves as "Unicode" and "Unicode big endian".
        {"UTF-16 LE with its byte order mark",
         std::string("\xFF\xFEG\0r\0\xFC\0\xDF\0"
                     "e\0 \0\xAC\x20",
                     16),
         {"Grüße €"}},
        {"UTF-16 BE with its byte order mark",
         std::string("\xFE\xFF\0G\0r\0\xFC\0\xDF\0"
                     "e\0 \x20\xAC",
                     16),
         {"Grüße €"}},
    };
    TReaderForm& form = CreateMainForm();
    ModalAnswerer answerer("Ok", 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderWatchdog dog;
        form.ReadTextFile(WriteTextFile("text.txt", c.bytes));
        EXPECT_EQ(TakeSpoken(), c.spoken);
        EXPECT_EQ(RichEdits(form), 0) << "the rich-edit control is still there";
    }
    EXPECT_TRUE(answerer.Shown.empty());
}

// A file gone since the start (or a folder): silence, no message, the buffer as it was.
TEST_F(TextFileSourceTest, NoFileMeansSilence)
{
    TReaderForm& form = CreateMainForm();
    ModalAnswerer answerer("Ok", 50);
    const std::string gone = WriteTextFile("weg.txt", "Dieser Text wird nicht gelesen.");
    QFile::remove(QString::fromStdString(gone));
    for (const std::string& name : {gone, Dir, std::string()}) {
        SCOPED_TRACE(name);
        form.Buffer = "vorher";
        form.ReadTextFile(name);
        EXPECT_EQ(form.Buffer, "vorher");
        EXPECT_TRUE(TakeSpoken().empty());
    }
    EXPECT_TRUE(answerer.Shown.empty());
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
}

// A file that exists but cannot be read: the error goes to the caller, the control is gone.
TEST_F(TextFileSourceTest, AReadErrorPassesToTheCaller)
{
    TReaderForm& form = CreateMainForm();
    form.Buffer = "vorher";
    // A regular file by its type whose reading fails (nothing is mapped at its offset 0).
    EXPECT_THROW(form.ReadTextFile("/proc/self/mem"), EFOpenError);
    EXPECT_EQ(RichEdits(form), 0);
    EXPECT_EQ(form.Buffer, "vorher");
    EXPECT_TRUE(TakeSpoken().empty());
}

TEST_F(TextFileSourceTest, ACallDuringTheReadingReturnsAtOnce)
{
    TReaderForm& form = CreateMainForm();
    ReaderWatchdog dog;
    const std::string first = WriteTextFile("erste.txt", "Erste Datei.");
    const std::string second = WriteTextFile("zweite.txt", "Zweite Datei.");
    bool nested = false;
    QTimer::singleShot(0, [&] {
        form.ReadTextFile(second);
        nested = true;
    });
    form.ReadTextFile(first);
    ASSERT_TRUE(nested) << "nothing ran during the reading";
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Erste Datei."});

    form.ReadTextFile(second);
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Zweite Datei."});
}

} // namespace
