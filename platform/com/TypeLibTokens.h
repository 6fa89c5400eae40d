#pragma once
// Internal: the lines of a type library description as tokens, and reading them one by one.
#include <string_view>
#include <vector>

#include "base/SysUtils.h"
#include "com/Guid.h"

namespace typelib_text {

struct Token {
    enum Kind { Word, String, Guid, Punct } kind;
    AnsiString text;
};

class LineError : public Exception {
public:
    using Exception::Exception;
};

// The tokens of one line, up to a "#" comment; throws LineError for a broken string or GUID.
std::vector<Token> Tokenize(std::string_view line);

// A decimal or 0x number; throws LineError for anything else.
long long Number(const AnsiString& text);

class LineReader {
public:
    explicit LineReader(const std::vector<Token>& t) : t_(t) {}
    bool AtEnd() const { return pos_ >= t_.size(); }
    bool Peek(std::string_view punctOrWord) const
    {
        return !AtEnd() && t_[pos_].text == punctOrWord && t_[pos_].kind != Token::String;
    }
    const Token& Next(const char* what)
    {
        if (AtEnd())
            throw LineError(AnsiString(what) + " fehlt");
        return t_[pos_++];
    }
    AnsiString Word(const char* what)
    {
        const Token& t = Next(what);
        if (t.kind != Token::Word)
            throw LineError(AnsiString(what) + " erwartet statt \"" + t.text + "\"");
        return t.text;
    }
    AnsiString String(const char* what)
    {
        const Token& t = Next(what);
        if (t.kind != Token::String)
            throw LineError(AnsiString(what) + " erwartet (in Anführungszeichen)");
        return t.text;
    }
    GUID Guid()
    {
        const Token& t = Next("GUID");
        GUID g;
        if (t.kind != Token::Guid || !TryStringToGUID(t.text, g))
            throw LineError("ungültige GUID \"" + t.text + "\"");
        return g;
    }
    void Expect(std::string_view p)
    {
        const Token& t = Next(AnsiString(p).c_str());
        if (t.text != p)
            throw LineError("\"" + AnsiString(p) + "\" erwartet statt \"" + t.text + "\"");
    }
    void End()
    {
        if (!AtEnd())
            throw LineError("überzählig: \"" + t_[pos_].text + "\"");
    }

private:
    const std::vector<Token>& t_;
    size_t pos_ = 0;
};

} // namespace typelib_text
