// The embedded form of a type library, and finding it inside a file.
#include <cctype>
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

bool FindTypeLibBlob(std::string_view bytes, TlLibrary& library)
{
    const AnsiString magic = TypeLibMagic();
    for (size_t at = bytes.find(magic); at != std::string_view::npos; at = bytes.find(magic, at + 1)) {
        size_t head = at + magic.size();
        if (bytes.size() < head + 9 || bytes[head + 8] != '\n')
            continue;
        size_t count = 0;
        bool hex = true;
        for (size_t i = 0; i < 8; ++i) {
            char c = bytes[head + i];
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                : -1;
            if (d < 0) {
                hex = false;
                break;
            }
            count = count * 16 + size_t(d);
        }
        if (!hex || count > bytes.size() - head - 9)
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
