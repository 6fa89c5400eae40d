#pragma once
// The speech engine: one worker thread per process that owns espeak-ng and speaks the queued
// texts one after another. Speak returns at once; each text's `done` runs on the worker thread
// after its audio has ended (been played, stored, or dropped for want of a device).
#include "speech/engine/AudioOutput.h"
#include "speech/engine/SpeechRanges.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Where the engine puts a text, decided on the client's thread: the worker thread reads nothing
// from the environment, which the client's thread may change meanwhile.
struct SpeechTarget {
    std::string CaptureFolder; // not empty: the text and its audio are stored there, nothing is played
    std::string LexiconFile;   // the word list applied before synthesis
    // $TONWICK_SPEECH_CAPTURE and the machine's word list ($TONWICK_ROOT), as they are now.
    static SpeechTarget FromEnvironment();
};

class SpeechEngine {
public:
    // Chooses the output of the next text (called on the worker thread); empty = the default:
    // the text's capture folder when it has one, else the sound device.
    using OutputChooser = std::function<AudioOutput*()>;

    explicit SpeechEngine(OutputChooser chooser = {});
    ~SpeechEngine();
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    // The engine of this process (espeak-ng exists once per process).
    static SpeechEngine& Shared();

    // A number that tells one client's texts from another's.
    int NewClient();
    // Queues the text; `target` is taken on the calling thread (by default the environment now).
    void Speak(int client, std::string text, VoiceSettings settings, std::function<void()> done,
               SpeechTarget target = SpeechTarget::FromEnvironment());
    // The same for a text with markup of the caller's: the outputs (capture) get `text` as it
    // was received, espeak-ng synthesises `spoken`.
    void SpeakAs(int client, std::string text, std::string spoken, VoiceSettings settings,
                 std::function<void()> done, SpeechTarget target = SpeechTarget::FromEnvironment());
    // Drops the client's queued texts and stops its current one. When Cancel returns, none of
    // the client's `done` calls runs any more.
    void Cancel(int client);

    // Whether espeak-ng offers the voice (by name, file name or language), with its variant
    // when one follows a "+" ("de+f3", "de+3"); waits for start-up.
    bool HasVoice(const std::string& voice);
    // The offered voice in espeak-ng's own spelling of its names, "" when it is not offered:
    // only such a name reaches espeak-ng, which copies voice names into fixed buffers.
    std::string OfferedVoice(const std::string& voice);
    // espeak-ng's version text, "" when it did not start.
    std::string Version();

private:
    struct Job {
        int Client;
        std::string Text;
        std::string Spoken;
        VoiceSettings Settings;
        std::function<void()> Done;
        SpeechTarget Target;
    };
    struct VoiceInfo {
        std::string Name, File;
        std::vector<std::string> Languages;
    };

    void Run();
    void Start();
    void Synthesise(const Job& job, AudioOutput& out);
    AudioOutput* DefaultOutput(const SpeechTarget& target);
    void WaitReady();
    std::string OfferedVoiceOf(const std::string& voice) const;

    OutputChooser chooser_;
    std::mutex lock_;
    std::condition_variable wake_;    // worker: a job or the stop
    std::condition_variable changed_; // clients: start-up done, a job finished
    std::deque<Job> queue_;
    bool ready_ = false;
    bool stopping_ = false;
    int currentClient_ = 0;
    bool abortCurrent_ = false;
    int lastClient_ = 0;

    // Worker state.
    bool espeakOk_ = false;
    int sampleRate_ = 22050;
    std::string versionText_;
    std::vector<VoiceInfo> voices_;
    std::vector<std::string> variants_; // file names of the variants, without their "!v/" folder
    std::string currentVoice_;
    std::string captureFolder_;
    std::unique_ptr<AudioOutput> capture_, device_;

    std::thread worker_;
};
