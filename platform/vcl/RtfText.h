#pragma once
// Rich Text Format to plain text.
#include "base/AnsiString.h"

#include <string_view>

// True when the data is a rich-text document: it begins with "{\rtf".
bool IsRichText(std::string_view data);

// The characters of a rich-text document as UTF-8 without formatting codes. Paragraph and line
// ends, page and section breaks and table rows become "\r\n"; table cells are separated by a tab.
// Only the main text counts: the tables of fonts, colours, styles and lists, document
// properties, pictures, objects (their result excepted), field instructions (the field's result
// is text), headers, footers, footnotes and annotations give nothing. 8-bit characters are read
// in the document's code page (\ansicpg 1252, 65001, 850 or 437; 1252 for any other). Any input
// gives a result, in time linear in its length and at most three bytes for each byte read;
// what cannot be read is left out, and the text ends where the document's outermost group ends.
AnsiString RtfToText(std::string_view rtf);
