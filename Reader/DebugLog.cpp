// The reading program's debug log: readerdebug.log in the TEMP folder.
#include "Reader1.h"

#include "base/TempLog.h"

// The folder, a separator and the terminator must fit into MAX_PATH characters.
static TempLog Log("readerdebug.log", MAX_PATH - 2);

void WriteDebugLog(const AnsiString& text) { Log.Write(text + "\r\n"); }
