// The rich-edit control: ownership and parent, loading rich and plain text files, errors.
#include "support/Files.h"
#include "support/ScratchFolder.h"
#include "support/TestApplication.h"

#include "vcl/ComCtrls.h"
#include "vcl/FileStreams.h"

#include <QPointer>

#include <memory>

namespace {

class RichEditTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        // Each test gets a fresh form that serves as owner and parent of its controls.
        form_ = std::make_unique<TForm>(nullptr);
    }

    void TearDown() override
    {
        // The form, and any edits it still owns, are destroyed before ApplicationTest::TearDown
        // runs.
        form_.reset();
        ApplicationTest::TearDown();
    }

    // Writes the bytes into the scratch folder and returns the full path. The leading :: reaches
    // the free WriteFile helper, which this member hides.
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_ / name;
        ::WriteFile(path, bytes);
        return path;
    }

    // The control as the reading program makes it: on its main form, empty and invisible.
    TRichEdit* MakeEdit()
    {
        auto* edit = new TRichEdit(form_.get());
        edit->SetParent(form_.get());
        edit->SetVisible(false);
        edit->Lines->Clear();
        return edit;
    }

    // Declared before form_, so it is destroyed after it.
    ScratchFolder dir_;
    std::unique_ptr<TForm> form_;
};

TEST_F(RichEditTest, OwnedAndPlacedOnTheForm)
{
    form_->Show();
    // QPointer turns null when the object is destroyed, so the edit's end can be observed.
    QPointer<TRichEdit> edit = MakeEdit();
    EXPECT_EQ(edit->Owner(), form_.get());
    EXPECT_EQ(edit->Parent(), form_.get());
    ASSERT_EQ(form_->ComponentCount(), 1);
    EXPECT_EQ(form_->Components(0), edit.data());
    EXPECT_FALSE(edit->Visible());
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(edit->Text().empty());

    // Freed by the code that made it: it leaves its owner.
    delete edit.data();
    EXPECT_EQ(form_->ComponentCount(), 0);

    // Left alone: the form takes it with it.
    edit = MakeEdit();
    form_.reset();
    // Destroying the owning form deleted the edit as well, and the QPointer saw it go.
    EXPECT_TRUE(edit.isNull());
}

TEST_F(RichEditTest, VisibleOnceOnAShownParent)
{
    form_->Show();
    auto* edit = new TRichEdit(form_.get());
    EXPECT_TRUE(edit->Visible());
    // Visible is the control's own flag, while isVisible is whether Qt shows it. A new control is
    // flagged visible but has no parent to appear on.
    EXPECT_FALSE(edit->isVisible()); // no parent yet
    edit->SetParent(form_.get());
    EXPECT_TRUE(edit->isVisible());
    edit->SetVisible(false);
    EXPECT_FALSE(edit->isVisible());
}

TEST_F(RichEditTest, RichTextFileGivesItsCharacters)
{
    TRichEdit* edit = MakeEdit();
    const std::string file =
        WriteFile("brief.rtf", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 Sehr geehrte\\par "
                               "Gr\\'fc\\'dfe \\u8364\\'80\\par}");
    edit->Lines->LoadFromFile(file);
    edit->SetPlainText(true);
    // Every paragraph ends with CR LF, including the last one closed by \par.
    EXPECT_EQ(edit->Text(), "Sehr geehrte\r\nGrüße €\r\n");
    ASSERT_EQ(edit->Lines->Count(), 2);
    EXPECT_EQ(edit->Lines->Strings(1), "Grüße €");

    edit->Lines->Clear();
    EXPECT_EQ(edit->Text(), "");
    edit->Lines->Add("eins");
    edit->Lines->Add("zwei");
    // Add appends a paragraph, and Text gives each added line its own CR LF.
    EXPECT_EQ(edit->Text(), "eins\r\nzwei\r\n");
}

TEST_F(RichEditTest, PlainTextModeTakesRichTextAsItStands)
{
    TRichEdit* edit = MakeEdit();
    edit->SetPlainText(true);
    // Plain-text mode set before loading keeps the markup as literal characters.
    edit->Lines->LoadFromFile(WriteFile("roh.rtf", "{\\rtf1 a\\par b}"));
    EXPECT_EQ(edit->Text(), "{\\rtf1 a\\par b}");
}

struct PlainCase {
    const char* name;
    std::string bytes;
    std::string text;
};

// The code units as bytes, little or big end first.
std::string Utf16Bytes(std::u16string_view units, bool bigEndian)
{
    std::string bytes;
    for (char16_t unit : units) {
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The byte order marks that introduce UTF-16 text in each order.
const std::string Utf16LeMark = "\xFF\xFE", Utf16BeMark = "\xFE\xFF";

TEST_F(RichEditTest, PlainTextFiles)
{
    // Without a mark, bytes that are valid UTF-8 are read as UTF-8, and others as Windows-1252,
    // where \x80 is €. A leading UTF-8 mark is dropped and every line end becomes CR LF. After a
    // UTF-16 mark, an odd trailing byte or a lone surrogate becomes U+FFFD.
    const PlainCase cases[] = {
        {"UTF-8 as it is", "Größe: 5 €\tfertig", "Größe: 5 €\tfertig"},
        {"byte order mark dropped", "\xEF\xBB\xBFHallo", "Hallo"},
        {"Windows-1252",
         "Gr\xF6\xDF"
         "e \x80 \x84gut\x93",
         "Größe € „gut“"},
        {"line ends as CR LF", "a\nb\r\nc\rd\n\n", "a\r\nb\r\nc\r\nd\r\n\r\n"},
        {"not rich text because of a blank", " {\\rtf1 x}", " {\\rtf1 x}"},
        {"empty", "", ""},
        {"UTF-16 LE after its mark", Utf16LeMark + Utf16Bytes(u"Größe €\nZeile 😀", false),
         "Größe €\r\nZeile 😀"},
        {"UTF-16 BE after its mark", Utf16BeMark + Utf16Bytes(u"Größe €\nZeile 😀", true),
         "Größe €\r\nZeile 😀"},
        {"UTF-16 mark alone", Utf16LeMark, ""},
        {"UTF-16 with a byte left over", Utf16LeMark + Utf16Bytes(u"ab", false) + "c", "ab\uFFFD"},
        {"UTF-16 surrogate without its partner",
         Utf16BeMark + Utf16Bytes(u"a\xD800"
                                  u"b",
                                  true),
         "a\uFFFDb"},
        {"no mark: zero bytes stay as they are", std::string("H\0i", 3), std::string("H\0i", 3)},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRichEdit* edit = MakeEdit();
        edit->Lines->LoadFromFile(WriteFile("text.txt", c.bytes));
        edit->SetPlainText(true);
        EXPECT_EQ(edit->Text(), c.text);
        // Each case frees its control, so the next one starts with a new, empty edit.
        delete edit;
    }
}

TEST_F(RichEditTest, LinesAreTheParagraphs)
{
    TRichEdit* edit = MakeEdit();
    edit->Lines->LoadFromFile(WriteFile("zeilen.txt", "eins\n\nzwei\n"));
    // The text splits at its line ends into three paragraphs, the middle one empty. The final LF
    // adds no empty fourth.
    ASSERT_EQ(edit->Lines->Count(), 3);
    EXPECT_EQ(edit->Lines->Strings(0), "eins");
    EXPECT_EQ(edit->Lines->Strings(1), "");
    EXPECT_EQ(edit->Lines->Strings(2), "zwei");

    edit->Lines->Add("drei");
    EXPECT_EQ(edit->Text(), "eins\r\n\r\nzwei\r\ndrei\r\n");
}

TEST_F(RichEditTest, UnreadableFileRaisesNamingItAndKeepsTheText)
{
    TRichEdit* edit = MakeEdit();
    edit->Lines->LoadFromFile(WriteFile("alt.txt", "alter Text"));
    // Both a missing file and a folder must raise EFOpenError with the path in double quotes, and
    // leave the earlier text in place.
    const std::string missing = dir_ / "fehlt.rtf";
    const std::string folder = dir_.Path();
    for (const std::string& name : {missing, folder}) {
        SCOPED_TRACE(name);
        try {
            edit->Lines->LoadFromFile(name);
            ADD_FAILURE() << "no exception";
        } catch (const EFOpenError& e) {
            EXPECT_NE(e.Message.find("\"" + name + "\""), std::string::npos) << e.Message;
        }
        EXPECT_EQ(edit->Text(), "alter Text");
    }
}

} // namespace
