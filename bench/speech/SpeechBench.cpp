// Prints how long the engine takes from Speak() to its first audio sample reaching the output,
// and how long espeak-ng alone takes to its first chunk of the same text.
#include "Figures.h"
#include "speech/engine/SpeechEngine.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const char* Text = "Guten Tag, dies ist der erste Satz, den Tonwick vorliest. Danach folgt noch mehr Text.";
constexpr int Rounds = 20;

// A width of 44 keeps the figures of both lines in one column.
void Print(const char* what, const Figures& f) { PrintFigures(what, f, 44); }

// Notes when the first samples of a text arrive; drops them.
class FirstSampleOutput : public AudioOutput {
public:
    // Resetting Seen at each text's start makes First belong to the current Speak.
    void Begin(const std::string&, int, const VoiceSettings&) override { Seen = false; }
    // Only the first non-empty write sets First, and returning true lets the engine go on writing.
    bool Write(const int16_t*, int count) override
    {
        if (!Seen && count > 0) {
            Seen = true;
            First = Clock::now();
        }
        return true;
    }
    void End() override {}
    bool Seen = false;
    Clock::time_point First;
};

// Makes Rounds + 1 Speak calls and keeps the last Rounds. Each call waits for its completion
// callback, so no two rounds overlap and out.First always belongs to the round just timed.
std::vector<double> MeasureEngine()
{
    FirstSampleOutput out;
    // The engine gets its output through this callable, which always returns the same out object.
    SpeechEngine engine([&out] { return static_cast<AudioOutput*>(&out); });
    int client = engine.NewClient();
    VoiceSettings voice;
    voice.Voice = "de";
    std::vector<double> ms;
    for (int i = 0; i <= Rounds; ++i) {
        std::promise<void> done;
        Clock::time_point start = Clock::now();
        engine.Speak(client, Text, voice, [&] { done.set_value(); });
        done.get_future().wait();
        if (i > 0) // the first round loads the voice
            ms.push_back(std::chrono::duration<double, std::milli>(out.First - start).count());
    }
    return ms;
}

// File-scope state, because OnChunk is a plain function callback with no object of its own.
Clock::time_point FirstChunk;
bool ChunkSeen;

// Returning 0 tells espeak-ng to continue synthesis.
int OnChunk(short* wav, int count, espeak_EVENT*)
{
    if (wav && count > 0 && !ChunkSeen) {
        ChunkSeen = true;
        FirstChunk = Clock::now();
    }
    return 0;
}

std::vector<double> MeasureEspeak()
{
    espeak_ng_InitializePath(nullptr);
    // In synchronous mode, espeak_ng_Synthesize returns only after the text is done and OnChunk
    // has been called, so FirstChunk is already set when the round is recorded.
    if (espeak_ng_Initialize(nullptr) != ENS_OK ||
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
        return {};
    espeak_SetSynthCallback(OnChunk);
    espeak_ng_SetVoiceByName("de");
    std::vector<double> ms;
    for (int i = 0; i <= Rounds; ++i) {
        ChunkSeen = false;
        Clock::time_point start = Clock::now();
        unsigned int id = 0;
        // The size includes the terminating null.
        espeak_ng_Synthesize(Text, strlen(Text) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, &id, nullptr);
        // Round 0 is dropped here too, as in the engine measurement.
        if (i > 0)
            ms.push_back(std::chrono::duration<double, std::milli>(FirstChunk - start).count());
    }
    espeak_ng_Terminate();
    return ms;
}

} // namespace

int main()
{
    // espeak-ng exists once per process: the bare measurement runs in a child of its own.
    int pipeFds[2];
    // The child sends its timings back as raw doubles through this pipe.
    if (pipe(pipeFds) != 0)
        return 1;
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::vector<double> ms = MeasureEspeak();
        // Writes at most Rounds doubles, or nothing when espeak-ng failed to initialise.
        if (write(pipeFds[1], ms.data(), ms.size() * sizeof(double)) < 0)
            _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    std::vector<double> bare(Rounds);
    size_t got = 0;
    char* into = reinterpret_cast<char*>(bare.data());
    // Reads until Rounds doubles have arrived or the child closes its end, and collects short
    // reads.
    for (ssize_t n; got < bare.size() * sizeof(double) &&
                    (n = read(pipeFds[0], into + got, bare.size() * sizeof(double) - got)) > 0;)
        got += static_cast<size_t>(n);
    waitpid(child, nullptr, 0);
    // Keeps only the complete doubles received; the vector is empty when the child measured
    // nothing.
    bare.resize(got / sizeof(double));

    // Runs after the child has exited, so the two measurements do not compete for the processor.
    std::vector<double> engine = MeasureEngine();
    std::printf("Time to the first audio sample, %d rounds, text of %zu characters:\n", Rounds, strlen(Text));
    Print("Speak() to the first sample at the output:", Summarise(engine));
    if (bare.empty())
        std::printf("espeak-ng alone: did not start\n");
    else
        Print("espeak-ng alone, to its first chunk:", Summarise(bare));
    return 0;
}
