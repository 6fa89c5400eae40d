// The tokens of a type library description's lines.
#include "com/TypeLibTokens.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

namespace typelib_text {

std::vector<Token> Tokenize(std::string_view line)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A "#" ends the line only outside quotes, since strings are consumed whole below.
        if (c == '#')
            break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '"') {
            AnsiString s;
            ++i;
            while (i < line.size() && line[i] != '"') {
                // A backslash takes the next character literally, so the quoted text a\"b yields
                // a"b.
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                s += line[i++];
            }
            if (i >= line.size())
                throw LineError("Zeichenkette ohne Ende");
            ++i;
            tokens.push_back({Token::String, s});
        } else if (c == '{') {
            // The token is everything up to the first "}", braces included; its form is checked
            // only by LineReader::Guid.
            size_t end = line.find('}', i);
            if (end == std::string_view::npos)
                throw LineError("GUID ohne }");
            tokens.push_back({Token::Guid, AnsiString(line.substr(i, end - i + 1))});
            i = end + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') {
            size_t start = i;
            while (i < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_' || line[i] == '.'))
                ++i;
            tokens.push_back({Token::Word, AnsiString(line.substr(start, i - start))});
        } else if (std::strchr("()[],*-", c)) {
            tokens.push_back({Token::Punct, AnsiString(1, c)});
            ++i;
        } else {
            throw LineError(AnsiString("unerwartetes Zeichen '") + c + "'");
        }
    }
    return tokens;
}

long long Number(const AnsiString& text)
{
    try {
        size_t used = 0;
        // Base 0 reads 0x as hex and a leading 0 as octal, so "010" is 8; trailing text such as
        // "12ab" leaves used short and is rejected.
        long long n = std::stoll(text, &used, 0);
        if (used != text.size())
            throw LineError("Zahl erwartet statt \"" + text + "\"");
        return n;
    } catch (const std::logic_error&) {
        throw LineError("Zahl erwartet statt \"" + text + "\"");
    }
}

} // namespace typelib_text
