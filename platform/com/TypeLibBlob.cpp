// The embedded form of a type library, and finding it among other bytes.
#include <cstdio>

#include "base/AnsiString.h"
#include "base/SysUtils.h"
#include "com/TypeLibModel.h"

AnsiString TypeLibMagic()
{
    // Built at run time, so that this code's own file never holds the magic and is never
    // mistaken for a file embedding a library.
    return "\x7F" + LowerCase("TONWICK-TYPELIB-1") + "\n";
}

AnsiString MakeTypeLibBlob(std::string_view description)
{
    char count[16];
    std::snprintf(count, sizeof count, "%08zX\n", description.size());
    return TypeLibMagic() + count + AnsiString(description);
}

bool ReadTypeLibBlobCount(std::string_view line, size_t& count)
{
    if (line.size() < 9 || line[8] != '\n')
        return false;
    count = 0;
    for (size_t i = 0; i < 8; ++i) {
        const char c = line[i];
        const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0)
            return false;
        count = count * 16 + size_t(d);
    }
    return true;
}

bool FindTypeLibBlob(std::string_view bytes, TlLibrary& library)
{
    const AnsiString magic = TypeLibMagic();
    for (size_t at = bytes.find(magic); at != std::string_view::npos; at = bytes.find(magic, at + 1)) {
        const size_t head = at + magic.size();
        size_t count = 0;
        if (!ReadTypeLibBlobCount(bytes.substr(head), count) || count > bytes.size() - head - 9)
            continue;
        try {
            library = ParseTypeLibDescription(bytes.substr(head + 9, count));
            return true;
        } catch (const Exception&) {
            continue;
        }
    }
    return false;
}
