// The engine without COM: the word list, the recorded modes, and capture of spoken texts.
#include "speech/engine/SpeechEngine.h"
#include "speech/engine/Lexicon.h"
#include "speech/engine/SpeechModes.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <functional>
#include <future>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as "<missing>", not as empty. An expected empty or short
// content therefore still fails visibly.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Reads four bytes little-endian. For example, 10 27 00 00 in hex gives 0x2710 = 10000. The top
// byte is widened first, because a uint8_t promoted to int and shifted by 24 could overflow.
uint32_t LE32(const QByteArray& b, int at)
{
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

} // namespace

// Only whole words are replaced, in any case. "Tonwicks" and "Straßenbahn" stay as they are, and
// an entry made of non-letters like "c++" still matches.
TEST(Lexicon, ReplacesWholeWordsInAnyCase)
{
    const std::vector<LexiconEntry> list{
        {"Tonwick", "Tonn-wick"}, {"Straße", "Strasse"}, {"c++", "C plus plus"}};
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"Tonwick liest.", "Tonn-wick liest."},
        {"TONWICK und tonwick", "Tonn-wick und Tonn-wick"},
        {"Tonwicks bleibt", "Tonwicks bleibt"},
        {"Die Straße, die Straßenbahn", "Die Strasse, die Straßenbahn"},
        {"in c++ geschrieben", "in C plus plus geschrieben"},
        {"ohne Eintrag", "ohne Eintrag"},
    };
    // Streaming the input names the failing case in the output.
    for (const Case& c : cases)
        EXPECT_EQ(ApplyLexicon(c.In, list), c.Out) << c.In;
}

// One pass over the text: at each place the first entry of the list that matches wins, and what
// a replacement put into the text is never looked at again.
TEST(Lexicon, ReplacesInOnePass)
{
    // Each case carries its own list, because these rules depend on the order of the entries.
    struct Case {
        const char* Name;
        std::vector<LexiconEntry> List;
        const char* In;
        const char* Out;
    } cases[] = {
        {"ChainIsNotFollowed", {{"eins", "zwei"}, {"zwei", "drei"}}, "eins zwei", "zwei drei"},
        {"ChainBackwards", {{"zwei", "drei"}, {"eins", "zwei"}}, "eins zwei", "zwei drei"},
        {"ReplacementHoldsAnotherWord",
         {{"WWW", "Welt weit Web"}, {"Web", "Netz"}},
         "WWW und Web",
         "Welt weit Web und Netz"},
        {"ReplacementHoldsItsOwnWord", {{"Ton", "Ton Ton"}}, "Ton", "Ton Ton"},
        {"FirstOfTheListWinsAtOnePlace",
         {{"New York", "Nju Jork"}, {"New", "Nju"}},
         "New York, New Jersey",
         "Nju Jork, Nju Jersey"},
        {"ShorterFirstWinsAtOnePlace", {{"New", "Nju"}, {"New York", "Nju Jork"}}, "New York", "Nju York"},
        {"EarlierPlaceWins", {{"b c", "X"}, {"a b", "Y"}}, "a b c", "Y c"},
        {"AnyCaseInOnePass", {{"ab", "cd"}, {"CD", "ef"}}, "AB cd", "cd ef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyLexicon(c.In, c.List), c.Out) << c.Name;
}

// A round trip keeps order and non-ASCII words. A file that does not exist loads as an empty list,
// not as an error.
TEST(Lexicon, SurvivesSavingAndLoading)
{
    ScratchFolder dir;
    std::string file = dir / "lexicon.txt";
    SaveLexicon(file, {{"Öl", "Oel"}, {"SAPI", "Sapi"}});
    std::vector<LexiconEntry> back = LoadLexicon(file);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Word, "Öl");
    EXPECT_EQ(back[1].Pronunciation, "Sapi");
    EXPECT_TRUE(LoadLexicon(dir / "none.txt").empty());
}

// Modes come back in saved order. Each id is derived from the voice by ModeIdForVoice, so it does
// not change between loads.
TEST(SpeechModes, RecordedModesKeepOrderAndStableIds)
{
    ScratchFolder dir;
    std::string file = dir / "voices.txt";
    SaveRecordedModes(file, {{"de", "Deutsch (espeak-ng)", ""}, {"en", "English (espeak-ng)", ""}});
    std::vector<SpeechMode> modes = LoadRecordedModes(file);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].Voice, "de");
    EXPECT_EQ(modes[0].Name, "Deutsch (espeak-ng)");
    EXPECT_EQ(modes[1].Name, "English (espeak-ng)");
    EXPECT_EQ(modes[0].Id, ModeIdForVoice("de"));
    EXPECT_NE(modes[0].Id, modes[1].Id);
    // The id is a GUID's text without braces, the same on every machine.
    EXPECT_EQ(modes[0].Id.size(), 36u);
    EXPECT_EQ(modes[0].Id.find_first_of("{}"), std::string::npos);
    // The id must already be upper case: upper-casing it changes nothing.
    EXPECT_EQ(modes[0].Id, QString::fromStdString(modes[0].Id).toUpper().toStdString());
    EXPECT_TRUE(LoadRecordedModes(dir / "none.txt").empty());
}

// The lexicon (saved by the dialog) and the modes (by setup) replace a link planted at their name;
// what it leads to keeps its content.
TEST(SpeechFiles, SavingReplacesALinkAtTheName)
{
    // Each case pairs a save function with the exact text it must write. The loop runs both under
    // the same planted link.
    struct Case {
        const char* Name;
        std::function<void(const std::string&)> Save;
        const char* Content;
    } cases[] = {
        {"lexicon.txt",
         [](const std::string& file) {
             SaveLexicon(file, {{"Öl", "Oel"}});
         },
         "Öl\tOel\n"},
        {"voices.txt",
         [](const std::string& file) {
             SaveRecordedModes(file, {{"de", "Deutsch", ""}});
         },
         "de\tDeutsch\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchFolder dir;
        const std::string file = dir / c.Name, planted = dir / "planted";
        WriteFile(planted, "fremd\n");
        // The name the save will write to is a link pointing at a file that holds other content.
        std::filesystem::create_symlink(planted, file);
        c.Save(file);
        // The save must leave a regular file in place of the link. The content must go into that
        // file, and the link's target must keep its own text.
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_EQ(ReadFile(planted), "fremd\n");
        EXPECT_EQ(ReadFile(file), c.Content);
    }
}

// Capture through the engine of the process.
class EngineCapture : public ::testing::Test {
protected:
    // Enter sets up the machine. TearDown unsets the capture variable so that later tests in the
    // process do not write captures.
    void SetUp() override { machine_.Enter(); }
    void TearDown() override { unsetenv("TONWICK_SPEECH_CAPTURE"); }

    // Builds "<pid>-<seq padded to 4 digits>.<ext>" in the capture folder. For example, pid 1234,
    // seq 7, "txt" gives "1234-0007.txt".
    QString Captured(int seq, const char* ext) const
    {
        return QDir(QString::fromStdString(machine_.Capture))
            .filePath(QString("%1-%2.%3").arg(getpid()).arg(seq, 4, 10, QChar('0')).arg(ext));
    }

    TestMachine machine_;
};

TEST_F(EngineCapture, WritesEveryTextExactlyWithItsAudioInOrder)
{
    SpeechEngine& engine = SpeechEngine::Shared();
    ASSERT_TRUE(engine.HasVoice("de"));
    ASSERT_TRUE(engine.HasVoice("en"));
    EXPECT_FALSE(engine.HasVoice("kein-sprecher"));

    std::string longText;
    // Each sentence is 47 bytes. The loop stops at 45 sentences, 2115 bytes, the first length over
    // 2100.
    while (longText.size() <= 2100)
        longText += "Dies ist ein langer Satz, der vorgelesen wird. ";
    // Umlauts, ß and the euro sign are multi-byte in UTF-8. The captured text must equal them byte
    // for byte.
    const std::vector<std::string> texts{"Grüße aus Köln: Äpfel, Öl und Übermut für 5 €.", longText, "Ende."};

    int client = engine.NewClient();
    std::mutex m;
    std::vector<int> ended;
    std::promise<void> last;
    VoiceSettings voice;
    voice.Voice = "de";
    for (size_t i = 0; i < texts.size(); ++i)
        engine.Speak(client, texts[i], voice, [&, i] {
            std::lock_guard<std::mutex> g(m);
            ended.push_back(static_cast<int>(i));
            if (i + 1 == texts.size())
                last.set_value();
        });
    // The wait is bounded at 60 s, so a lost end callback fails the test instead of hanging it.
    ASSERT_EQ(last.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // Ends must arrive one per text, in the order spoken.
    EXPECT_EQ(ended, (std::vector<int>{0, 1, 2}));

    // seq counts per process, whichever test spoke first in it.
    int first = 0;
    // The scan skips seq numbers with no text file here. For example, if 0003 is the first
    // present, first becomes 2. The limit of 1000 bounds the scan when nothing was captured.
    while (first < 1000 && !QFile::exists(Captured(first + 1, "txt")))
        ++first;
    for (size_t i = 0; i < texts.size(); ++i) {
        int seq = first + 1 + static_cast<int>(i);
        EXPECT_EQ(ReadAll(Captured(seq, "txt")).toStdString(), texts[i]);
        QByteArray wav = ReadAll(Captured(seq, "wav"));
        // 44 bytes is the canonical WAV header. Offset 40 holds the size of the data chunk that
        // follows it.
        ASSERT_GT(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        // The data size must equal everything after the header, for example 20044 bytes of file
        // giving 20000.
        EXPECT_EQ(LE32(wav, 40), uint32_t(wav.size() - 44)) << "data size of text " << i;
        // More than 1000 data bytes shows that real audio was written, not just a header.
        EXPECT_GT(LE32(wav, 40), 1000u) << "samples of text " << i;
    }
}

// Voice names as character files and mode lists bring them: what the engine offers comes back in
// its own spelling, anything else (a long or unknown variant above all) is not offered.
TEST(SpeechEngineVoices, OnlyOfferedVoicesAndVariantsAreTaken)
{
    struct Case {
        std::string Voice, Offered;
    };
    // The expected spellings come straight from the table. For example, "de+3" becomes "de+m3",
    // "de+13" becomes "de+f3", "de+0" becomes plain "de", and an empty, doubled, unknown or
    // overlong variant yields "".
    const Case cases[] = {
        {"de", "de"},
        {"DE", "de"},
        {"de+klatt", "de+klatt"},
        {"de+KLATT", "de+klatt"},
        {"de+3", "de+m3"},
        {"de+13", "de+f3"},
        {"de+0", "de"},
        {"de+", ""},
        {"de+f3+f3", ""},
        {"de+keine-variante", ""},
        {"de+" + std::string(60, 'x'), ""},
        {"de+" + std::string(60, '1'), ""},
        {"kein-sprecher+f3", ""},
        {std::string(200, 'd'), ""},
    };
    SpeechEngine& engine = SpeechEngine::Shared();
    for (const Case& c : cases) {
        // HasVoice must agree with OfferedVoice: true exactly when an offered spelling exists.
        EXPECT_EQ(engine.OfferedVoice(c.Voice), c.Offered) << c.Voice;
        EXPECT_EQ(engine.HasVoice(c.Voice), !c.Offered.empty()) << c.Voice;
    }
}

// A text handed over with a voice the engine does not offer is still spoken to its end.
TEST_F(EngineCapture, ATextWithALongVariantIsSpoken)
{
    SpeechEngine& engine = SpeechEngine::Shared();
    int client = engine.NewClient();
    VoiceSettings voice;
    voice.Voice = "de+" + std::string(60, 'x');
    std::promise<void> done;
    // The callback is the only evidence the text ended. Waiting on it checks that an unoffered
    // voice does not stall the queue.
    engine.Speak(client, "Hallo", voice, [&] { done.set_value(); });
    EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

TEST_F(EngineCapture, CancelDropsQueuedTextsAndTheirEnds)
{
    SpeechEngine& engine = SpeechEngine::Shared();
    int client = engine.NewClient();
    int other = engine.NewClient();
    std::atomic<int> cancelledEnds{0};
    std::promise<void> otherDone;
    std::string text;
    // 300 repeats make each text long enough that the client's texts are still queued or speaking
    // when Cancel comes.
    for (int i = 0; i < 300; ++i)
        text += "ein Wort nach dem anderen ";
    for (int i = 0; i < 5; ++i)
        engine.Speak(client, text, VoiceSettings{}, [&] { ++cancelledEnds; });
    // A second client's text, queued behind them, shows that the engine keeps working after the
    // cancel.
    engine.Speak(other, "weiter", VoiceSettings{}, [&] { otherDone.set_value(); });
    engine.Cancel(client);
    // This is a snapshot of the ends that ran up to the cancel.
    int afterCancel = cancelledEnds;
    ASSERT_EQ(otherDone.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // No end of a cancelled text may arrive later, even while the other client is spoken.
    EXPECT_EQ(cancelledEnds, afterCancel);
    // Fewer than five ends means at least one queued text was dropped along with its end.
    EXPECT_LT(afterCancel, 5);
}

TEST_F(EngineCapture, ReplacesLinksPlantedAtTheNextNamesAndLeavesTheirTargetsAlone)
{
    SpeechEngine& engine = SpeechEngine::Shared();
    int client = engine.NewClient();
    std::promise<void> first;
    engine.Speak(client, "eins", VoiceSettings{}, [&] { first.set_value(); });
    ASSERT_EQ(first.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // The first loop skips to the first seq present. The second moves past all present ones,
    // leaving seq at the last number used.
    int seq = 0;
    while (seq < 1000 && !QFile::exists(Captured(seq + 1, "txt")))
        ++seq;
    while (QFile::exists(Captured(seq + 1, "txt")))
        ++seq;

    QString target = QDir(QString::fromStdString(machine_.Capture)).filePath("target");
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("unberuehrt");
    }
    // Both names the next text will use are made links to the same target.
    for (const char* ext : {"txt", "wav"})
        ASSERT_TRUE(QFile::link(target, Captured(seq + 1, ext)));

    std::promise<void> second;
    engine.Speak(client, "zwei", VoiceSettings{}, [&] { second.set_value(); });
    ASSERT_EQ(second.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // The target must keep its content, and the new text must land in a regular file at the name.
    EXPECT_EQ(ReadAll(target), "unberuehrt");
    EXPECT_EQ(ReadAll(Captured(seq + 1, "txt")), "zwei");
    EXPECT_TRUE(QFileInfo(Captured(seq + 1, "txt")).isFile() &&
                !QFileInfo(Captured(seq + 1, "txt")).isSymLink());
}
