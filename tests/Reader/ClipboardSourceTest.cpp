// Reading the clipboard, in-process on a complete emulated machine: what the speech engine
// receives for each kind of clipboard content.
#include "ReaderTest.h"
#include "support/ModalAnswerer.h"

#include "vcl/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

// Spoken instead of any text when the clipboard offers text but that text is empty, German unless
// IsEnglish is set.
const std::string German = "Die Zwischenablage sollte vorgelesen werden, ich habe aber leider keinen Text in "
                           "der Zwischenablage gefunden.";
const std::string English = "Ooops, there are no Text in the Clipboard";

enum class Holds { Nothing, Picture, Text };

// text is used only for Holds::Text; Nothing clears the clipboard so that it offers no format at
// all.
void PutOnClipboard(Holds holds, const std::string& text = "")
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (holds) {
    case Holds::Nothing: clipboard->clear(); break;
    case Holds::Picture: {
        // An image alone offers no CF_TEXT, which the table expects for the picture rows.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        clipboard->setImage(picture);
        break;
    }
    case Holds::Text: clipboard->setText(QString::fromStdString(text)); break;
    }
}

class ClipboardSourceTest : public ReaderMachineTest {
protected:
    void SetUp() override
    {
        ReaderMachineTest::SetUp();
        Install({"agent"});
    }
};

TEST_F(ClipboardSourceTest, TextIsReadAndEmptyTextGivesTheMessageInTheConfiguredLanguage)
{
    struct Case {
        const char* name;
        Holds holds;
        std::string text;
        bool english;
        bool offersText;                 // CF_TEXT
        std::vector<std::string> spoken; // nothing: Buffer keeps its value
    };
    const Case cases[] = {
        {"empty clipboard", Holds::Nothing, "", false, false, {}},
        {"a picture alone", Holds::Picture, "", false, false, {}},
        {"a picture alone, English", Holds::Picture, "", true, false, {}},
        {"empty text", Holds::Text, "", false, true, {German}},
        {"empty text, English", Holds::Text, "", true, true, {English}},
        {"text", Holds::Text, "Guten Morgen.", false, true, {"Guten Morgen."}},
        {"text with umlauts, English",
         Holds::Text,
         "Grüße aus Köln – 5 €",
         true,
         true,
         {"Grüße aus Köln – 5 €"}},
        {"text up to its zero character",
         Holds::Text,
         std::string("Bis hier\0weiter", 15),
         false,
         true,
         {"Bis hier"}},
    };
    TReaderForm& form = CreateMainForm();
    // Any box would be answered with "Ok" after 50 ms; the check at the end proves none appeared,
    // so the empty-text message is spoken, not shown.
    ModalAnswerer answerer("Ok", 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderWatchdog dog;
        PutOnClipboard(c.holds, c.text);
        // These two checks confirm the clipboard's state before reading, so a wrong result points
        // at ReadClipboard and not at the setup.
        EXPECT_EQ(Clipboard()->HasFormat(CF_TEXT), c.offersText);
        EXPECT_EQ(CountClipboardFormats() > 0, c.holds != Holds::Nothing);
        form.IsEnglish = c.english;
        form.Buffer = "vorher";
        form.ReadClipboard();
        EXPECT_EQ(TakeSpoken(), c.spoken);
        // A spoken reading empties Buffer; when nothing was read, it keeps "vorher".
        EXPECT_EQ(form.Buffer, c.spoken.empty() ? "vorher" : "");
    }
    EXPECT_TRUE(answerer.Shown.empty());
}

// A reading started from a pump inside the running one returns at once; once the first has ended,
// the next call reads again.
TEST_F(ClipboardSourceTest, ACallDuringTheReadingReturnsAtOnce)
{
    TReaderForm& form = CreateMainForm();
    ReaderWatchdog dog;
    PutOnClipboard(Holds::Text, "Erster Text.");
    bool nested = false;
    std::string bufferAfterNested;
    // The zero-delay timer fires only when the reading pumps messages, so its ReadClipboard call
    // runs inside the first reading.
    QTimer::singleShot(0, [&] {
        PutOnClipboard(Holds::Text, "Zweiter Text.");
        form.ReadClipboard();
        nested = true;
        bufferAfterNested = form.Buffer;
    });
    form.ReadClipboard();
    // Fails if the reading never pumped messages, since then the nested call was never tried.
    ASSERT_TRUE(nested) << "nothing ran during the reading";
    EXPECT_NE(bufferAfterNested, "Zweiter Text.");
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Erster Text."});

    // The clipboard still holds the second text, so this call, made after the first reading ended,
    // reads it.
    form.ReadClipboard();
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Zweiter Text."});
}

} // namespace
