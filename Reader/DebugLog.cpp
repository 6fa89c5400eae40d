// The reading program's debug log: readerdebug.log in the TEMP folder.
#include "Reader1.h"

#include "base/Environment.h"

#include <cstdio>

namespace {

// The first write of the process starts a new file.
bool FirstLogWrite = true;

// The folder, a separator and the terminator must fit into MAX_PATH characters.
constexpr size_t LongestTempFolder = MAX_PATH - 2;

} // namespace

void WriteDebugLog(const AnsiString& text)
{
    const char* mode = FirstLogWrite ? "w+" : "a";
    FirstLogWrite = false;

    // Without a usable TEMP folder the text is dropped.
    if (!HasEnv("TEMP"))
        return;
    const AnsiString folder = GetEnv("TEMP");
    if (folder.empty() || folder.size() > LongestTempFolder)
        return;

    FILE* log = std::fopen((folder + "/readerdebug.log").c_str(), mode);
    if (!log)
        return;
    std::fwrite(text.data(), 1, text.size(), log);
    std::fputs("\r\n", log);
    std::fclose(log);
}
