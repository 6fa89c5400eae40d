/*
 * Reads and writes the program's settings as named values under one key below HKEY_CURRENT_USER.
 * Each function opens its own SettingsKey, which never creates the key, and a missing key ends the
 * function at once with false, KeyMissing or the untouched default. Raising reads are caught per
 * group of values and replaced by fixed fallbacks, or are reported as Unreadable through Attempt.
 * The single-value writes let a raised exception pass to the caller. The speech values go through
 * callbacks, so one reader and one writer serve both the speech control and stored structures.
 */
#include "settings/AgentSettings.h"

#include "registry/TRegistry.h"
#include "speech/wrapper/Activevoiceprojectlib_tlb.h"

#include <memory>

const char* const AgentSettings::KeyPath = "\\Software\\Kelvarion\\Agent";

namespace {

// One access: a registry object rooted at HKEY_CURRENT_USER with the key opened without creating
// it. The object is freed when the step ends, also when a read or write raised.
class SettingsKey {
public:
    SettingsKey() : reg(std::make_unique<TRegistry>())
    {
        reg->RootKey = HKEY_CURRENT_USER;
        // Passing false means the key is only opened, never created, so a missing key sends every
        // caller down its default path.
        opened = reg->OpenKey(AgentSettings::KeyPath, false);
    }
    ~SettingsKey()
    {
        // The key is closed only when it was opened; the unique_ptr then frees the registry
        // object, also when a read or write raised.
        if (opened)
            reg->CloseKey();
    }
    bool Opened() const { return opened; }
    TRegistry& operator*() { return *reg; }
    TRegistry* operator->() { return reg.get(); }

private:
    std::unique_ptr<TRegistry> reg;
    bool opened = false;
};

// Runs one read on the opened key and turns the result into an Outcome: KeyMissing without calling
// read, Unreadable when it raised an Exception, and Read otherwise. A read of several values that
// raises halfway leaves the earlier ones already assigned to the caller's variables.
template <class Read>
AgentSettings::Outcome Attempt(Read read)
{
    SettingsKey key;
    if (!key.Opened())
        return AgentSettings::Outcome::KeyMissing;
    try {
        read(*key);
    } catch (const Exception&) {
        return AgentSettings::Outcome::Unreadable;
    }
    return AgentSettings::Outcome::Read;
}

const char* SpeechValueName(AgentSettings::SpeechValue v)
{
    switch (v) {
    case AgentSettings::SpeechValue::CurrentMode: return "CurrentMode";
    case AgentSettings::SpeechValue::Speed: return "Speed";
    case AgentSettings::SpeechValue::VolumeL: return "VolumeL";
    case AgentSettings::SpeechValue::VolumeR: return "VolumeR";
    case AgentSettings::SpeechValue::Pitch: return "Pitch";
    }
    // Reached only for a value outside the five enumerators.
    return "";
}

// Returns false for a missing key; a raising WriteBool passes through to the caller.
bool WriteOneFlag(const char* name, bool value)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    key->WriteBool(name, value);
    return true;
}

} // namespace

// Each flag is read on its own, so one unreadable flag does not affect the other. The fallbacks
// are NoAgent true and IsEnglish false; a missing key returns the flags as constructed.
AgentSettings::ReaderFlags AgentSettings::ReadReaderFlags()
{
    ReaderFlags flags;
    SettingsKey key;
    if (!key.Opened())
        return flags;
    try {
        flags.NoAgent = key->ReadBool("noAgent");
    } catch (const Exception&) {
        flags.NoAgent = true;
    }
    try {
        flags.IsEnglish = key->ReadBool("isEnglish");
    } catch (const Exception&) {
        flags.IsEnglish = false;
    }
    return flags;
}

bool AgentSettings::ApplySpeechValues(const std::function<void(SpeechValue, int)>& apply)
{
    // The values are read and applied in this order, and a failed read stops there. For example,
    // an unreadable VolumeL leaves CurrentMode and Speed applied and VolumeL, VolumeR and Pitch
    // untouched.
    static const SpeechValue order[] = {SpeechValue::CurrentMode, SpeechValue::Speed, SpeechValue::VolumeL,
                                        SpeechValue::VolumeR, SpeechValue::Pitch};
    SettingsKey key;
    if (!key.Opened())
        return false;
    try {
        for (SpeechValue v : order)
            apply(v, key->ReadInteger(SpeechValueName(v)));
    } catch (const std::exception&) {
        // the first failure ends the attempt; what was applied stays
    }
    // True means only that the key opened, not that all five values were applied.
    return true;
}

bool AgentSettings::ApplySpeechValues(TDirectSS& control)
{
    // Maps each value to its control property; VolumeL and VolumeR go to VolumeLeft and
    // VolumeRight.
    return ApplySpeechValues([&control](SpeechValue which, int value) {
        switch (which) {
        case SpeechValue::CurrentMode: control.CurrentMode = value; break;
        case SpeechValue::Speed: control.Speed = value; break;
        case SpeechValue::VolumeL: control.VolumeLeft = value; break;
        case SpeechValue::VolumeR: control.VolumeRight = value; break;
        case SpeechValue::Pitch: control.Pitch = value; break;
        }
    });
}

AgentSettings::CharacterPlacement AgentSettings::ReadCharacterPlacement()
{
    CharacterPlacement placement;
    SettingsKey key;
    if (!key.Opened())
        return placement;
    try {
        // The path and the position are read independently, so an unreadable path still lets a
        // stored position through.
        placement.Path = key->ReadString("AgentFromFileSystem");
    } catch (const Exception&) {
        placement.Path.clear();
    }
    try {
        placement.X = key->ReadInteger("AgentLastPositionX");
        placement.Y = key->ReadInteger("AgentLastPositionY");
    } catch (const Exception&) {
        // X and Y fall back together: if X reads and Y raises, both become 0, so a half-read
        // position is never returned.
        placement.X = 0;
        placement.Y = 0;
    }
    return placement;
}

AgentSettings::AgentVoice AgentSettings::ReadAgentVoice()
{
    AgentVoice voice;
    SettingsKey key;
    if (!key.Opened())
        return voice;
    // KeyOpened tells the caller that the key existed even when no value in it could be read.
    voice.KeyOpened = true;
    try {
        // The four numbers go into locals and are copied only after all four read; a failure at
        // Pitch leaves all four fields unchanged and TagsRead false.
        LONG speed = key->ReadInteger("Speed");
        LONG volumeL = key->ReadInteger("VolumeL");
        LONG volumeR = key->ReadInteger("VolumeR");
        LONG pitch = key->ReadInteger("Pitch");
        voice.Speed = speed;
        voice.VolumeL = volumeL;
        voice.VolumeR = volumeR;
        voice.Pitch = pitch;
        voice.TagsRead = true;
    } catch (const Exception&) {
        voice.TagsRead = false;
    }
    try {
        voice.ModeID = key->ReadString("ModeID");
    } catch (const Exception&) {
        // an engine mode stored as another type: no mode, and the standard voice flag is not read
        voice.ModeID.clear();
        return voice;
    }
    try {
        voice.UseStandardMode = key->ReadBool("useStandardMode");
    } catch (const Exception&) {
        voice.UseStandardMode = true;
    }
    return voice;
}

bool AgentSettings::WriteLastPosition(const std::function<void(LONG& x, LONG& y)>& position)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    // The callback is called only after the key opened, so the position is not queried when it
    // cannot be stored. A callback that sets nothing stores 0, 0; if the Y write raises, X is
    // already stored.
    LONG x = 0, y = 0;
    position(x, y);
    key->WriteInteger("AgentLastPositionX", x);
    key->WriteInteger("AgentLastPositionY", y);
    return true;
}

AgentSettings::Outcome AgentSettings::ReadSettingsFlags(SettingsFlags& flags)
{
    // Both flags are read in one attempt, so NoAgent can already be set when useStandardMode
    // raises.
    return Attempt([&](TRegistry& reg) {
        flags.NoAgent = reg.ReadBool("noAgent");
        flags.UseStandardMode = reg.ReadBool("useStandardMode");
    });
}

AgentSettings::Outcome AgentSettings::ReadIsEnglish(bool& isEnglish)
{
    return Attempt([&](TRegistry& reg) { isEnglish = reg.ReadBool("isEnglish"); });
}

AgentSettings::Outcome AgentSettings::ReadModeID(AnsiString& modeId)
{
    return Attempt([&](TRegistry& reg) { modeId = reg.ReadString("ModeID"); });
}

AgentSettings::Outcome AgentSettings::ReadCharacterPath(AnsiString& path)
{
    return Attempt([&](TRegistry& reg) { path = reg.ReadString("AgentFromFileSystem"); });
}

AnsiString AgentSettings::ReadModeIDOrRaise()
{
    SettingsKey key;
    // Empty for a missing key, but a failed read is not caught and raises to the caller.
    return key.Opened() ? key->ReadString("ModeID") : AnsiString();
}

bool AgentSettings::WriteSpeechValues(const StoredSpeech& speech)
{
    // The getters refer to speech and are all called inside StoreSpeechValues before it returns,
    // so the reference stays valid.
    return StoreSpeechValues({[&] { return speech.CurrentMode; }, [&] { return speech.ModeID; },
                              [&] { return speech.VolumeL; }, [&] { return speech.VolumeR; },
                              [&] { return speech.Speed; }, [&] { return speech.Pitch; }});
}

bool AgentSettings::StoreSpeechValues(const SpeechSource& source)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    try {
        // Each getter is called just before its write. The first write or getter that raises stops
        // the sequence and returns false, and the values already written stay.
        key->WriteInteger("CurrentMode", source.CurrentMode());
        key->WriteString("ModeID", source.ModeID());
        key->WriteInteger("VolumeL", source.VolumeL());
        key->WriteInteger("VolumeR", source.VolumeR());
        key->WriteInteger("Speed", source.Speed());
        key->WriteInteger("Pitch", source.Pitch());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool AgentSettings::WriteNoAgent(bool value) { return WriteOneFlag("noAgent", value); }
bool AgentSettings::WriteUseStandardMode(bool value) { return WriteOneFlag("useStandardMode", value); }
bool AgentSettings::WriteIsEnglish(bool value) { return WriteOneFlag("isEnglish", value); }

bool AgentSettings::WriteCharacterPath(const AnsiString& path)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    key->WriteString("AgentFromFileSystem", path);
    return true;
}

bool AgentSettings::WriteFlagDefaults(bool noAgent, bool useStandardMode)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    // Returns false for a missing key; if the second write raises, noAgent is already stored.
    key->WriteBool("noAgent", noAgent);
    key->WriteBool("useStandardMode", useStandardMode);
    return true;
}
