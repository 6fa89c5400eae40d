#pragma once
// The configuration both programs share: the values of the key AgentValues::KeyPath under
// HKEY_CURRENT_USER. Every function here is one self-contained access: its own registry object,
// the key opened without creating it, the reads or writes, the object freed. Neither program ever
// creates the key; when it does not open, a step reads and writes nothing.
#include "base/AnsiString.h"
#include "base/WinTypes.h"
#include "configuration/AgentValues.h"

#include <functional>

class TDirectSS;

class AgentSettings {
public:
    // How a read of one value (or one group read as one attempt) came out.
    enum class Outcome { KeyMissing, Unreadable, Read };

    // --- reading program ---------------------------------------------------------------------

    // noAgent and isEnglish for the main form. Key missing: both false. noAgent missing or not a
    // number: true. isEnglish missing or not a number: false. Any non-zero number is true.
    struct ReaderFlags {
        bool NoAgent = false;
        bool IsEnglish = false;
    };
    static ReaderFlags ReadReaderFlags();

    // The speech control's stored values, in reading order.
    enum class SpeechValue { CurrentMode, Speed, VolumeL, VolumeR, Pitch };
    // One attempt: CurrentMode, Speed, VolumeL, VolumeR, Pitch, each handed to apply() as soon as it
    // is read. The first value that is missing or not a number, or an exception thrown by apply(),
    // ends the attempt silently; what was applied before stays applied.
    // Returns false when the key did not open (nothing applied).
    static bool ApplySpeechValues(const std::function<void(SpeechValue, int)>& apply);
    // The same onto the speech control's properties of the same meaning.
    static bool ApplySpeechValues(TDirectSS& control);

    // The first read of loading the character: the character file and, as one attempt, the last
    // position. Path: "" when missing or unreadable. Position: 0, 0 when the key is missing or
    // either value is missing or unreadable.
    struct CharacterPlacement {
        AnsiString Path = AgentValues::AgentFromFileSystem.Default;
        LONG X = *AgentValues::AgentLastPositionX.Default;
        LONG Y = *AgentValues::AgentLastPositionY.Default;
    };
    static CharacterPlacement ReadCharacterPlacement();

    // The second read of loading the character, one opening of the key: the speech tags' numbers
    // as one attempt (Speed, VolumeL, VolumeR, Pitch), then ModeID, then useStandardMode.
    struct AgentVoice {
        bool KeyOpened = false;
        bool TagsRead = false; // all four numbers were read
        LONG Speed = 0, VolumeL = 0, VolumeR = 0, Pitch = 0;
        AnsiString ModeID; // "" when missing, not a text, or the key is missing
        bool UseStandardMode = AgentValues::UseStandardMode.Default; // also when not read
    };
    static AgentVoice ReadAgentVoice();

    // Stores the character's last position when the key opens: position() is asked only then, and
    // X is written before Y. Returns false when the key did not open. A failed write raises
    // ERegistryException (after the registry object is freed).
    static bool WriteLastPosition(const std::function<void(LONG& x, LONG& y)>& position);

    // --- settings program --------------------------------------------------------------------

    // One attempt: noAgent, then useStandardMode.
    struct SettingsFlags {
        bool NoAgent = false;
        bool UseStandardMode = false;
    };
    static Outcome ReadSettingsFlags(SettingsFlags& flags);
    // isEnglish (Read: value as flag).
    static Outcome ReadIsEnglish(bool& isEnglish);
    // ModeID: "" when the key or the value is missing; raises ERegistryException when the value is
    // not a text.
    static AnsiString ReadModeIDOrRaise();
    // AgentFromFileSystem: missing gives Read with "".
    static Outcome ReadCharacterPath(AnsiString& path);

    // The speech values as the settings program stores them, as one attempt, each taken from its
    // source just before it is written:
    // CurrentMode, ModeID, VolumeL, VolumeR, Speed, Pitch. A source or a write that raises ends
    // the attempt silently; the values written before stay written. False when the key did not
    // open or the attempt ended early.
    struct SpeechSource {
        std::function<int()> CurrentMode;
        std::function<AnsiString()> ModeID;
        std::function<int()> VolumeL, VolumeR, Speed, Pitch;
    };
    static bool StoreSpeechValues(const SpeechSource& source);

    // Single writers; each returns false when the key did not open and raises ERegistryException
    // when the value cannot be written.
    static bool WriteNoAgent(bool value);
    static bool WriteUseStandardMode(bool value);
    static bool WriteIsEnglish(bool value);
    static bool WriteCharacterPath(const AnsiString& path);
    // The settings program's defaults for both flags, noAgent first.
    static bool WriteFlagDefaults(bool noAgent, bool useStandardMode);
};
