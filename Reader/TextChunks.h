#pragma once
// The text side of reading aloud: replacing parts of a text and cutting a long text into the
// chunks that are handed to the speech engine one after the other. No GUI in here.
#include <cstddef>
#include <functional>

#include "base/AnsiString.h"

// A text up to this length is spoken as one chunk; a longer one is cut at line ends.
constexpr std::size_t SingleChunkLimit = 600;
// An accumulated chunk longer than this is spoken at the end of the line that made it so.
constexpr std::size_t ChunkLimit = 500;

// Replaces `pattern` in `text` by `replacement`, scanning from the left; the inserted replacement
// is never examined again. With `all` false only the first occurrence is replaced. Returns the
// number of replacements. An empty pattern replaces nothing.
int ReplaceAll(AnsiString& text, const AnsiString& pattern, const AnsiString& replacement, bool all);

// Speaks the text in `buffer` through `speak`: up to SingleChunkLimit characters as one chunk
// (`buffer` keeps the text), a longer one cut into lines and spoken in chunks that end at line
// ends. Then `buffer` is the accumulator the chunks grow in: it is emptied first and after every
// chunk spoken inside the loop; what is left after the last line is spoken too and stays in
// `buffer`. `speak` gets a copy of `buffer` and may change `buffer` meanwhile (a nested reading
// that empties it).
void SpeakInChunks(AnsiString& buffer, const std::function<void(AnsiString)>& speak);
