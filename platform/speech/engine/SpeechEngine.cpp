/*
 * Runs espeak-ng on one worker thread, which the constructor starts and the destructor joins.
 * Clients queue jobs through Speak or SpeakAs under lock_, and the worker takes them in order and
 * picks an output. It synthesises into that output through espeak-ng's sample callback, then ends
 * or aborts it, and calls the job's done callback only when the job was not cancelled. Cancel
 * drops a client's queued jobs and, if that client's job is running, raises abortCurrent_ and
 * waits on changed_ until the worker has finished it. Queries for voices and the version wait
 * until the worker has loaded espeak-ng.
 */
#include "speech/engine/SpeechEngine.h"

#include "base/Environment.h"
#include "base/Trace.h"
#include "speech/engine/Lexicon.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <atomic>
#include <strings.h>

namespace {

// espeak-ng's callback has no context of ours; only the worker thread synthesises.
struct SynthTarget {
    AudioOutput* Out = nullptr;
    const bool* Abort = nullptr;
    std::mutex* Lock = nullptr;
    bool Refused = false;
};
// Synthesise sets this just before synthesis and resets it just after, so the callback only ever
// sees the job of its own thread.
thread_local SynthTarget Target;

// espeak-ng continues synthesis when the callback returns 0 and stops when it returns 1. The abort
// flag is read under the engine lock, while the output is written outside it, so a blocking write
// does not hold up Cancel or Speak.
int OnSamples(short* wav, int count, espeak_EVENT*)
{
    if (!wav || count <= 0)
        return 0;
    {
        std::lock_guard<std::mutex> g(*Target.Lock);
        if (*Target.Abort)
            return 1;
    }
    if (!Target.Out->Write(reinterpret_cast<const int16_t*>(wav), count)) {
        Target.Refused = true;
        return 1;
    }
    return 0;
}

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

} // namespace

SpeechTarget SpeechTarget::FromEnvironment()
{
    // DefaultOutput uses the capture folder to choose between capture files and the sound device;
    // an empty folder means the device.
    return SpeechTarget{GetEnv("TONWICK_SPEECH_CAPTURE"), ::LexiconFile()};
}

SpeechEngine::SpeechEngine(OutputChooser chooser) : chooser_(std::move(chooser))
{
    // espeak-ng finds its data through the environment: on this thread, before the worker runs.
    espeak_ng_InitializePath(nullptr);
    worker_ = std::thread([this] { Run(); });
}

// Queued jobs are discarded, and a running job is aborted at its next block of samples. The worker
// then leaves its loop, and join waits for it.
SpeechEngine::~SpeechEngine()
{
    {
        std::lock_guard<std::mutex> g(lock_);
        stopping_ = true;
        abortCurrent_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

SpeechEngine& SpeechEngine::Shared()
{
    static SpeechEngine engine;
    return engine;
}

int SpeechEngine::NewClient()
{
    std::lock_guard<std::mutex> g(lock_);
    // Client numbers start at 1, so 0 in currentClient_ means that no job is running.
    return ++lastClient_;
}

// The same text goes to the output's Begin and to synthesis; SpeakAs lets a caller give the two
// separately.
void SpeechEngine::Speak(int client, std::string text, VoiceSettings settings, std::function<void()> done,
                         SpeechTarget target)
{
    std::string spoken = text;
    SpeakAs(client, std::move(text), std::move(spoken), std::move(settings), std::move(done),
            std::move(target));
}

void SpeechEngine::SpeakAs(int client, std::string text, std::string spoken, VoiceSettings settings,
                           std::function<void()> done, SpeechTarget target)
{
    {
        std::lock_guard<std::mutex> g(lock_);
        queue_.push_back(Job{client, std::move(text), std::move(spoken), std::move(settings), std::move(done),
                             std::move(target)});
    }
    wake_.notify_all();
}

void SpeechEngine::Cancel(int client)
{
    std::unique_lock<std::mutex> g(lock_);
    queue_.erase(
        std::remove_if(queue_.begin(), queue_.end(), [client](const Job& j) { return j.Client == client; }),
        queue_.end());
    // The wait ensures that no output of this client arrives after Cancel returns.
    if (currentClient_ == client) {
        abortCurrent_ = true;
        changed_.wait(g, [&] { return currentClient_ != client; });
    }
}

void SpeechEngine::WaitReady()
{
    std::unique_lock<std::mutex> g(lock_);
    changed_.wait(g, [this] { return ready_; });
}

bool SpeechEngine::HasVoice(const std::string& voice) { return !OfferedVoice(voice).empty(); }

// Blocks until Start has listed the voices.
std::string SpeechEngine::OfferedVoice(const std::string& voice)
{
    WaitReady();
    return OfferedVoiceOf(voice);
}

// The part before '+' is compared, case-insensitively, with each voice's name, identifier, the
// last path part of its identifier, and its languages, in that order. The first voice with any
// match wins, and the matched string is returned as espeak-ng spells it.
std::string SpeechEngine::OfferedVoiceOf(const std::string& voice) const
{
    const size_t plus = voice.find('+');
    const std::string base = voice.substr(0, plus);
    std::string offered;
    for (const VoiceInfo& v : voices_) {
        const std::string file =
            v.File.substr(v.File.rfind('/') == std::string::npos ? 0 : v.File.rfind('/') + 1);
        for (const std::string* name : {&v.Name, &v.File, &file})
            if (offered.empty() && SameText(*name, base))
                offered = *name;
        for (const std::string& lang : v.Languages)
            if (offered.empty() && SameText(lang, base))
                offered = lang;
        if (!offered.empty())
            break;
    }
    if (offered.empty() || plus == std::string::npos)
        return offered;

    // A variant by its file name, or by espeak-ng's number: 1-9 the male variants m1-m9,
    // 10 and above the female ones from f0 on; 0 is no variant.
    std::string variant = voice.substr(plus + 1);
    if (!variant.empty() && variant.size() <= 2 &&
        std::all_of(variant.begin(), variant.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int number = std::stoi(variant);
        if (number == 0)
            return offered;
        // Example: "en+3" gives variant "m3", and "en+12" gives "f2".
        variant = number < 10 ? "m" + std::to_string(number) : "f" + std::to_string(number - 10);
    }
    // An unknown variant empties the whole result, so HasVoice reports false for it.
    for (const std::string& known : variants_)
        if (SameText(known, variant))
            return offered + "+" + known;
    return "";
}

std::string SpeechEngine::Version()
{
    WaitReady();
    return versionText_;
}

// Runs on the worker. ready_ is set even when espeak-ng fails to start, so WaitReady never hangs;
// voices_ then stays empty.
void SpeechEngine::Start()
{
    if (espeak_ng_Initialize(nullptr) == ENS_OK &&
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK) {
        espeakOk_ = true;
        espeak_SetSynthCallback(OnSamples);
        sampleRate_ = espeak_ng_GetSampleRate();
        const char* dataPath = nullptr;
        versionText_ = espeak_Info(&dataPath);
        for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
            VoiceInfo info{(*v)->name ? (*v)->name : "", (*v)->identifier ? (*v)->identifier : "", {}};
            // languages: a priority byte, then a language name, repeated; ends with an empty name.
            for (const char* p = (*v)->languages; p && *p;) {
                ++p;
                std::string lang(p);
                if (lang.empty())
                    break;
                info.Languages.push_back(lang);
                p += lang.size() + 1;
            }
            voices_.push_back(std::move(info));
        }
        espeak_VOICE variants{};
        variants.languages = "variant";
        // Variant identifiers start with "!v/", and only the part after it is kept.
        for (const espeak_VOICE** v = espeak_ListVoices(&variants); v && *v; ++v) {
            std::string file = (*v)->identifier ? (*v)->identifier : "";
            if (file.rfind("!v/", 0) == 0 && file.size() > 3)
                variants_.push_back(file.substr(3));
        }
    }
    std::lock_guard<std::mutex> g(lock_);
    ready_ = true;
    changed_.notify_all();
}

// Outputs are created lazily and kept across jobs. A change of capture folder replaces the capture
// output.
AudioOutput* SpeechEngine::DefaultOutput(const SpeechTarget& target)
{
    if (!target.CaptureFolder.empty()) {
        if (!capture_ || captureFolder_ != target.CaptureFolder) {
            captureFolder_ = target.CaptureFolder;
            capture_ = CreateCaptureOutput(captureFolder_);
        }
        return capture_.get();
    }
    if (!device_)
        device_ = CreateDeviceOutput();
    return device_.get();
}

void SpeechEngine::Synthesise(const Job& job, AudioOutput& out)
{
    const VoiceSettings& s = job.Settings;
    // An empty voice means "en". If no voice matches, the voice set last stays in use, and
    // currentVoice_ avoids setting the same voice again.
    std::string voice = OfferedVoiceOf(s.Voice.empty() ? "en" : s.Voice);
    if (voice.empty())
        TW_TRACE(speech, "engine: no voice \"%s\"; the current voice speaks", s.Voice.c_str());
    else if (voice != currentVoice_ && espeak_ng_SetVoiceByName(voice.c_str()) == ENS_OK)
        currentVoice_ = voice;
    // Clamping here keeps espeak-ng's parameters valid even when a job carries out-of-range
    // settings.
    espeak_ng_SetParameter(espeakRATE, std::clamp(s.Speed, SpeedMin, SpeedMax), 0);
    espeak_ng_SetParameter(espeakPITCH, std::clamp(s.Pitch, PitchMin, PitchMax), 0);
    // espeak-ng is set to the louder channel's volume; DeviceOutput scales the quieter channel.
    espeak_ng_SetParameter(espeakVOLUME,
                           std::clamp(std::max(s.VolumeLeft, s.VolumeRight), VolumeMin, VolumeMax), 0);

    // The lexicon is reloaded for every job, so a saved edit applies from the next text on.
    std::string text = ApplyLexicon(job.Spoken, LoadLexicon(job.Target.LexiconFile));
    Target = SynthTarget{&out, &abortCurrent_, &lock_, false};
    unsigned int id = 0;
    // The length includes the terminating NUL. In synchronous mode the call returns only after all
    // samples have passed through OnSamples.
    espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, &id, nullptr);
    Target = SynthTarget{};
}

void SpeechEngine::Run()
{
    Start();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> g(lock_);
            // Stopping takes priority over any remaining jobs.
            wake_.wait(g, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                break;
            job = std::move(queue_.front());
            queue_.pop_front();
            currentClient_ = job.Client;
            // abortCurrent_ is reset for the new job under the same lock that Cancel uses to raise
            // it.
            abortCurrent_ = false;
        }
        AudioOutput* out = chooser_ ? chooser_() : DefaultOutput(job.Target);
        // Begin runs even when espeak-ng is unusable, so outputs still see each text.
        out->Begin(job.Text, sampleRate_, job.Settings);
        if (espeakOk_)
            Synthesise(job, *out);
        bool cancelled;
        {
            std::lock_guard<std::mutex> g(lock_);
            cancelled = abortCurrent_;
        }
        if (cancelled)
            out->Abort();
        else
            out->End();
        // done runs after End has returned, that is, once the audio has played or been stored. It
        // runs on the worker thread, outside the lock.
        if (!cancelled && job.Done)
            job.Done();
        {
            std::lock_guard<std::mutex> g(lock_);
            // Clearing currentClient_ and notifying changed_ releases any Cancel that is waiting
            // for this job.
            currentClient_ = 0;
        }
        changed_.notify_all();
    }
    // The outputs are destroyed on the worker before espeak-ng is terminated.
    capture_.reset();
    device_.reset();
    if (espeakOk_)
        espeak_ng_Terminate();
}
