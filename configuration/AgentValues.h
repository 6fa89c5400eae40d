#pragma once
// The values of the shared configuration key, each declared once: its stored name, its type, the
// default a reader takes when the value is missing or unreadable, where there is one, and what the
// installer stores, where it stores anything. Reading, writing, the installer and the tests take
// names and types from here.
#include "base/WinTypes.h"

#include <optional>

// Flags are stored as REG_DWORD 0 or 1 (any non-zero number reads as set), numbers as REG_DWORD
// holding a signed 32-bit integer, texts as REG_SZ.
enum class AgentValueType { Flag, Number, Text };

struct FlagValue {
    const char* Name;
    bool Default;
    std::optional<bool> Installed = std::nullopt; // stored by the installer when the value is missing
};
struct NumberValue {
    const char* Name;
    std::optional<LONG> Default; // none: the speech control keeps its own value
};
struct TextValue {
    const char* Name;
    const char* Default;
};

// One line of the table: what every value has, whatever its type.
struct AgentValueEntry {
    const char* Name;
    AgentValueType Type;
    constexpr AgentValueEntry(const FlagValue& v) : Name(v.Name), Type(AgentValueType::Flag) {}
    constexpr AgentValueEntry(const NumberValue& v) : Name(v.Name), Type(AgentValueType::Number) {}
    constexpr AgentValueEntry(const TextValue& v) : Name(v.Name), Type(AgentValueType::Text) {}
};

namespace AgentValues {

// Under HKEY_CURRENT_USER; the installer creates it, the programs never do.
inline constexpr const char* KeyPath = "\\Software\\Kelvarion\\Agent";

// The reading program runs without the character when noAgent cannot be read; the settings
// program chooses its own start value for the box (see its form). The installer switches the
// character on, on a machine without the character server too: the reading program then says
// what is missing.
inline constexpr FlagValue NoAgent{"noAgent", true, false};
inline constexpr FlagValue UseStandardMode{"useStandardMode", true};
inline constexpr FlagValue IsEnglish{"isEnglish", false};
inline constexpr TextValue AgentFromFileSystem{"AgentFromFileSystem", ""};
inline constexpr NumberValue CurrentMode{"CurrentMode", std::nullopt};
inline constexpr TextValue ModeID{"ModeID", ""};
inline constexpr NumberValue Speed{"Speed", std::nullopt};
inline constexpr NumberValue Pitch{"Pitch", std::nullopt};
inline constexpr NumberValue VolumeL{"VolumeL", std::nullopt};
inline constexpr NumberValue VolumeR{"VolumeR", std::nullopt};
inline constexpr NumberValue AgentLastPositionX{"AgentLastPositionX", 0};
inline constexpr NumberValue AgentLastPositionY{"AgentLastPositionY", 0};

inline constexpr AgentValueEntry Table[] = {
    NoAgent, UseStandardMode, IsEnglish, AgentFromFileSystem, CurrentMode,       ModeID, Speed,
    Pitch,   VolumeL,         VolumeR,   AgentLastPositionX,  AgentLastPositionY};

} // namespace AgentValues
