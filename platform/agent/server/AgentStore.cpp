/*
 * Keeps the server's settings (the balloon and speech flags and the chosen default character) as
 * values under AgentServerKey, and lists the *.acs files in the characters folder.
 * DefaultCharacterPath combines the two to pick the file Load uses.
 */
#include "agent/server/AgentStore.h"

#include "base/Environment.h"
#include "base/Files.h"
#include "registry/TRegistry.h"

#include <algorithm>

namespace {

bool ReadFlag(TRegistry& reg, const char* name, bool fallback)
{
    try {
        // A missing value, or any Exception while reading it, gives the fallback, so a damaged
        // value never stops the server.
        return reg.ValueExists(name) ? reg.ReadBool(name) : fallback;
    } catch (const Exception&) {
        return fallback;
    }
}

} // namespace

AgentOutputSettings ReadOutputSettings()
{
    AgentOutputSettings s;
    TRegistry reg;
    // When the key cannot be opened, the struct's defaults are returned.
    if (reg.OpenKeyReadOnly(AgentServerKey)) {
        s.Balloon = ReadFlag(reg, "BalloonEnabled", s.Balloon);
        s.Speech = ReadFlag(reg, "SpeechOutput", s.Speech);
    }
    return s;
}

void WriteOutputSettings(const AgentOutputSettings& s)
{
    TRegistry reg;
    // The key is opened for writing, and the second argument allows it to be created; a failure
    // raises.
    if (!reg.OpenKey(AgentServerKey, true))
        throw ERegistryException(std::string("cannot create the key HKEY_CURRENT_USER") + AgentServerKey);
    reg.WriteBool("BalloonEnabled", s.Balloon);
    reg.WriteBool("SpeechOutput", s.Speech);
}

AnsiString ReadDefaultCharacter()
{
    TRegistry reg;
    // A missing key or a value that cannot be read both give "".
    if (!reg.OpenKeyReadOnly(AgentServerKey))
        return "";
    try {
        return reg.ReadString("DefaultCharacter");
    } catch (const Exception&) {
        return "";
    }
}

void WriteDefaultCharacter(const AnsiString& fileName)
{
    TRegistry reg;
    if (!reg.OpenKey(AgentServerKey, true))
        throw ERegistryException(std::string("cannot create the key HKEY_CURRENT_USER") + AgentServerKey);
    reg.WriteString("DefaultCharacter", fileName);
}

AnsiString CharactersFolder() { return TonwickRoot() + "/windows/msagent/chars"; }

std::vector<AnsiString> InstalledCharacters()
{
    std::vector<AnsiString> names;
    TSearchRec found;
    // Lists only entries matching the given attributes; FindClose runs even when nothing was
    // found.
    for (bool more = FindFirst(CharactersFolder() + "/*.acs", faReadOnly | faArchive, found) == 0; more;
         more = FindNext(found) == 0)
        names.push_back(found.Name);
    FindClose(found);
    // Sorted so that the fallback in DefaultCharacterPath is the same on every call.
    std::sort(names.begin(), names.end());
    return names;
}

AnsiString DefaultCharacterPath()
{
    std::vector<AnsiString> installed = InstalledCharacters();
    if (installed.empty())
        return "";
    AnsiString chosen = ReadDefaultCharacter();
    bool present = std::find(installed.begin(), installed.end(), chosen) != installed.end();
    // E.g. with "alma.acs" and "bert.acs" installed and "carl.acs" stored, the stored name is not
    // present, so the result is the folder + "/alma.acs".
    return CharactersFolder() + "/" + (present ? chosen : installed.front());
}
