#pragma once
// The C++ header of a described library, as an IDL compiler writes one.
#include <string>

#include "base/SysUtils.h"
#include "com/TypeLibModel.h"

// The header's text: the library's GUIDs and version, the dispatch ids, and each dual interface
// as a struct of its members in table order. Throws Exception when two members would give one
// constant different dispatch ids. source names the description in the header's first line.
std::string MakeTypeLibHeader(const TlLibrary& lib, const std::string& source);
