/*
 * Reads and writes the shared configuration values through a short-lived wrapper: each public
 * function builds a SettingsKey, which opens the key under HKEY_CURRENT_USER without creating it,
 * and gives up at once with a default, false or KeyMissing when the key does not open. The
 * overloaded Read and Write calls are picked by the value's declared type in AgentValues, so a
 * flag goes through ReadBool, a number through ReadInteger and a text through ReadString. Failed
 * reads are handled in three ways: ReadOrDefault swaps one failed read for the value's default,
 * Attempt turns a group of reads into an Outcome, and some functions catch a whole sequence. The
 * single writers and ReadModeIDOrRaise let exceptions pass to the caller once the key object is
 * destroyed.
 */
#include "configuration/AgentSettings.h"

#include "configuration/AgentValues.h"

#include "registry/TRegistry.h"
#include "speech/wrapper/Activevoiceprojectlib_tlb.h"

#include <memory>

using namespace AgentValues;

namespace {

// One access: a registry object rooted at HKEY_CURRENT_USER with the key opened without creating
// it. The object is freed when the step ends, also when a read or write raised.
class SettingsKey {
public:
    // The registry object lives on the heap under a unique_ptr, so it is freed when the
    // SettingsKey goes out of scope, also during unwinding.
    SettingsKey() : reg_(std::make_unique<TRegistry>())
    {
        reg_->RootKey = HKEY_CURRENT_USER;
        opened_ = reg_->OpenKey(AgentValues::KeyPath, false);
    }
    // CloseKey runs only when OpenKey succeeded.
    ~SettingsKey()
    {
        if (opened_)
            reg_->CloseKey();
    }
    bool Opened() const { return opened_; }

    // Each value read and written as the table declares it.
    bool Read(const FlagValue& v) { return reg_->ReadBool(v.Name); }
    LONG Read(const NumberValue& v) { return reg_->ReadInteger(v.Name); }
    AnsiString Read(const TextValue& v) { return reg_->ReadString(v.Name); }
    void Write(const FlagValue& v, bool value) { reg_->WriteBool(v.Name, value); }
    void Write(const NumberValue& v, LONG value) { reg_->WriteInteger(v.Name, value); }
    void Write(const TextValue& v, const AnsiString& value) { reg_->WriteString(v.Name, value); }

private:
    std::unique_ptr<TRegistry> reg_;
    bool opened_ = false;
};

// KeyMissing when the key does not open, Unreadable when a read raises Exception, Read otherwise.
// The first raise skips the reads after it, but assignments already made stay. In
// ReadSettingsFlags, a failing useStandardMode leaves flags.NoAgent already set.
template <class Read>
AgentSettings::Outcome Attempt(Read read)
{
    SettingsKey key;
    if (!key.Opened())
        return AgentSettings::Outcome::KeyMissing;
    try {
        read(key);
    } catch (const Exception&) {
        return AgentSettings::Outcome::Unreadable;
    }
    return AgentSettings::Outcome::Read;
}

// Maps each SpeechValue to its table entry. The return after the switch covers a value outside the
// enumerators and gives CurrentMode.
const NumberValue& Stored(AgentSettings::SpeechValue v)
{
    switch (v) {
    case AgentSettings::SpeechValue::CurrentMode: return AgentValues::CurrentMode;
    case AgentSettings::SpeechValue::Speed: return AgentValues::Speed;
    case AgentSettings::SpeechValue::VolumeL: return AgentValues::VolumeL;
    case AgentSettings::SpeechValue::VolumeR: return AgentValues::VolumeR;
    case AgentSettings::SpeechValue::Pitch: return AgentValues::Pitch;
    }
    return AgentValues::CurrentMode;
}

// One value, or its default when it is missing or unreadable.
template <class Value>
auto ReadOrDefault(SettingsKey& key, const Value& v) -> decltype(key.Read(v))
{
    // Used here only with flags and texts, whose Default converts to the Read's return type: bool
    // for a flag, AnsiString from a const char* for a text.
    try {
        return key.Read(v);
    } catch (const Exception&) {
        return v.Default;
    }
}

// A write that raises is not caught here; the key is closed and freed while the exception passes.
template <class Value, class T>
bool WriteOne(const Value& v, const T& value)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    key.Write(v, value);
    return true;
}

} // namespace

// A key that does not open leaves the struct's false, false. Once the key opens, an unreadable
// noAgent gives NoAgent's default, true.
AgentSettings::ReaderFlags AgentSettings::ReadReaderFlags()
{
    ReaderFlags flags;
    SettingsKey key;
    if (!key.Opened())
        return flags;
    flags.NoAgent = ReadOrDefault(key, NoAgent);
    flags.IsEnglish = ReadOrDefault(key, IsEnglish);
    return flags;
}

bool AgentSettings::ApplySpeechValues(const std::function<void(SpeechValue, int)>& apply)
{
    // The static array fixes the order in which values are read and handed to apply().
    static const SpeechValue order[] = {SpeechValue::CurrentMode, SpeechValue::Speed, SpeechValue::VolumeL,
                                        SpeechValue::VolumeR, SpeechValue::Pitch};
    SettingsKey key;
    if (!key.Opened())
        return false;
    // True is returned even when the loop ended early; only a key that did not open gives false.
    // Each LONG read is passed to apply() as an int.
    try {
        for (SpeechValue v : order)
            apply(v, key.Read(Stored(v)));
    } catch (const std::exception&) {
        // the first failure ends the attempt; what was applied stays
    }
    return true;
}

bool AgentSettings::ApplySpeechValues(TDirectSS& control)
{
    // Each SpeechValue sets the TDirectSS property of the same meaning.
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
    // X and Y are read in one try: if Y raises after X was read, X is also reset, so the position
    // is either both stored values or both defaults (0, 0).
    placement.Path = ReadOrDefault(key, AgentFromFileSystem);
    try {
        placement.X = key.Read(AgentLastPositionX);
        placement.Y = key.Read(AgentLastPositionY);
    } catch (const Exception&) {
        placement.X = *AgentLastPositionX.Default;
        placement.Y = *AgentLastPositionY.Default;
    }
    return placement;
}

AgentSettings::AgentVoice AgentSettings::ReadAgentVoice()
{
    AgentVoice voice;
    SettingsKey key;
    if (!key.Opened())
        return voice;
    voice.KeyOpened = true;
    // The four numbers go into locals first, so voice keeps its zeros unless all four reads
    // succeed.
    try {
        LONG speed = key.Read(Speed);
        LONG volumeL = key.Read(VolumeL);
        LONG volumeR = key.Read(VolumeR);
        LONG pitch = key.Read(Pitch);
        voice.Speed = speed;
        voice.VolumeL = volumeL;
        voice.VolumeR = volumeR;
        voice.Pitch = pitch;
        voice.TagsRead = true;
    } catch (const Exception&) {
        voice.TagsRead = false;
    }
    // A ModeID that cannot be read returns before useStandardMode, which then keeps the struct's
    // default.
    try {
        voice.ModeID = key.Read(ModeID);
    } catch (const Exception&) {
        // an engine mode stored as another type: no mode, and the standard voice flag is not read
        voice.ModeID = ModeID.Default;
        return voice;
    }
    voice.UseStandardMode = ReadOrDefault(key, UseStandardMode);
    return voice;
}

bool AgentSettings::WriteLastPosition(const std::function<void(LONG& x, LONG& y)>& position)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    // position() fills x and y, which start at 0; it runs only after the key has opened.
    LONG x = 0, y = 0;
    position(x, y);
    key.Write(AgentLastPositionX, x);
    key.Write(AgentLastPositionY, y);
    return true;
}

AgentSettings::Outcome AgentSettings::ReadSettingsFlags(SettingsFlags& flags)
{
    return Attempt([&](SettingsKey& key) {
        flags.NoAgent = key.Read(NoAgent);
        flags.UseStandardMode = key.Read(UseStandardMode);
    });
}

AgentSettings::Outcome AgentSettings::ReadIsEnglish(bool& isEnglish)
{
    return Attempt([&](SettingsKey& key) { isEnglish = key.Read(IsEnglish); });
}

AgentSettings::Outcome AgentSettings::ReadCharacterPath(AnsiString& path)
{
    return Attempt([&](SettingsKey& key) { path = key.Read(AgentFromFileSystem); });
}

// A raising Read passes straight to the caller; a key that does not open gives an empty text.
AnsiString AgentSettings::ReadModeIDOrRaise()
{
    SettingsKey key;
    return key.Opened() ? key.Read(ModeID) : AnsiString();
}

bool AgentSettings::StoreSpeechValues(const SpeechSource& source)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    // Each source function is called just before its own write, so a raise in the third one
    // (VolumeL) leaves CurrentMode and ModeID written and returns false.
    try {
        key.Write(CurrentMode, source.CurrentMode());
        key.Write(ModeID, source.ModeID());
        key.Write(VolumeL, source.VolumeL());
        key.Write(VolumeR, source.VolumeR());
        key.Write(Speed, source.Speed());
        key.Write(Pitch, source.Pitch());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool AgentSettings::WriteNoAgent(bool value) { return WriteOne(NoAgent, value); }
bool AgentSettings::WriteUseStandardMode(bool value) { return WriteOne(UseStandardMode, value); }
bool AgentSettings::WriteIsEnglish(bool value) { return WriteOne(IsEnglish, value); }

bool AgentSettings::WriteCharacterPath(const AnsiString& path)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    key.Write(AgentFromFileSystem, path);
    return true;
}

// noAgent is written first; if that write raises, useStandardMode is not written.
bool AgentSettings::WriteFlagDefaults(bool noAgent, bool useStandardMode)
{
    SettingsKey key;
    if (!key.Opened())
        return false;
    key.Write(NoAgent, noAgent);
    key.Write(UseStandardMode, useStandardMode);
    return true;
}
