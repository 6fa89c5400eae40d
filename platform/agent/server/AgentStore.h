#pragma once
// The server's own settings, in its key HKEY_CURRENT_USER\Software\Tonwick\AgentServer, and the
// character files installed on the machine (<windows>\msagent\chars\*.acs).
#include "base/AnsiString.h"

#include <vector>

struct AgentOutputSettings {
    bool Balloon = true; // "BalloonEnabled"
    bool Speech = true;  // "SpeechOutput"
};

inline constexpr const char* AgentServerKey = "\\Software\\Tonwick\\AgentServer";

// A missing key, value or a value of another type gives the default.
AgentOutputSettings ReadOutputSettings();
// Raise ERegistryException when the key cannot be written.
void WriteOutputSettings(const AgentOutputSettings& settings);
// "DefaultCharacter": the file name of the chosen character, "" when none was chosen.
AnsiString ReadDefaultCharacter();
void WriteDefaultCharacter(const AnsiString& fileName);

// <windows>/msagent/chars, POSIX form, without a trailing separator.
AnsiString CharactersFolder();
// The installed character files' names (e.g. "alma.acs"), sorted.
std::vector<AnsiString> InstalledCharacters();
// The path Load uses for an empty VARIANT: the chosen character when it is still installed, else
// the first installed one; "" when there is none.
AnsiString DefaultCharacterPath();
