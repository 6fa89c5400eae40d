#pragma once
// Whole files in tests: read, written, and the names in a folder.
#include <string>
#include <vector>

// The file's bytes; "" when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces the file's content; a test failure when it cannot be written.
void WriteFile(const std::string& path, const std::string& data);
// The names in folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);
