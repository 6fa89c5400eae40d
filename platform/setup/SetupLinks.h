#pragma once
// Installing a built file by a link to it, so that a machine follows its build.
#include "base/AnsiString.h"

// Makes target (creating its folder) a link to the absolute path of source, replacing an earlier
// file or link there atomically. Raises Exception naming the path that failed.
void InstallLink(const AnsiString& source, const AnsiString& target);
