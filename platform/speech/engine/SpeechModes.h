#pragma once
// The engine modes installed on this machine: espeak-ng voices recorded by tonwick-setup in
// <root>/windows/speech/voices.txt, one mode per line: "<espeak-ng voice>\t<display name>".
#include <string>
#include <vector>

struct SpeechMode {
    std::string Voice; // espeak-ng voice name, e.g. "de"
    std::string Name;  // display name, e.g. "Deutsch (espeak-ng)"
    std::string Id;    // stable identifier without braces, derived from the voice
};

// <root>/windows/speech (no trailing separator).
std::string SpeechFolder();
std::string ModesFile();

// The recorded modes in file order; a missing file means no modes.
std::vector<SpeechMode> LoadRecordedModes(const std::string& file);
// Writes the list (replacing the file); raises Exception naming the file when it cannot.
void SaveRecordedModes(const std::string& file, const std::vector<SpeechMode>& modes);

// Name-based GUID of a voice, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper case.
std::string ModeIdForVoice(const std::string& voice);
