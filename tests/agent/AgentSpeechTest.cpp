// What a character says: the text reaches speech capture exactly as Speak received it, the speech
// tags in it change the voice and are never spoken, and SetTTSModeID chooses the engine mode.
#include "AgentMachineTest.h"

#include "agent/core/CharacterFile.h"
#include "com/BstrHolder.h"
#include "registry/TRegistry.h"
#include "speech/engine/SpeechModes.h"
#include "support/Files.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The 16-bit samples of the captured audio, one vector per spoken text, in order.
std::vector<std::vector<int16_t>> CapturedAudio(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : FolderEntries(folder))
        if (std::filesystem::path(name).extension() == ".wav")
            names.push_back(name);
    std::sort(names.begin(), names.end());
    std::vector<std::vector<int16_t>> audio;
    for (const std::string& name : names) {
        std::string bytes = ReadFile(folder + "/" + name);
        std::vector<int16_t> samples((bytes.size() > 44 ? bytes.size() - 44 : 0) / 2);
        if (!samples.empty())
            std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
        audio.push_back(std::move(samples));
    }
    return audio;
}

int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

enum class Relation { SameLength, Shorter, Quieter, OtherAudio };

struct TagCase {
    const char* Name;
    std::string Text, Reference; // the second is spoken after the first
    Relation Expected;           // of the first's audio to the second's
};

} // namespace

class AgentSpeech : public AgentMachineTest {
protected:
    // Speaks the texts one after the other and waits until the character is idle again.
    void SpeakAll(IAgentCharacterEx* character, const std::vector<std::string>& texts)
    {
        sink_->Events.clear();
        LONG request = 0;
        for (const std::string& t : texts)
            ASSERT_EQ(character->Speak(BstrHolder(t).Get(), nullptr, &request), S_OK);
        ASSERT_TRUE(WaitFor("Idle(" + std::to_string(characterID_) + ",1)"));
    }
};

TEST_F(AgentSpeech, TagsChangeTheVoiceAreNeverSpokenAndCaptureKeepsThem)
{
    const std::string sentence = "Guten Tag, dies ist ein Satz zum Vergleichen.";
    const TagCase cases[] = {
        {"a tag with the standard speed is not spoken", " \\Spd=175\\ " + sentence, " " + sentence,
         Relation::SameLength},
        {"all three tags of a reading, at the standard values",
         " \\Pit=50\\  \\Spd=175\\  \\Vol=100\\  " + sentence, " " + sentence, Relation::SameLength},
        {"speed", "\\Spd=400\\" + sentence, "\\Spd=100\\" + sentence, Relation::Shorter},
        {"volume", "\\Vol=20\\" + sentence, "\\vol=100\\" + sentence, Relation::Quieter},
        {"pitch", "\\Pit=0\\" + sentence, "\\Pit=100\\" + sentence, Relation::OtherAudio},
        {"out of range values are held at the limits", "\\Spd=99999\\" + sentence, "\\Spd=450\\" + sentence,
         Relation::SameLength},
    };
    ComPtr<IAgentCharacterEx> character = LoadCharacter();
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TakeSpoken();
        SpeakAll(character.Get(), {c.Text, c.Reference});
        EXPECT_EQ(Spoken(), (std::vector<std::string>{c.Text, c.Reference}));
        std::vector<std::vector<int16_t>> audio = CapturedAudio(Capture);
        ASSERT_EQ(audio.size(), 2u);
        ASSERT_FALSE(audio[1].empty());
        switch (c.Expected) {
        case Relation::SameLength:
            // espeak-ng carries a little state from one text to the next: equal within 2 %. A
            // spoken tag would add a second or more.
            EXPECT_NEAR(double(audio[0].size()), double(audio[1].size()), audio[1].size() * 0.02);
            break;
        case Relation::Shorter: EXPECT_LT(audio[0].size() * 2, audio[1].size()); break;
        case Relation::Quieter: EXPECT_LT(Peak(audio[0]) * 2, Peak(audio[1])); break;
        case Relation::OtherAudio: EXPECT_FALSE(audio[0] == audio[1]); break;
        }
    }
}

TEST_F(AgentSpeech, TheBalloonShowsTheTextWithoutItsTags)
{
    // Without speech output the balloon stays for as long as the text takes to read.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Tonwick\\AgentServer", true));
    reg.WriteBool("SpeechOutput", false);
    ComPtr<IAgentCharacterEx> character = LoadCharacter();
    LONG request = 0;
    // A hidden character speaks without a balloon.
    ASSERT_EQ(character->Speak(BstrHolder("Unsichtbar.").Get(), nullptr, &request), S_OK);
    ASSERT_TRUE(WaitFor("RequestComplete(" + std::to_string(request) + ",0)"));
    EXPECT_TRUE(sink_->Only({"BalloonVisibleState"}).empty());

    character->Show(TRUE, &request);
    BstrHolder text(" \\Pit=50\\  \\Spd=80\\  \\Vol=100\\  Guten Tag, liebe Leute, hier spricht Alma.");
    ASSERT_EQ(character->Speak(text.Get(), nullptr, &request), S_OK);
    ASSERT_TRUE(WaitFor("BalloonVisibleState(" + std::to_string(characterID_) + ",1)"));
    ASSERT_NE(Balloon(), nullptr);
    EXPECT_TRUE(Balloon()->isVisible());
    EXPECT_EQ(Balloon()->accessibleName().toStdString(), "Guten Tag, liebe Leute, hier spricht Alma.");
    ASSERT_TRUE(WaitFor("Idle(" + std::to_string(characterID_) + ",1)"));
    EXPECT_FALSE(Balloon()->isVisible());
}

struct ModeCase {
    const char* Name;
    std::string Id;
    bool Accepted;
};

TEST_F(AgentSpeech, SetTTSModeIDTakesABracedIdOfAnInstalledModeAndSpeaksWithIt)
{
    const std::string german = ModeIdForVoice("de"), english = ModeIdForVoice("en");
    std::string lower = english;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    const ModeCase cases[] = {
        {"German", "{" + german + "}", true},
        {"English, any case", "{" + lower + "}", true},
        {"without braces", english, false},
        {"unknown", "{00000000-0000-0000-0000-000000000000}", false},
        {"empty", "", false},
        {"braces only", "{}", false},
    };
    ComPtr<IAgentCharacterEx> character = LoadCharacter();
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HRESULT hr = character->SetTTSModeID(BstrHolder(c.Id).Get());
        EXPECT_EQ(SUCCEEDED(hr), c.Accepted) << std::hex << hr;
    }

    // The last accepted mode (English) speaks; the German character's own voice sounds different.
    const std::string text = "Hallo";
    SpeakAll(character.Get(), {text});
    ComPtr<IAgentCharacterEx> own = LoadCharacter();
    SpeakAll(own.Get(), {text});
    std::vector<std::vector<int16_t>> audio = CapturedAudio(Capture);
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_FALSE(audio[0] == audio[1]);
}

// A character whose file names a voice or variant the engine lacks speaks with its language's
// voice, not with whichever voice spoke last; a long variant never reaches the engine.
TEST_F(AgentSpeech, AnUnknownStandardVoiceFallsBackToTheLanguagesVoice)
{
    const std::string voices[] = {
        "keine-solche-stimme",
        "de+" + std::string(60, 'x'),
        "de+f3+f3",
        "de+keine-variante",
    };
    for (const std::string& voice : voices) {
        SCOPED_TRACE(voice);
        CharacterData data = ReadCharacterFile(CharsFolder() + "alma.acs");
        data.Voice = voice;
        QFile out(QString::fromStdString(CharsFolder() + "fremd.acs"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(WriteCharacter(data));
        out.close();

        // Each German text follows an English one, so both start from the same engine state.
        const std::string text = "Hallo";
        std::vector<ComPtr<IAgentCharacterEx>> speakers;
        for (const char* file : {"toby.acs", "fremd.acs", "toby.acs", "alma.acs"}) {
            speakers.push_back(LoadCharacter(file));
            ASSERT_TRUE(speakers.back()) << file;
            SpeakAll(speakers.back().Get(), {text});
        }
        // The engine's output varies by a few samples from one utterance to the next, a voice's
        // length of the same text far less than from one voice to the other.
        std::vector<std::vector<int16_t>> audio = CapturedAudio(Capture);
        ASSERT_EQ(audio.size(), 4u);
        auto apart = [&](size_t a, size_t b) {
            return std::abs(double(audio[a].size()) - double(audio[b].size())) / double(audio[b].size());
        };
        EXPECT_LT(apart(1, 3), 0.03) << "not the German voice";
        EXPECT_LT(apart(0, 2), 0.03) << "the English voice varies too much to tell";
        EXPECT_GT(apart(1, 0), 0.1) << "the voice that spoke last";
        for (const std::string& name : FolderEntries(Capture))
            std::filesystem::remove(Capture + "/" + name);
    }
}
