// Rich text to plain text: the control words, the destinations without text, code pages and
// Unicode, the fixtures written by LibreOffice, and damaged input.
#include "vcl/RtfText.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>

namespace {

// One row of the table: a label that also names the test, the input, and the text RtfToText must
// give.
struct RtfCase {
    const char* name;
    std::string rtf;
    std::string text;
};

const RtfCase kCases[] = {
    // Text, line ends, delimiters.
    {"paragraphs", R"({\rtf1 Eins\par Zwei\par})", "Eins\r\nZwei\r\n"},
    {"line and tab", R"({\rtf1 a\line b\tab c})", "a\r\nb\tc"},
    {"page and section", R"({\rtf1 a\page b\sect c})", "a\r\nb\r\nc"},
    {"backslash before a line break is a paragraph", "{\\rtf1 a\\\nb\\\r\nc}", "a\r\nb\r\nc"},
    {"raw line breaks are no text", "{\\rtf1 ei\r\nn\nes}", "eines"},
    {"raw tab is a tab", "{\\rtf1 a\tb}", "a\tb"},
    {"one space delimits a word", R"({\rtf1\b fett\b0  normal})", "fett normal"},
    {"parameter ends a word", R"({\rtf1\fs24x\li-200y})", "xy"},
    {"nested formatting groups", R"({\rtf1 {\b fett {\i kursiv}} normal})", "fett kursiv normal"},
    {"unknown words pass", R"({\rtf1\foo123 x\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop y})", "xy"},
    {"escaped characters", R"({\rtf1 \{ \} \\ a\~b c\-d e\_f})", "{ } \\ a\u00A0b cd e\u2011f"},
    {"named characters", R"({\rtf1\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
     "\u2014\u2013\u2022\u2018\u2019\u201C\u201D"},

    // Code pages.
    {"default code page is 1252", R"({\rtf1 B\'e4r \'80 \'9f\'DF})", "Bär € Ÿß"},
    {"ansicpg 1252", R"({\rtf1\ansi\ansicpg1252 Gr\'f6\'dfe})", "Größe"},
    {"raw 8-bit bytes in the code page", "{\\rtf1\\ansi B\xE4r}", "Bär"},
    {"ansicpg 65001 joins the bytes", R"({\rtf1\ansicpg65001 Gr\'c3\'b6\'c3\'9fe \'e2\'82\'ac})", "Größe €"},
    {"65001 byte that is no UTF-8", R"({\rtf1\ansicpg65001 \'c3x\'ff})", "Ãxÿ"},
    {"ansicpg 850", R"({\rtf1\ansi\ansicpg850 \'84\'94\'81\'e1\'9b})", "äöüßø"},
    {"pc is 437", R"({\rtf1\pc \'84\'e1\'9b})", "äß¢"},
    {"pca is 850", R"({\rtf1\pca \'9b})", "ø"},
    {"unknown code page reads as 1252", R"({\rtf1\ansicpg1253 \'e4})", "ä"},
    {"control characters in hex give nothing", R"({\rtf1 a\'00\'0d\'09b})", "a\tb"},
    {"incomplete hex", R"({\rtf1 a\'e b\'})", "ae b"},

    // Unicode and its fallback.
    {"unicode with fallback", R"({\rtf1\uc1 \u8364? Euro})", "€ Euro"},
    {"fallback in hex", R"({\rtf1 \u8364\'80 \u228\'e4})", "€ ä"},
    {"two fallback characters", R"({\rtf1\uc2\u8364??x})", "€x"},
    {"no fallback", R"({\rtf1\uc0\u228x})", "äx"},
    {"negative values above 32767", R"({\rtf1 \u-3913?})", "\uF0B7"},
    {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?!})", "\U0001F600!"},
    {"unpaired surrogate", R"({\rtf1 \u55357?x})", "\uFFFDx"},
    {"uc belongs to its group", R"({\rtf1 {\uc2 \u228??}\u246?})", "äö"},
    {"a brace ends the fallback", R"({\rtf1 \u228{x}})", "äx"},
    {"a control word is one fallback character", R"({\rtf1\uc1 \u228\par x})", "äx"},
    {"value out of range skips its fallback", R"({\rtf1 \u99999999999999999999?x\u70000?y})", "xy"},

    // Destinations without document text.
    {"tables of the header",
     R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}{\stylesheet{\s0 Normal;}}Text})", "Text"},
    {"document properties", R"({\rtf1{\info{\title Titel}{\author Autor}}Text})", "Text"},
    {"ignorable destinations", R"({\rtf1{\*\generator Writer;}{\*\unbekannt {x}y}Text})", "Text"},
    {"picture", R"({\rtf1 a{\pict\wmetafile8\picw10 0100090000}b})", "ab"},
    {"header, footer, footnote, annotation",
     R"({\rtf1{\header Kopf}{\footerl Fuss}Wort{\super\chftn}{\footnote\chftn Notiz}{\annotation A}.})",
     "Wort."},
    {"field gives its result",
     R"({\rtf1 Siehe {\field{\*\fldinst HYPERLINK "https://x"}{\fldrslt{\ul Seite}}}.})", "Siehe Seite."},
    {"field instruction without star", R"({\rtf1{\field{\fldinst PAGE}{\fldrslt 3}}})", "3"},
    {"object gives its result",
     R"({\rtf1{\object\objemb{\*\objclass Paint}{\*\objdata 0105}{\result {\pict 01}Ergebnis}}})",
     "Ergebnis"},
    {"upr gives the Unicode version", R"({\rtf1{\upr{Stra\'dfe}{\*\ud{Stra\u223?e}}}})", "Straße"},
    {"ud in a skipped destination stays skipped", R"({\rtf1{\info{\upr{a}{\*\ud{b}}}}c})", "c"},
    {"list number is text, pn numbering is not",
     R"({\rtf1{\listtext 1.\tab}Eins\par{\pntext\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}Zwei})",
     "1.\tEins\r\nZwei"},

    // Tables.
    {"cells and rows", R"({\rtf1\trowd\cellx100\cellx200\intbl a\cell b\cell\row c\par})", "a\tb\r\nc\r\n"},
    {"a tab of the last cell stays", R"({\rtf1 a\tab\cell\row})", "a\t\r\n"},
    {"nested cells", R"({\rtf1 a\nestcell b\nestcell{\*\nesttableprops\nestrow}c\cell\row})", "a\tb\tc\r\n"},

    // Binary data.
    {"binary data in a destination", R"({\rtf1 a{\pict\bin3 }{\}b})", "ab"},
    {"binary data in the text", R"({\rtf1 a\bin2 xyb})", "ab"},
    {"binary data beyond the end", R"({\rtf1 a\bin999999999999 xyz)", "a"},
    {"negative binary length", R"({\rtf1 a\bin-5 b})", "ab"},

    // Structure.
    {"the document ends with its group", R"({\rtf1 a}b{c})", "a"},
    {"missing closing braces", R"({\rtf1 a{\b b{\i c)", "abc"},
    {"stray closing braces before the document", R"(}}{\rtf1 a})", "a"},
    {"backslash at the end", "{\\rtf1 a\\", "a"},
    {"empty", "", ""},
};

class RtfCaseTest : public ::testing::TestWithParam<RtfCase> {};

// Runs RtfToText on each row of kCases and compares the result with the row's expected text.
TEST_P(RtfCaseTest, GivesText) { EXPECT_EQ(RtfToText(GetParam().rtf), GetParam().text) << GetParam().rtf; }

INSTANTIATE_TEST_SUITE_P(Cases, RtfCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RtfCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(RtfText, RecognisesRichText)
{
    // Only input that begins with exactly "{\rtf" counts as rich text. A leading blank or a
    // shorter prefix does not.
    EXPECT_TRUE(IsRichText("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(IsRichText("{\\rtf"));
    EXPECT_FALSE(IsRichText(" {\\rtf1}"));
    EXPECT_FALSE(IsRichText("{\\rt"));
    EXPECT_FALSE(IsRichText("Hallo"));
}

std::string ReadFixture(const std::string& name)
{
    const std::string path = std::string(RTF_FIXTURES) + "/" + name;
    // ASSERT_* cannot be used in a function that returns a value, so a missing file is reported
    // with EXPECT and the reading goes ahead.
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name;
    return ReadFile(path);
}

// Each name has an .rtf input and a .txt file with the expected text.
const char* const kFixtures[] = {"german", "table", "fields", "list", "word-style"};

// Every line end is CR LF; with LF alone it is the fixture's expected text.
TEST(RtfText, FixturesGiveTheirText)
{
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const std::string text = RtfToText(ReadFixture(std::string(name) + ".rtf"));
        std::string lf;
        for (size_t i = 0; i < text.size(); ++i) {
            // A CR is dropped once it has been confirmed to start a CR LF pair.
            if (text[i] == '\r') {
                ASSERT_EQ(text.substr(i, 2), "\r\n") << "at " << i;
                continue;
            }
            // An LF with no CR before it fails. What remains is compared with the .txt file.
            ASSERT_FALSE(text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) << "at " << i;
            lf += text[i];
        }
        EXPECT_EQ(lf, ReadFixture(std::string(name) + ".txt"));
    }
}

TEST(RtfText, DeepNestingKeepsTextUpToTheLimit)
{
    // 200 nested groups stay within the reader's limit, so the innermost text survives.
    const std::string deep =
        "{\\rtf1 " + std::string(200, '{') + "innen" + std::string(200, '}') + " aussen}";
    EXPECT_EQ(RtfToText(deep), "innen aussen");

    // Far beyond any real document: the innermost text is dropped, the rest still read.
    const std::string deeper =
        "{\\rtf1 a" + std::string(1000000, '{') + "x" + std::string(1000000, '}') + "b}";
    EXPECT_EQ(RtfToText(deeper), "ab");
}

// The text counts as valid UTF-8 when a round trip through AnsiToWide and WideToAnsi gives back
// every byte.
bool IsUtf8(const std::string& text) { return WideToAnsi(AnsiToWide(text)) == text; }

// Pieces that steer a reader into its rarer paths.
const char* const kTokens[] = {
    "{",
    "}",
    "\\",
    "\\'",
    "\\'c3",
    "\\u",
    "\\u-",
    "\\u99999999999",
    "\\uc7 ",
    "\\uc0 ",
    "\\bin",
    "\\bin4 ",
    "\\bin99999999999 ",
    "\\*",
    "{\\*\\ud ",
    "{\\upr ",
    "{\\object ",
    "\\result ",
    "\\ansicpg65001 ",
    "\\ansicpg850 ",
    "\\par ",
    "\\cell ",
    "\\row ",
    "{\\fonttbl ",
    "\\'80",
    "\\u-10179?",
    "\xC3",
    "\xFF",
    "\r\n",
    "\\\n",
    "-",
    "9999999999999999",
};

// Random damage to real documents, the same every run: the reader must end, and give valid
// UTF-8 of at most three bytes per byte read.
TEST(RtfText, SurvivesDamagedInput)
{
    // A fixed seed applies the same damage on every run, so a failing round number can be
    // reproduced.
    std::mt19937 random(20240315);
    std::vector<std::string> seeds;
    for (const char* name : kFixtures)
        seeds.push_back(ReadFixture(std::string(name) + ".rtf"));
    // Every case input is a seed as well, besides the five fixtures.
    for (const RtfCase& c : kCases)
        seeds.push_back(c.rtf);

    for (int round = 0; round < 20000; ++round) {
        std::string data = seeds[random() % seeds.size()];
        // Each round applies between 1 and 8 edits to a copy of one seed.
        const int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // The position runs from 0 to the size inclusive, so edits can land at the very end.
            // On empty data it is 0.
            const size_t at = data.empty() ? 0 : random() % (data.size() + 1);
            switch (random() % 5) {
            case 0: // flip a byte
                // A flip needs a byte at the position, so a position at the end does nothing.
                if (at < data.size())
                    data[at] = char(random() % 256);
                break;
            case 1: // insert a token
                // sizeof the array over sizeof one element is the token count, 32.
                data.insert(at, kTokens[random() % (sizeof kTokens / sizeof *kTokens)]);
                break;
            case 2: // cut a piece out
                // erase removes only up to the end when the count is larger, and the position
                // never exceeds the size.
                data.erase(at, random() % 64);
                break;
            case 3: // repeat a piece
                // substr makes its copy before insert runs. At the end the copy is empty.
                data.insert(at, data.substr(at, random() % 256));
                break;
            case 4: // truncate
                // at is at most the size, so resize only ever shortens.
                data.resize(at);
                break;
            }
        }
        const std::string text = RtfToText(data);
        // One input byte may give up to three output bytes. A 1252 byte \x80 becomes € in UTF-8,
        // E2 82 AC. Empty input must give empty text.
        ASSERT_LE(text.size(), 3 * data.size()) << "round " << round;
        // ASSERT stops the test at the first failing round, whose number is printed.
        ASSERT_TRUE(IsUtf8(text)) << "round " << round;
    }
}

} // namespace
