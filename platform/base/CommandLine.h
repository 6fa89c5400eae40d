#pragma once
// The program's arguments, as the programs ask for them.
#include "base/AnsiString.h"
#include "base/Export.h"

#include <vector>

// Splits a command line: blanks, tabs and other control characters separate arguments; a stretch
// in double quotes keeps its blanks, and the quotes themselves are dropped.
TW_API std::vector<AnsiString> SplitCommandLine(std::string_view commandLine);

// Stores the arguments of main(). Without it the arguments come from /proc/self/cmdline.
TW_API void SetProcessArguments(int argc, char** argv);

TW_API int ParamCount();
// 0 is the program file's full path; an argument that is not there is "".
TW_API AnsiString ParamStr(int index);
TW_API AnsiString ProgramPath();   // ParamStr(0)
TW_API AnsiString ProgramFolder(); // the folder of ProgramPath(), with a trailing '/'
