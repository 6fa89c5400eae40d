#pragma once
// The engine's own dialogs, shown modally over the owner window. Each returns false when the
// process has no widget application to show a dialog in.
#include "base/WinTypes.h"
#include "speech/engine/SpeechModes.h"
#include "speech/engine/SpeechRanges.h"

#include <string>
#include <vector>

// Speed, pitch and the two volumes of the current mode; OK applies them to `settings`.
bool ShowVoiceDialog(HWND owner, const std::string& title, const std::string& modeName,
                     VoiceSettings& settings);
// espeak-ng's version and the installed modes.
bool ShowAboutDialog(HWND owner, const std::string& title, const std::vector<SpeechMode>& modes);
// The word list of pronunciations; OK stores it.
bool ShowLexiconDialog(HWND owner, const std::string& title);
