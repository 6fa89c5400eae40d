#pragma once
// Short names: a form of a path without white space, for command lines written without quotes.
#include "base/AnsiString.h"
#include "base/Export.h"
#include "base/WinTypes.h"

// A path without white space is its own short form (made absolute). A path with white space gets
// an alias: a symbolic link <root>/shortnames/<name>~<hash> to the file, where <name> is the file
// name without its white space and <hash> is taken from the full path, so the alias stays the same
// from call to call and two paths never share one. The alias is made when missing or when it leads
// elsewhere. "" when the file does not exist, when the root's path holds white space itself, or
// when the alias cannot be made (the cause goes to stderr).
TW_API AnsiString ShortPathName(const AnsiString& path);

// ShortPathName into a buffer: its length when it fits together with its terminator, else the
// size needed, terminator included (buffer untouched); 0 when there is no short form.
TW_API DWORD GetShortPathNameA(const char* longPath, char* shortPath, DWORD size);
