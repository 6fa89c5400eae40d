// The shared configuration: the readers' defaults and the one-attempt reads.
#include "configuration/AgentSettings.h"
#include "configuration/AgentValues.h"

#include "StoredValues.h"

#include "registry/Registry.h"
#include "registry/TRegistry.h"
#include "support/CaseName.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Each test starts from TestMachine's empty state, so the configuration key exists only where a
// test creates it.
class AgentSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { machine_.EnterEmpty(); }

    // Creates the key (as the installer does) with these values; nullopt leaves the key out.
    static void Configure(const std::optional<Values>& values)
    {
        // Values are added to a key that already exists, which is why later Configure calls in a
        // test build on earlier ones.
        if (values)
            CreateConfiguration(*values);
    }

    static bool KeyExists()
    {
        HKEY key = nullptr;
        // Opens for reading only, so checking for the key cannot create it.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, AgentValues::KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    TestMachine machine_;
};

struct FlagCase {
    const char* name;
    std::optional<Values> stored;
    // The values the readers must return for the stored values.
    bool noAgent, isEnglish;
};

// Makes gtest print only the case name when a case fails.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

// Worked defaults: with no key both flags are false, while a present key with NoAgent missing or
// stored as text reads NoAgent as true. IsEnglish is true for any non-zero number, such as 2, and
// false when stored as text.
const FlagCase FlagCases[] = {
    {"KeyMissing", std::nullopt, false, false},
    {"ValuesMissing", Values{}, true, false},
    {"Stored", Values{{AgentValues::NoAgent, DWORD(0)}, {AgentValues::IsEnglish, DWORD(1)}}, false, true},
    {"NoAgentAsText", Values{{AgentValues::NoAgent, std::string("0")}, {AgentValues::IsEnglish, DWORD(0)}},
     true, false},
    {"IsEnglishTwo", Values{{AgentValues::NoAgent, DWORD(0)}, {AgentValues::IsEnglish, DWORD(2)}}, false,
     true},
    {"IsEnglishAsText", Values{{AgentValues::NoAgent, DWORD(1)}, {AgentValues::IsEnglish, std::string("1")}},
     true, false},
};

class ReaderFlagsTest : public AgentSettingsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ReaderFlagsTest, TakesTheReadersDefaults)
{
    const FlagCase& c = GetParam();
    Configure(c.stored);
    AgentSettings::ReaderFlags flags = AgentSettings::ReadReaderFlags();
    EXPECT_EQ(flags.NoAgent, c.noAgent);
    EXPECT_EQ(flags.IsEnglish, c.isEnglish);
    EXPECT_EQ(KeyExists(), c.stored.has_value()) << "a reader never creates the key";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderFlagsTest, ::testing::ValuesIn(FlagCases), CaseName());

using Applied = std::vector<std::pair<AgentSettings::SpeechValue, int>>;
using SV = AgentSettings::SpeechValue;

// Runs ApplySpeechValues and collects each value and number handed to the callback. Throwing for
// the value "refuse" imitates a control that rejects it. The optional out-parameter receives
// whether the key was opened.
Applied ApplyAll(bool* keyOpened = nullptr, std::optional<SV> refuse = std::nullopt)
{
    Applied applied;
    bool opened = AgentSettings::ApplySpeechValues([&](SV v, int n) {
        if (refuse && v == *refuse)
            throw Exception("refused");
        applied.emplace_back(v, n);
    });
    if (keyOpened)
        *keyOpened = opened;
    return applied;
}

TEST_F(AgentSettingsTest, SpeechValuesStopAtTheFirstMissingOrUnreadableOne)
{
    bool opened = true;
    EXPECT_TRUE(ApplyAll(&opened).empty());
    EXPECT_FALSE(opened);

    Configure(Values{{AgentValues::CurrentMode, DWORD(3)},
                     {AgentValues::Speed, DWORD(170)},
                     {AgentValues::VolumeR, DWORD(40)},
                     {AgentValues::Pitch, DWORD(90)}});
    // Values are applied in the order CurrentMode, Speed, VolumeL, VolumeR, Pitch. VolumeL is
    // missing, so the attempt stops after Speed, even though VolumeR and Pitch are stored.
    EXPECT_EQ(ApplyAll(&opened), (Applied{{SV::CurrentMode, 3}, {SV::Speed, 170}}));
    EXPECT_TRUE(opened);

    Configure(Values{{AgentValues::VolumeL, DWORD(50)}, {AgentValues::Pitch, std::string("90")}});
    // Now VolumeL exists, but Pitch is stored as text and cannot be read, so the attempt stops
    // after VolumeR.
    EXPECT_EQ(ApplyAll(),
              (Applied{{SV::CurrentMode, 3}, {SV::Speed, 170}, {SV::VolumeL, 50}, {SV::VolumeR, 40}}));

    // A value the control refuses ends the attempt as well.
    EXPECT_EQ(ApplyAll(nullptr, SV::Speed), (Applied{{SV::CurrentMode, 3}}));
}

TEST_F(AgentSettingsTest, PositionIsReadAsOneAttempt)
{
    Configure(Values{{AgentValues::AgentFromFileSystem, std::string("/chars/merlin.acs")},
                     {AgentValues::AgentLastPositionX, DWORD(300)}});
    // The path is read even though the position is incomplete.
    AgentSettings::CharacterPlacement p = AgentSettings::ReadCharacterPlacement();
    EXPECT_EQ(p.Path, "/chars/merlin.acs");
    EXPECT_EQ(p.X, 0) << "X readable and Y missing is no stored position";
    EXPECT_EQ(p.Y, 0);

    // DWORD(-20) stores the bit pattern of -20, and the reader turns it back into a signed -20.
    Configure(Values{{AgentValues::AgentLastPositionY, DWORD(-20)}});
    p = AgentSettings::ReadCharacterPlacement();
    EXPECT_EQ(p.X, 300);
    EXPECT_EQ(p.Y, -20) << "positions are signed";
}

TEST_F(AgentSettingsTest, AgentVoiceDefaults)
{
    // Without the key the voice reports that it opened nothing.
    EXPECT_FALSE(AgentSettings::ReadAgentVoice().KeyOpened);

    Configure(Values{{AgentValues::Speed, DWORD(150)},
                     {AgentValues::VolumeL, DWORD(100)},
                     {AgentValues::VolumeR, DWORD(51)},
                     {AgentValues::ModeID, std::string("abc")}});
    AgentSettings::AgentVoice v = AgentSettings::ReadAgentVoice();
    EXPECT_TRUE(v.KeyOpened);
    EXPECT_FALSE(v.TagsRead) << "Pitch missing: no tags at all";
    EXPECT_EQ(v.ModeID, "abc");
    EXPECT_TRUE(v.UseStandardMode) << "useStandardMode missing counts as set";

    Configure(Values{{AgentValues::Pitch, DWORD(100)}, {AgentValues::UseStandardMode, DWORD(0)}});
    v = AgentSettings::ReadAgentVoice();
    EXPECT_TRUE(v.TagsRead);
    EXPECT_EQ(v.Speed, 150);
    EXPECT_EQ(v.VolumeR, 51);
    EXPECT_FALSE(v.UseStandardMode);

    Configure(Values{{AgentValues::ModeID, DWORD(7)}});
    v = AgentSettings::ReadAgentVoice();
    // A number where the text is expected leaves ModeID empty.
    EXPECT_EQ(v.ModeID, "") << "an engine mode that is no text sets no mode";
}

TEST_F(AgentSettingsTest, PositionIsWrittenOnlyIntoAnExistingKey)
{
    bool asked = false;
    // With no key the callback is never called and the function returns false.
    EXPECT_FALSE(AgentSettings::WriteLastPosition([&](LONG&, LONG&) { asked = true; }));
    EXPECT_FALSE(asked) << "without the key the character is not even asked";
    EXPECT_FALSE(KeyExists());

    Configure(Values{});
    // A negative coordinate survives the write and the read back.
    EXPECT_TRUE(AgentSettings::WriteLastPosition([](LONG& x, LONG& y) {
        x = 886;
        y = -5;
    }));
    AgentSettings::CharacterPlacement p = AgentSettings::ReadCharacterPlacement();
    EXPECT_EQ(p.X, 886);
    EXPECT_EQ(p.Y, -5);
}

TEST_F(AgentSettingsTest, SettingsProgramReadsTellKeyMissingFromUnreadable)
{
    AgentSettings::SettingsFlags flags;
    EXPECT_EQ(AgentSettings::ReadSettingsFlags(flags), AgentSettings::Outcome::KeyMissing);
    EXPECT_FALSE(AgentSettings::WriteNoAgent(true)) << "writers never create the key";

    Configure(Values{{AgentValues::NoAgent, DWORD(0)}});
    // A key that holds only NoAgent is reported as Unreadable, not as KeyMissing.
    EXPECT_EQ(AgentSettings::ReadSettingsFlags(flags), AgentSettings::Outcome::Unreadable);
    // Writes the flag values the settings read needs, after which the same read succeeds.
    ASSERT_TRUE(AgentSettings::WriteFlagDefaults(false, true));
    EXPECT_EQ(AgentSettings::ReadSettingsFlags(flags), AgentSettings::Outcome::Read);
    EXPECT_TRUE(flags.UseStandardMode);

    AnsiString path = "vorher";
    EXPECT_EQ(AgentSettings::ReadCharacterPath(path), AgentSettings::Outcome::Read);
    // The earlier content of path is replaced, so the caller never sees stale text.
    EXPECT_EQ(path, "") << "a missing text reads as empty";
    EXPECT_EQ(AgentSettings::ReadModeIDOrRaise(), "");
}

TEST_F(AgentSettingsTest, SpeechValuesAreStoredInTheirOrderUntilOneFails)
{
    std::vector<std::string> asked;
    using namespace AgentValues;
    // Builds a source callable that records the value's name when asked and returns n. name and n
    // are captured by value because the callable outlives this call.
    auto number = [&](const NumberValue& value, int n) {
        const char* name = value.Name;
        return [&asked, name, n] {
            asked.push_back(name);
            return n;
        };
    };
    const AgentSettings::SpeechSource source{number(CurrentMode, 2),
                                             [&] {
                                                 asked.push_back(ModeID.Name);
                                                 return AnsiString("mode-2");
                                             },
                                             number(VolumeL, 10),
                                             number(VolumeR, 20),
                                             number(Speed, 30),
                                             number(Pitch, 40)};
    EXPECT_FALSE(AgentSettings::StoreSpeechValues(source)) << "without the key nothing is stored";
    EXPECT_TRUE(asked.empty()) << "nor asked";

    Configure(Values{});
    ASSERT_TRUE(AgentSettings::StoreSpeechValues(source));
    // Values are asked in the order the source lists them, which differs from the order in which
    // ApplySpeechValues hands them out.
    EXPECT_EQ(asked, (std::vector<std::string>{CurrentMode.Name, ModeID.Name, VolumeL.Name, VolumeR.Name,
                                               Speed.Name, Pitch.Name}));
    EXPECT_EQ(
        ApplyAll(),
        (Applied{
            {SV::CurrentMode, 2}, {SV::Speed, 30}, {SV::VolumeL, 10}, {SV::VolumeR, 20}, {SV::Pitch, 40}}));
    EXPECT_EQ(AgentSettings::ReadModeIDOrRaise(), "mode-2");

    // A source that raises ends the attempt: what was written before stays.
    AgentSettings::SpeechSource failing = source;
    failing.CurrentMode = [] { return 5; };
    failing.VolumeL = [] { return 11; };
    failing.VolumeR = []() -> int { throw Exception("no volume"); };
    failing.Speed = [] { return 99; };
    // VolumeR throws, so CurrentMode 5 and VolumeL 11, asked earlier, are already written, while
    // Speed 99 is never asked and keeps its 30.
    EXPECT_FALSE(AgentSettings::StoreSpeechValues(failing));
    EXPECT_EQ(
        ApplyAll(),
        (Applied{
            {SV::CurrentMode, 5}, {SV::Speed, 30}, {SV::VolumeL, 11}, {SV::VolumeR, 20}, {SV::Pitch, 40}}));
}

} // namespace
