#include "vcl/ComCtrls.h"

#include "vcl/FileStreams.h"
#include "vcl/RtfText.h"

// UTF-16 code units of the bytes after a byte order mark. A last byte without its partner is
// no character: it becomes U+FFFD, as do surrogates without theirs (WideToAnsi).
static std::u16string Utf16Units(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]),
                   second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    if (bytes.size() % 2 != 0)
        units.push_back(u'\uFFFD');
    return units;
}

// The characters of a plain text file: a byte order mark says the encoding (UTF-16 LE or BE,
// UTF-8) and is dropped; without one the text is UTF-8, bytes that are not UTF-8 Windows-1252.
static AnsiString DecodedText(std::string_view bytes)
{
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return WideToAnsi(Utf16Units(bytes.substr(2), false));
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return WideToAnsi(Utf16Units(bytes.substr(2), true));
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return WideToAnsi(AnsiToWide(bytes));
}

// Plain text as the control holds it: the file's characters (DecodedText), every line break
// (CR LF, CR, LF) as CR LF.
static AnsiString PlainTextOf(std::string_view bytes)
{
    const AnsiString text = DecodedText(bytes);
    AnsiString result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            result += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result.push_back(c);
        }
    }
    return result;
}

void TRichEditStrings::LoadFromFile(const AnsiString& FileName)
{
    const AnsiString bytes = ReadFileBytes(FileName);
    if (!edit_->PlainText() && IsRichText(bytes))
        edit_->TextLoaded(RtfToText(bytes));
    else
        edit_->TextLoaded(PlainTextOf(bytes));
}

void TRichEditStrings::Changed() { edit_->textStale_ = true; }

void TRichEditStrings::Refresh(const AnsiString& text)
{
    // A line end at the very end starts no line of its own, as in the control's line count.
    items_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == AnsiString::npos)
            end = text.size();
        items_.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

TRichEdit::TRichEdit(TComponent* AOwner)
    : QWidget(nullptr), TComponent(AOwner), Lines(new TRichEditStrings(this))
{
}

TRichEdit::~TRichEdit() { delete Lines; }

void TRichEdit::SetParent(QWidget* parent)
{
    setParent(parent); // this hides the widget
    if (parent && visible_)
        show();
}

void TRichEdit::SetVisible(bool visible)
{
    visible_ = visible;
    if (parentWidget())
        setVisible(visible);
}

AnsiString TRichEdit::Text() const
{
    if (textStale_) {
        text_ = Lines->TStrings::Text();
        textStale_ = false;
    }
    return text_;
}

void TRichEdit::TextLoaded(AnsiString text)
{
    Lines->Refresh(text);
    text_ = std::move(text);
    textStale_ = false;
}
