#pragma once
// A chunk as the speech engines take it: a BSTR of the text up to its first zero character,
// whatever its length, freed with its holder.
#include "base/AnsiString.h"
#include "com/BstrHolder.h"

inline BstrHolder ChunkToBstr(const AnsiString& text) { return BstrHolder(AnsiString(text.c_str())); }
