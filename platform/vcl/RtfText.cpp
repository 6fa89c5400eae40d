#include "vcl/RtfText.h"

#include "vcl/RtfCodePages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// What a group does with the text in it.
enum class Skip : uint8_t {
    None,        // document text
    UntilResult, // a destination whose \ud or \result group holds the text (\upr, \object)
    All,         // nothing below is document text
};

struct GroupState {
    Skip skip = Skip::None;
    int uc = 1; // fallback characters that follow each \uN
};

// Groups nested deeper than this are not followed: their content is dropped.
constexpr size_t kMaxDepth = 4096;
// A numeric parameter stops growing here; the digits are still read.
constexpr int64_t kParamLimit = int64_t(1) << 40;

enum class Action : uint8_t {
    Destination, // the group holds no document text
    UntilResult, // the group's text is in its \ud or \result group
    Result,      // \ud, \result
    Char,        // one character
    LineEnd,
    Cell,
    Row,
    Unicode,  // \uN
    Fallback, // \ucN
    Binary,   // \binN
    CodePage, // \ansicpgN
    Ansi,
    Pc,
    Pca,
};

struct ControlWord {
    std::string_view name;
    Action action;
    char32_t ch = 0;
};

// Sorted by name. Words not listed change only the formatting and are passed over; so is
// \listtext, whose text (a list item's number) is shown as part of the document. \pntext is the
// same number for readers that do not know the \pn numbering it stands beside.
constexpr ControlWord kWords[] = {
    {"aftncn", Action::Destination},
    {"aftnsep", Action::Destination},
    {"aftnsepc", Action::Destination},
    {"annotation", Action::Destination},
    {"ansi", Action::Ansi},
    {"ansicpg", Action::CodePage},
    {"atnauthor", Action::Destination},
    {"atnid", Action::Destination},
    {"bin", Action::Binary},
    {"bullet", Action::Char, 0x2022},
    {"cell", Action::Cell},
    {"colortbl", Action::Destination},
    {"comment", Action::Destination},
    {"emdash", Action::Char, 0x2014},
    {"emspace", Action::Char, 0x2003},
    {"endash", Action::Char, 0x2013},
    {"enspace", Action::Char, 0x2002},
    {"filetbl", Action::Destination},
    {"fldinst", Action::Destination},
    {"fonttbl", Action::Destination},
    {"footer", Action::Destination},
    {"footerf", Action::Destination},
    {"footerl", Action::Destination},
    {"footerr", Action::Destination},
    {"footnote", Action::Destination},
    {"ftncn", Action::Destination},
    {"ftnsep", Action::Destination},
    {"ftnsepc", Action::Destination},
    {"header", Action::Destination},
    {"headerf", Action::Destination},
    {"headerl", Action::Destination},
    {"headerr", Action::Destination},
    {"info", Action::Destination},
    {"ldblquote", Action::Char, 0x201C},
    {"line", Action::LineEnd},
    {"listoverridetable", Action::Destination},
    {"listtable", Action::Destination},
    {"lquote", Action::Char, 0x2018},
    {"nestcell", Action::Cell},
    {"nestrow", Action::Row},
    {"nonesttables", Action::Destination},
    {"nonshppict", Action::Destination},
    {"object", Action::UntilResult},
    {"page", Action::LineEnd},
    {"par", Action::LineEnd},
    {"pc", Action::Pc},
    {"pca", Action::Pca},
    {"pict", Action::Destination},
    {"pn", Action::Destination},
    {"pntext", Action::Destination},
    {"pntxta", Action::Destination},
    {"pntxtb", Action::Destination},
    {"qmspace", Action::Char, 0x2005},
    {"rdblquote", Action::Char, 0x201D},
    {"result", Action::Result},
    {"revtbl", Action::Destination},
    {"row", Action::Row},
    {"rquote", Action::Char, 0x2019},
    {"rsidtbl", Action::Destination},
    {"rxe", Action::Destination},
    {"sect", Action::LineEnd},
    {"stylesheet", Action::Destination},
    {"tab", Action::Char, '\t'},
    {"tc", Action::Destination},
    {"template", Action::Destination},
    {"txe", Action::Destination},
    {"u", Action::Unicode},
    {"uc", Action::Fallback},
    {"ud", Action::Result},
    {"upr", Action::UntilResult},
    {"xe", Action::Destination},
    {"zwj", Action::Char, 0x200D},
    {"zwnj", Action::Char, 0x200C},
};

constexpr bool ByName(const ControlWord& a, const ControlWord& b) { return a.name < b.name; }
static_assert(std::is_sorted(std::begin(kWords), std::end(kWords), ByName));

const ControlWord* FindWord(std::string_view name)
{
    const ControlWord* it =
        std::lower_bound(std::begin(kWords), std::end(kWords), ControlWord{name, Action::Char}, ByName);
    return it != std::end(kWords) && it->name == name ? it : nullptr;
}

// The bytes as the reader sees them.
enum ByteClass : uint8_t {
    kPlain,   // printable ASCII, copied as it is
    kSpecial, // '\\', '{', '}'
    kIgnored, // CR, LF and the other control characters
    kHigh,    // 0x80..0xFF: a character of the document's code page
    kTab,
};

constexpr std::array<uint8_t, 256> MakeClasses()
{
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c)
        classes[c] = c < 0x20 || c == 0x7F ? kIgnored : c >= 0x80 ? kHigh : kPlain;
    classes['\t'] = kTab;
    classes['\\'] = classes['{'] = classes['}'] = kSpecial;
    return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendUtf8(AnsiString& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

class RtfReader {
public:
    explicit RtfReader(std::string_view in) : FIn(in) { SetCodePage(1252); }

    AnsiString Read()
    {
        FOut.reserve(FIn.size() / 4);
        while (FPos < FIn.size() && !FDone) {
            const unsigned char c = static_cast<unsigned char>(FIn[FPos]);
            switch (kClasses[c]) {
            case kSpecial:
                if (c == '{')
                    OpenGroup();
                else if (c == '}')
                    CloseGroup();
                else
                    Backslash();
                break;
            case kIgnored: ++FPos; break;
            default:
                if (Skipping())
                    PassOver();
                else if (FFallback > 0)
                    --FFallback, ++FPos;
                else
                    TextRun();
                break;
            }
        }
        Flush();
        return std::move(FOut);
    }

private:
    bool Skipping() const { return FOverflow > 0 || FState.skip != Skip::None; }

    void OpenGroup()
    {
        ++FPos;
        FFallback = 0;
        FIgnorable = false;
        if (FOverflow > 0 || FStack.size() >= kMaxDepth)
            ++FOverflow;
        else
            FStack.push_back(FState);
    }

    void CloseGroup()
    {
        ++FPos;
        FFallback = 0;
        FIgnorable = false;
        if (FOverflow > 0) {
            --FOverflow;
            return;
        }
        if (FStack.empty())
            return; // a stray brace before the document
        FState = FStack.back();
        FStack.pop_back();
        FDone = FStack.empty();
    }

    // Up to the next brace or backslash.
    void PassOver()
    {
        while (FPos < FIn.size() && kClasses[static_cast<unsigned char>(FIn[FPos])] != kSpecial)
            ++FPos;
    }

    void TextRun()
    {
        while (FPos < FIn.size()) {
            const unsigned char c = static_cast<unsigned char>(FIn[FPos]);
            switch (kClasses[c]) {
            case kPlain: {
                size_t end = FPos + 1;
                while (end < FIn.size() && kClasses[static_cast<unsigned char>(FIn[end])] == kPlain)
                    ++end;
                Flush();
                FOut.append(FIn.data() + FPos, end - FPos);
                FPos = end;
                break;
            }
            case kHigh:
                Byte(c);
                ++FPos;
                break;
            case kTab:
                Char('\t');
                ++FPos;
                break;
            case kIgnored: ++FPos; break;
            default: return;
            }
        }
    }

    void Backslash()
    {
        size_t p = FPos + 1;
        if (p >= FIn.size()) {
            FPos = p;
            return;
        }
        if (!IsLetter(FIn[p])) {
            FPos = p + 1;
            Symbol(FIn[p]);
            return;
        }
        size_t q = p;
        while (q < FIn.size() && IsLetter(FIn[q]))
            ++q;
        const std::string_view name = FIn.substr(p, q - p);
        bool negative = false, hasParam = false;
        int64_t param = 0;
        if (q + 1 < FIn.size() && FIn[q] == '-' && IsDigit(FIn[q + 1]))
            negative = true, ++q;
        for (; q < FIn.size() && IsDigit(FIn[q]); ++q) {
            hasParam = true;
            if (param < kParamLimit)
                param = param * 10 + (FIn[q] - '0');
        }
        if (q < FIn.size() && FIn[q] == ' ')
            ++q;
        FPos = q;
        Word(name, hasParam, negative ? -param : param);
    }

    void Word(std::string_view name, bool hasParam, int64_t param)
    {
        const bool ignorable = FIgnorable;
        FIgnorable = false;
        const ControlWord* word = FindWord(name);
        if (word && word->action == Action::Binary) {
            // The data is never text, whatever the group; it counts as one fallback character.
            FPos += size_t(std::clamp<int64_t>(param, 0, int64_t(FIn.size() - FPos)));
            if (!Skipping() && FFallback > 0)
                --FFallback;
            return;
        }
        if (Skipping()) {
            if (word && word->action == Action::Result && FOverflow == 0 && FState.skip == Skip::UntilResult)
                FState.skip = Skip::None;
            return;
        }
        if (FFallback > 0) {
            --FFallback;
            return;
        }
        if (ignorable && !(word && (word->action == Action::Result || word->action == Action::UntilResult))) {
            FState.skip = Skip::All; // a destination this reader does not know
            return;
        }
        if (!word)
            return;
        switch (word->action) {
        case Action::Destination: FState.skip = Skip::All; break;
        case Action::UntilResult: FState.skip = Skip::UntilResult; break;
        case Action::Char: Char(word->ch); break;
        case Action::LineEnd: LineEnd(); break;
        case Action::Cell:
            Flush();
            FOut.push_back('\t');
            FCellEnd = FOut.size();
            break;
        case Action::Row:
            Flush();
            if (FCellEnd == FOut.size() && !FOut.empty() && FOut.back() == '\t')
                FOut.pop_back();
            LineEnd();
            break;
        case Action::Unicode:
            if (hasParam)
                Unicode(param);
            break;
        case Action::Fallback: FState.uc = hasParam ? int(std::clamp<int64_t>(param, 0, 0xFFFF)) : 1; break;
        case Action::CodePage:
            if (hasParam)
                SetCodePage(int(std::clamp<int64_t>(param, 0, 0xFFFF)));
            break;
        case Action::Ansi: SetCodePage(1252); break;
        case Action::Pc: SetCodePage(437); break;
        case Action::Pca: SetCodePage(850); break;
        case Action::Result:
        case Action::Binary: break;
        }
    }

    void Symbol(char c)
    {
        int hex = -1;
        if (c == '\'' && FPos + 1 < FIn.size()) {
            const int high = HexDigit(FIn[FPos]), low = HexDigit(FIn[FPos + 1]);
            if (high >= 0 && low >= 0) {
                hex = high * 16 + low;
                FPos += 2;
            }
        }
        FIgnorable = c == '*';
        if (Skipping())
            return;
        if (FFallback > 0) {
            --FFallback;
            FIgnorable = false;
            return;
        }
        switch (c) {
        case '\'':
            if (hex >= 0)
                Byte(static_cast<unsigned char>(hex));
            break;
        case '\r':
        case '\n': LineEnd(); break;
        case '~': Char(0x00A0); break;
        case '_': Char(0x2011); break;
        case '{':
        case '}':
        case '\\': Char(static_cast<unsigned char>(c)); break;
        default: // \- optional hyphen, \| \: index marks, \* handled above
            break;
        }
    }

    // \uN: a UTF-16 unit, negative values standing for those above 32767; then the fallback.
    void Unicode(int64_t value)
    {
        if (value >= -32768 && value <= 0xFFFF) {
            const auto unit = static_cast<char16_t>(value < 0 ? value + 0x10000 : value);
            if (unit >= 0x20 || unit == '\t') {
                if (!FPendingBytes.empty())
                    Flush();
                FPendingWide.push_back(unit);
            }
        }
        FFallback = FState.uc;
    }

    void SetCodePage(int codePage)
    {
        Flush();
        FUtf8 = codePage == 65001;
        FHigh = CodePageHighHalf(codePage);
    }

    // An 8-bit character in the document's code page.
    void Byte(unsigned char b)
    {
        if (FUtf8) {
            if (!FPendingWide.empty())
                Flush();
            if (b >= 0x20 || b == '\t')
                FPendingBytes.push_back(char(b));
        } else if (b >= 0x80) {
            Char(FHigh[b - 0x80]);
        } else if (b >= 0x20 || b == '\t') {
            Char(b);
        }
    }

    void Char(char32_t c)
    {
        Flush();
        AppendUtf8(FOut, c);
    }

    void LineEnd()
    {
        Flush();
        FOut += "\r\n";
    }

    // UTF-8 bytes from \'hh and UTF-16 units from \uN wait here until their sequence is complete.
    void Flush()
    {
        if (!FPendingBytes.empty()) {
            FOut += WideToAnsi(AnsiToWide(FPendingBytes));
            FPendingBytes.clear();
        }
        if (!FPendingWide.empty()) {
            FOut += WideToAnsi(FPendingWide);
            FPendingWide.clear();
        }
    }

    std::string_view FIn;
    size_t FPos = 0;
    bool FDone = false;
    AnsiString FOut;
    GroupState FState;
    std::vector<GroupState> FStack;
    size_t FOverflow = 0;
    int FFallback = 0;
    bool FIgnorable = false;
    size_t FCellEnd = size_t(-1);
    bool FUtf8 = false;
    const char16_t* FHigh = nullptr;
    std::string FPendingBytes;
    std::u16string FPendingWide;
};

} // namespace

bool IsRichText(std::string_view data) { return data.substr(0, 5) == "{\\rtf"; }

AnsiString RtfToText(std::string_view rtf) { return RtfReader(rtf).Read(); }
