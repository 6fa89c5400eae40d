/*
 * Builds length-prefixed UTF-16 strings, one malloc block each: Allocate writes the byte count,
 * the characters and three zero bytes, and returns the address just past the count, which
 * ByteCount and SysFreeString step back from. The allocating calls differ only in how they measure
 * their input, and the reallocating ones build the new string before freeing the old. Text
 * conversions go through AnsiToWide and WideToAnsi; task memory is plain malloc and free.
 */
#include "com/BStr.h"

#include <cstdlib>
#include <cstring>

namespace {

// The block: a 4-byte byte count, the characters, a zero character (two bytes).
BSTR Allocate(const void* data, uint32_t bytes)
{
    // With 5 bytes of text the block is 4 + 5 + 3 = 12 bytes; a count above 0x7FFFFFF0 or a failed
    // malloc gives null.
    if (bytes > 0x7FFFFFF0u)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size_t(bytes) + sizeof(uint32_t) + 2 + 1));
    if (!block)
        return nullptr;
    std::memcpy(block, &bytes, sizeof bytes);
    unsigned char* chars = block + sizeof(uint32_t);
    if (data)
        std::memcpy(chars, data, bytes);
    else
        std::memset(chars, 0, bytes);
    // A zero character after the last whole one, and a zero byte after an odd byte count.
    std::memset(chars + bytes, 0, 3);
    return reinterpret_cast<BSTR>(chars);
}

uint32_t ByteCount(BSTR s)
{
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(s) - sizeof(uint32_t), sizeof bytes);
    return bytes;
}

size_t WideLength(const OLECHAR* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    return Allocate(text, uint32_t(WideLength(text) * sizeof(OLECHAR)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT len)
{
    // The bound keeps len times two within Allocate's limit.
    if (len > 0x3FFFFFF0u)
        return nullptr;
    return Allocate(text, len * uint32_t(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(const char* data, UINT bytes) { return Allocate(data, bytes); }

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT len)
{
    if (!target)
        return FALSE;
    BSTR fresh = SysAllocStringLen(text, len); // text may point into *target
    // On failure *target keeps its old string.
    if (!fresh)
        return FALSE;
    SysFreeString(*target);
    *target = fresh;
    return TRUE;
}

INT SysReAllocString(BSTR* target, const OLECHAR* text)
{
    if (!target)
        return FALSE;
    return SysReAllocStringLen(target, text, text ? UINT(WideLength(text)) : 0);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

// An odd byte count rounds down: 5 bytes give 2 characters.
UINT SysStringLen(BSTR text) { return text ? ByteCount(text) / sizeof(OLECHAR) : 0; }

UINT SysStringByteLen(BSTR text) { return text ? ByteCount(text) : 0; }

BSTR StringToOleStr(const AnsiString& text)
{
    std::u16string wide = AnsiToWide(text);
    return SysAllocStringLen(wide.data(), UINT(wide.size()));
}

AnsiString OleStrToString(const OLECHAR* text)
{
    if (!text)
        return AnsiString();
    return WideToAnsi(std::u16string_view(text, WideLength(text)));
}

AnsiString BSTRToString(BSTR text)
{
    if (!text)
        return AnsiString();
    return WideToAnsi(std::u16string_view(text, SysStringLen(text)));
}

// A request for zero bytes still gets a block.
void* CoTaskMemAlloc(size_t size) { return std::malloc(size ? size : 1); }

void CoTaskMemFree(void* block) { std::free(block); }
