#pragma once
// File helpers for the components. All raise Exception naming the path that failed.
#include "base/AnsiString.h"

// Creates the folder and its missing parents.
void EnsureFolder(const AnsiString& folder);

// Copies source to target (creating target's folder), replacing an earlier copy atomically and
// keeping the file's permissions, so an installed module or program can be loaded or started.
void InstallFile(const AnsiString& source, const AnsiString& target);

// Makes target (creating its folder) a link to the absolute path of source, replacing an earlier
// file or link there atomically, so that a machine follows its build.
void InstallLink(const AnsiString& source, const AnsiString& target);
