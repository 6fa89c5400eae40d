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
    // Saved on { and restored on }, so a destination's skipping ends with its group.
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
    // Used only by Action::Char entries.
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
// FindWord's binary search depends on this order; an entry added out of place fails the build.
static_assert(std::is_sorted(std::begin(kWords), std::end(kWords), ByName));

const ControlWord* FindWord(std::string_view name)
{
    const ControlWord* it =
        std::lower_bound(std::begin(kWords), std::end(kWords), ControlWord{name, Action::Char}, ByName);
    // Only an exact name matches; an unknown word yields null and is passed over unless it follows
    // \*.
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

// Every caller passes a value below 0x10000 (table entries, code-page characters, single bytes),
// so three bytes are enough.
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
    explicit RtfReader(std::string_view in) : in_(in) { SetCodePage(1252); }

    AnsiString Read()
    {
        out_.reserve(in_.size() / 4);
        // done_ ends the loop when the outermost group closes, so anything after it is ignored.
        while (pos_ < in_.size() && !done_) {
            const unsigned char c = static_cast<unsigned char>(in_[pos_]);
            switch (kClasses[c]) {
            case kSpecial:
                if (c == '{')
                    OpenGroup();
                else if (c == '}')
                    CloseGroup();
                else
                    Backslash();
                break;
            // Bare CR and LF between tokens are not text; only a backslash followed by CR or LF is
            // a line end (see Symbol).
            case kIgnored: ++pos_; break;
            default:
                if (Skipping())
                    PassOver();
                else if (fallback_ > 0)
                    --fallback_, ++pos_;
                else
                    TextRun();
                break;
            }
        }
        Flush();
        return std::move(out_);
    }

private:
    bool Skipping() const { return overflow_ > 0 || state_.skip != Skip::None; }

    void OpenGroup()
    {
        ++pos_;
        // A brace ends a pending fallback and a pending \*, so fallback characters never reach
        // into another group.
        fallback_ = 0;
        ignorable_ = false;
        // Past kMaxDepth only overflow_ counts the nesting; Skipping() stays true until the
        // matching braces bring it back to zero.
        if (overflow_ > 0 || stack_.size() >= kMaxDepth)
            ++overflow_;
        else
            stack_.push_back(state_);
    }

    void CloseGroup()
    {
        ++pos_;
        fallback_ = 0;
        ignorable_ = false;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        // Example: "}{\rtf1 x}" gives "x": the first brace is ignored.
        if (stack_.empty())
            return; // a stray brace before the document
        state_ = stack_.back();
        stack_.pop_back();
        done_ = stack_.empty();
    }

    // Up to the next brace or backslash.
    void PassOver()
    {
        while (pos_ < in_.size() && kClasses[static_cast<unsigned char>(in_[pos_])] != kSpecial)
            ++pos_;
    }

    void TextRun()
    {
        while (pos_ < in_.size()) {
            const unsigned char c = static_cast<unsigned char>(in_[pos_]);
            switch (kClasses[c]) {
            case kPlain: {
                // A run of printable ASCII is appended in one step.
                size_t end = pos_ + 1;
                while (end < in_.size() && kClasses[static_cast<unsigned char>(in_[end])] == kPlain)
                    ++end;
                Flush();
                out_.append(in_.data() + pos_, end - pos_);
                pos_ = end;
                break;
            }
            case kHigh:
                Byte(c);
                ++pos_;
                break;
            case kTab:
                Char('\t');
                ++pos_;
                break;
            case kIgnored: ++pos_; break;
            // A brace or backslash ends the run and returns to Read.
            default: return;
            }
        }
    }

    void Backslash()
    {
        size_t p = pos_ + 1;
        // A backslash as the input's last byte is dropped.
        if (p >= in_.size()) {
            pos_ = p;
            return;
        }
        // A non-letter after the backslash is a control symbol; for \' pos_ now points at the two
        // hex digits that Symbol reads.
        if (!IsLetter(in_[p])) {
            pos_ = p + 1;
            Symbol(in_[p]);
            return;
        }
        size_t q = p;
        while (q < in_.size() && IsLetter(in_[q]))
            ++q;
        const std::string_view name = in_.substr(p, q - p);
        bool negative = false, hasParam = false;
        int64_t param = 0;
        // A minus counts only when a digit follows, so in "\li-" the '-' stays as text.
        if (q + 1 < in_.size() && in_[q] == '-' && IsDigit(in_[q + 1]))
            negative = true, ++q;
        for (; q < in_.size() && IsDigit(in_[q]); ++q) {
            hasParam = true;
            // While param is below 2^40 the step param * 10 + 9 stays far inside int64_t.
            if (param < kParamLimit)
                param = param * 10 + (in_[q] - '0');
        }
        // One space after a control word delimits it and is not text.
        if (q < in_.size() && in_[q] == ' ')
            ++q;
        pos_ = q;
        Word(name, hasParam, negative ? -param : param);
    }

    void Word(std::string_view name, bool hasParam, int64_t param)
    {
        // \* applies only to the very next word and is cleared here, whatever that word is.
        const bool ignorable = ignorable_;
        ignorable_ = false;
        const ControlWord* word = FindWord(name);
        if (word && word->action == Action::Binary) {
            // The data is never text, whatever the group; it counts as one fallback character.
            pos_ += size_t(std::clamp<int64_t>(param, 0, int64_t(in_.size() - pos_)));
            if (!Skipping() && fallback_ > 0)
                --fallback_;
            return;
        }
        if (Skipping()) {
            if (word && word->action == Action::Result && overflow_ == 0 && state_.skip == Skip::UntilResult)
                state_.skip = Skip::None;
            return;
        }
        if (fallback_ > 0) {
            --fallback_;
            return;
        }
        if (ignorable && !(word && (word->action == Action::Result || word->action == Action::UntilResult))) {
            state_.skip = Skip::All; // a destination this reader does not know
            return;
        }
        if (!word)
            return;
        switch (word->action) {
        case Action::Destination: state_.skip = Skip::All; break;
        case Action::UntilResult: state_.skip = Skip::UntilResult; break;
        case Action::Char: Char(word->ch); break;
        case Action::LineEnd: LineEnd(); break;
        case Action::Cell:
            Flush();
            out_.push_back('\t');
            // Marks where the last cell ended, so Row can tell a cell's tab from a tab in the
            // text.
            cellEnd_ = out_.size();
            break;
        case Action::Row:
            Flush();
            // Example: "a\cell b\cell\row" gives "a\tb\r\n"; the tab after the row's last cell is
            // removed.
            if (cellEnd_ == out_.size() && !out_.empty() && out_.back() == '\t')
                out_.pop_back();
            LineEnd();
            break;
        case Action::Unicode:
            if (hasParam)
                Unicode(param);
            break;
        case Action::Fallback: state_.uc = hasParam ? int(std::clamp<int64_t>(param, 0, 0xFFFF)) : 1; break;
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
        if (c == '\'' && pos_ + 1 < in_.size()) {
            const int high = HexDigit(in_[pos_]), low = HexDigit(in_[pos_ + 1]);
            if (high >= 0 && low >= 0) {
                hex = high * 16 + low;
                pos_ += 2;
            }
        }
        // Set even while skipping, but cleared below when the symbol is consumed as a fallback
        // character.
        ignorable_ = c == '*';
        if (Skipping())
            return;
        if (fallback_ > 0) {
            --fallback_;
            ignorable_ = false;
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
                // Switching from one pending buffer to the other flushes first, so the output
                // keeps the input's order.
                if (!pendingBytes_.empty())
                    Flush();
                pendingWide_.push_back(unit);
            }
        }
        fallback_ = state_.uc;
    }

    void SetCodePage(int codePage)
    {
        Flush();
        // high_ is set even for 65001, where Byte does not use it.
        utf8_ = codePage == 65001;
        high_ = CodePageHighHalf(codePage);
    }

    // An 8-bit character in the document's code page.
    void Byte(unsigned char b)
    {
        // The bytes wait in pendingBytes_ so that a character split over several \'hh is decoded
        // as one.
        if (utf8_) {
            if (!pendingWide_.empty())
                Flush();
            if (b >= 0x20 || b == '\t')
                pendingBytes_.push_back(char(b));
        } else if (b >= 0x80) {
            Char(high_[b - 0x80]);
        } else if (b >= 0x20 || b == '\t') {
            Char(b);
        }
    }

    void Char(char32_t c)
    {
        Flush();
        AppendUtf8(out_, c);
    }

    void LineEnd()
    {
        Flush();
        out_ += "\r\n";
    }

    // UTF-8 bytes from \'hh and UTF-16 units from \uN wait here until their sequence is complete.
    void Flush()
    {
        if (!pendingBytes_.empty()) {
            out_ += WideToAnsi(AnsiToWide(pendingBytes_));
            pendingBytes_.clear();
        }
        if (!pendingWide_.empty()) {
            out_ += WideToAnsi(pendingWide_);
            pendingWide_.clear();
        }
    }

    std::string_view in_;
    size_t pos_ = 0;
    bool done_ = false;
    AnsiString out_;
    GroupState state_;
    std::vector<GroupState> stack_;
    // Groups opened beyond kMaxDepth that are still open.
    size_t overflow_ = 0;
    int fallback_ = 0;
    bool ignorable_ = false;
    // size_t(-1) never equals out_.size(), so a \row before any \cell removes nothing.
    size_t cellEnd_ = size_t(-1);
    bool utf8_ = false;
    const char16_t* high_ = nullptr;
    std::string pendingBytes_;
    std::u16string pendingWide_;
};

} // namespace

// Only the first five bytes are compared; shorter data is not rich text.
bool IsRichText(std::string_view data) { return data.substr(0, 5) == "{\\rtf"; }

AnsiString RtfToText(std::string_view rtf) { return RtfReader(rtf).Read(); }
