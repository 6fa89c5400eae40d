#pragma once
// A chunk as the speech engines take it: a BSTR of the text up to its first zero character,
// whatever its length, freed with its holder.
#include "base/AnsiString.h"
#include "com/BStr.h"

#include <memory>

struct BstrFree {
    void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using BstrHolder = std::unique_ptr<OLECHAR, BstrFree>;

inline BstrHolder ChunkToBstr(const AnsiString& text)
{
    return BstrHolder(StringToOleStr(text.c_str()));
}
