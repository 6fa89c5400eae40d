#pragma once
// The program's arguments, as the programs ask for them.
#include "base/AnsiString.h"

#include <vector>

// Splits a command line: blanks, tabs and other control characters separate arguments; a stretch
// in double quotes keeps its blanks, and the quotes themselves are dropped.
std::vector<AnsiString> SplitCommandLine(std::string_view commandLine);

// Stores the arguments of main(). Without it the arguments come from /proc/self/cmdline.
void SetProcessArguments(int argc, char** argv);

int ParamCount();
// 0 is the program file's full path; an argument that is not there is "".
AnsiString ParamStr(int index);
AnsiString ProgramPath();   // ParamStr(0)
AnsiString ProgramFolder(); // the folder of ProgramPath(), with a trailing '/'
