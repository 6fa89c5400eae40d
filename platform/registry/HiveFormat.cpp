// The text form of a hive file:
//   TONWICK REGISTRY Version 1
//   [Software\\Kelvarion\\Agent]
//   "noAgent"=dword:00000001
//   "AgentFromFileSystem"="C:\\x.acs"
//   @="default"
//   "Path"=str(2):"%TEMP%"
//   "Blob"=hex:01,ff
// Texts escape '\' and '"', control characters and every byte outside ASCII.
#include "registry/HiveData.h"

#include "registry/Registry.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>

// Must be the first line of every hive file; ParseHive compares the trimmed first line to it
// exactly.
const char* const kHiveHeader = "TONWICK REGISTRY Version 1";

// Appends text with '\' and '"' backslash-escaped, newline, return and tab as \n, \r and \t, and
// every other byte below 0x20 or from 0x7F up as \x and two lower-case hex digits.
// LineReader::Text undoes each of these escapes.
static void AppendEscaped(std::string& out, std::string_view text, bool keyName)
{
    static const char hex[] = "0123456789abcdef";
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c >= 0x7F || (keyName && (c == '[' || c == ']'))) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
}

// Writes each byte as two lower-case hex digits, comma-separated with no trailing comma, and
// nothing for empty data. The buffer fits ",ff" and its terminator.
static void AppendHex(std::string& out, std::string_view bytes)
{
    char buffer[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x", static_cast<unsigned char>(bytes[i]));
        out += buffer;
    }
}

// Writes one value line: the name (or @ for the empty name), '=', then the data in the form its
// type picks.
static void AppendValue(std::string& out, const RegValue& value)
{
    if (value.Name.empty()) {
        out += '@';
    } else {
        out += '"';
        AppendEscaped(out, value.Name, false);
        out += '"';
    }
    out += '=';
    // REG_SZ is a bare quoted text; REG_EXPAND_SZ is the same text after "str(2):".
    if (value.Type == REG_SZ || value.Type == REG_EXPAND_SZ) {
        if (value.Type == REG_EXPAND_SZ)
            out += "str(2):";
        out += '"';
        AppendEscaped(out, value.Data, false);
        out += '"';
    } else if (value.Type == REG_DWORD && value.Data.size() == 4) {
        uint32_t number = 0;
        // Data is little-endian: bytes 01 00 00 00, taken from index 3 down, give 1 and so
        // "dword:00000001".
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | static_cast<unsigned char>(value.Data[size_t(i)]);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
        out += buffer;
    } else {
        // Any other type, REG_NONE included, is written as hex(<decimal type>):.
        if (value.Type == REG_BINARY)
            out += "hex:";
        else
            out += "hex(" + std::to_string(value.Type) + "):";
        AppendHex(out, value.Data);
    }
    out += '\n';
}

// Writes the header, then for each key a blank line, its "[path]" line and its values in their
// stored order. Keys() decides the order of the sections.
std::string SerializeHive(const HiveData& hive)
{
    std::string out = kHiveHeader;
    out += '\n';
    for (const auto& [lower, key] : hive.Keys()) {
        // A key with an empty path and no values writes no section. With values, it is written as
        // "[]".
        if (key.Path.empty() && key.Values.empty())
            continue;
        out += "\n[";
        AppendEscaped(out, key.Path, true);
        out += "]\n";
        for (const RegValue& value : key.Values)
            AppendValue(out, value);
    }
    return out;
}

namespace {

// Reads one line of a hive file; every method returns false on text that does not belong there.
struct LineReader {
    std::string_view line;
    size_t at = 0;

    // Consumes word only when the line continues with exactly it; on a mismatch the position stays
    // where it was.
    bool Eat(std::string_view word)
    {
        if (line.substr(at, word.size()) != word)
            return false;
        at += word.size();
        return true;
    }
    bool AtEnd() const { return at == line.size(); }

    // Escaped text up to the closing character.
    bool Text(char close, std::string& out)
    {
        // Reads up to the first unescaped close, so an escaped '"' or a \x-written ']' does not
        // end the text. Returns false when the line ends before close, on a backslash at the very
        // end, or on an unknown escape such as \q.
        while (at < line.size() && line[at] != close) {
            char c = line[at++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= line.size())
                return false;
            char e = line[at++];
            switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // \x needs exactly two hex digits, so "\x4" at the line's end fails.
                if (at + 2 > line.size() || HexDigit(line[at]) < 0 || HexDigit(line[at + 1]) < 0)
                    return false;
                out += char(HexDigit(line[at]) * 16 + HexDigit(line[at + 1]));
                at += 2;
                break;
            }
            default: return false;
            }
        }
        // Consumes the close character, leaving at just past it.
        return at < line.size() && line[at++] == close;
    }

    bool Quoted(std::string& out) { return Eat("\"") && Text('"', out); }

    // False also for a number that does not fit 32 bits.
    bool Number(uint32_t& out, int base, size_t maxDigits)
    {
        size_t digits = 0;
        uint64_t number = 0;
        // Reads at most maxDigits digits and stops at the first non-digit. Example in base 10 with
        // 10 digits: 4294967295 is accepted, while 4294967296 fails at its last digit. Reading
        // zero digits returns false.
        while (at < line.size() && digits < maxDigits) {
            int d =
                base == 16 ? HexDigit(line[at]) : (line[at] >= '0' && line[at] <= '9' ? line[at] - '0' : -1);
            if (d < 0)
                break;
            number = number * uint64_t(base) + uint64_t(d);
            if (number > UINT32_MAX)
                return false;
            ++at, ++digits;
        }
        out = uint32_t(number);
        return digits > 0;
    }

    bool HexBytes(std::string& out)
    {
        // An empty list is valid: "hex:" at the line's end reads as no bytes.
        if (AtEnd())
            return true;
        // Reads pairs of hex digits separated by single commas. "01," fails because a comma must
        // be followed by two digits. "01 02" stops at the space and leaves Value's AtEnd check to
        // fail.
        do {
            if (at + 2 > line.size() || HexDigit(line[at]) < 0 || HexDigit(line[at + 1]) < 0)
                return false;
            out += char(HexDigit(line[at]) * 16 + HexDigit(line[at + 1]));
            at += 2;
        } while (Eat(","));
        return true;
    }

    // Parses name=data into value, choosing the data form by the prefix after '='. A line with no
    // known prefix must be a plain quoted REG_SZ. Name and Data are appended to, so value must
    // come in empty.
    bool Value(RegValue& value)
    {
        if (Eat("@")) {
            value.Name.clear();
        } else if (!Quoted(value.Name)) {
            return false;
        }
        if (!Eat("="))
            return false;
        uint32_t type = 0;
        if (Eat("dword:")) {
            // Exactly eight digits: a line cut short must not read as another number.
            const size_t start = at;
            uint32_t number;
            // Reading eight digits and then checking AtEnd at the end rejects a ninth digit:
            // "dword:000000011" fails.
            if (!Number(number, 16, 8) || at - start != 8)
                return false;
            // Stored little-endian, the inverse of AppendValue.
            value.Type = REG_DWORD;
            value.Data.clear();
            for (int i = 0; i < 4; ++i)
                value.Data += char((number >> (8 * i)) & 0xFF);
        } else if (Eat("str(")) {
            // Any decimal type is accepted with a text, not only 2, and is stored as read.
            if (!Number(type, 10, 10) || !Eat("):") || !Quoted(value.Data))
                return false;
            value.Type = type;
        } else if (Eat("hex:")) {
            value.Type = REG_BINARY;
            if (!HexBytes(value.Data))
                return false;
        } else if (Eat("hex(")) {
            // Any decimal type is accepted with hex bytes, so REG_NONE and odd-sized DWORDs come
            // back as they were written.
            if (!Number(type, 10, 10) || !Eat("):") || !HexBytes(value.Data))
                return false;
            value.Type = type;
        } else {
            value.Type = REG_SZ;
            if (!Quoted(value.Data))
                return false;
        }
        // Anything after the data, such as a second quoted text, makes the line bad.
        return AtEnd();
    }
};

} // namespace

std::optional<HiveData> ParseHive(std::string_view text, std::string& error)
{
    HiveData hive;
    RegKey* key = nullptr;
    // Where each key's values are, by lower-case name: a later line of a name replaces the earlier
    // value in its place, also when the key's section appears again further down.
    using ValuePlaces = std::unordered_map<std::string, size_t>;
    std::unordered_map<const RegKey*, ValuePlaces> places;
    ValuePlaces* keyPlaces = nullptr;
    size_t lineNumber = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The last line needs no newline. A final '\n' adds no extra empty line, since at then
        // reaches the text's size.
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // Trailing CR, spaces and tabs are dropped, so CRLF files and trailing blanks parse. A
        // leading space is kept and makes the line fail.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        auto fail = [&](const char* what) -> std::optional<HiveData> {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        if (lineNumber == 1) {
            if (line != kHiveHeader)
                return fail("not a hive file (the header line is missing)");
            continue;
        }
        if (line.empty() || line[0] == ';')
            continue;
        LineReader reader{line};
        if (reader.Eat("[")) {
            std::string path;
            if (!reader.Text(']', path) || !reader.AtEnd())
                return fail("bad key line");
            // The path is normalized first, so the limits apply to the form the hive stores.
            const AnsiString normalized = NormalizeKeyPath(path);
            if (!IsKeyPathWithinLimits(normalized))
                return fail("key path too deep or key name too long");
            key = &hive.Create(normalized);
            // operator[] creates the name table of a key seen for the first time and reuses it
            // when the key's section comes again.
            keyPlaces = &places[key];
            continue;
        }
        // Values before the first section have no key to go to.
        if (!key)
            return fail("value outside a key");
        RegValue value;
        if (!reader.Value(value))
            return fail("bad value line");
        // Names compare lower-cased. "Path" then "PATH" in one key leave one value, the later one
        // with its spelling, at the first one's position.
        auto [place, added] = keyPlaces->try_emplace(LowerCase(value.Name), key->Values.size());
        if (added)
            key->Values.push_back(std::move(value));
        else
            key->Values[place->second] = std::move(value);
    }
    // An empty text never enters the loop, so it is caught here rather than by the header check.
    if (lineNumber == 0) {
        error = "line 1: not a hive file (the file is empty)";
        return std::nullopt;
    }
    return hive;
}
