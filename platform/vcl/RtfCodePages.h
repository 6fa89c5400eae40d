#pragma once
// The single-byte code pages that rich-text files name for their 8-bit characters.

// The characters of the bytes 0x80..0xFF of a code page (128 entries): 1252, 850 and 437. Any
// other number gives 1252, the code page of rich text without a \ansicpg. UTF-8 (65001) is not
// single-byte and has no table.
const char16_t* CodePageHighHalf(int codePage);
