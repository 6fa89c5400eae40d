// The settings program's debug log: SetReaderdebug.log in the TEMP folder. Texts are written as
// they come, without a line break, so successive texts run together.
#include "SettingsForm.h"

#include "base/TempLog.h"

// TEMP is read into a buffer of MAX_PATH characters: a longer value does not fit, and the text
// is dropped then, as it is without TEMP.
static TempLog Log("SetReaderdebug.log", MAX_PATH - 1);

void WriteDebugLog(const AnsiString& text) { Log.Write(text); }
