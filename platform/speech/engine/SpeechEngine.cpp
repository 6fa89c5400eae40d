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
thread_local SynthTarget Target;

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
    return SpeechTarget{GetEnv("TONWICK_SPEECH_CAPTURE"), ::LexiconFile()};
}

SpeechEngine::SpeechEngine(OutputChooser chooser) : Chooser(std::move(chooser))
{
    // espeak-ng finds its data through the environment: on this thread, before the worker runs.
    espeak_ng_InitializePath(nullptr);
    Worker = std::thread([this] { Run(); });
}

SpeechEngine::~SpeechEngine()
{
    {
        std::lock_guard<std::mutex> g(Lock);
        Stopping = true;
        AbortCurrent = true;
        Queue.clear();
    }
    Wake.notify_all();
    Worker.join();
}

SpeechEngine& SpeechEngine::Shared()
{
    static SpeechEngine engine;
    return engine;
}

int SpeechEngine::NewClient()
{
    std::lock_guard<std::mutex> g(Lock);
    return ++LastClient;
}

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
        std::lock_guard<std::mutex> g(Lock);
        Queue.push_back(Job{client, std::move(text), std::move(spoken), std::move(settings), std::move(done),
                            std::move(target)});
    }
    Wake.notify_all();
}

void SpeechEngine::Cancel(int client)
{
    std::unique_lock<std::mutex> g(Lock);
    Queue.erase(
        std::remove_if(Queue.begin(), Queue.end(), [client](const Job& j) { return j.Client == client; }),
        Queue.end());
    if (CurrentClient == client) {
        AbortCurrent = true;
        Changed.wait(g, [&] { return CurrentClient != client; });
    }
}

void SpeechEngine::WaitReady()
{
    std::unique_lock<std::mutex> g(Lock);
    Changed.wait(g, [this] { return Ready; });
}

bool SpeechEngine::HasVoice(const std::string& voice) { return !OfferedVoice(voice).empty(); }

std::string SpeechEngine::OfferedVoice(const std::string& voice)
{
    WaitReady();
    return OfferedVoiceOf(voice);
}

std::string SpeechEngine::OfferedVoiceOf(const std::string& voice) const
{
    const size_t plus = voice.find('+');
    const std::string base = voice.substr(0, plus);
    std::string offered;
    for (const VoiceInfo& v : Voices) {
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
        variant = number < 10 ? "m" + std::to_string(number) : "f" + std::to_string(number - 10);
    }
    for (const std::string& known : Variants)
        if (SameText(known, variant))
            return offered + "+" + known;
    return "";
}

std::string SpeechEngine::Version()
{
    WaitReady();
    return VersionText;
}

void SpeechEngine::Start()
{
    if (espeak_ng_Initialize(nullptr) == ENS_OK &&
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK) {
        EspeakOk = true;
        espeak_SetSynthCallback(OnSamples);
        SampleRate = espeak_ng_GetSampleRate();
        const char* dataPath = nullptr;
        VersionText = espeak_Info(&dataPath);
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
            Voices.push_back(std::move(info));
        }
        espeak_VOICE variants{};
        variants.languages = "variant";
        for (const espeak_VOICE** v = espeak_ListVoices(&variants); v && *v; ++v) {
            std::string file = (*v)->identifier ? (*v)->identifier : "";
            if (file.rfind("!v/", 0) == 0 && file.size() > 3)
                Variants.push_back(file.substr(3));
        }
    }
    std::lock_guard<std::mutex> g(Lock);
    Ready = true;
    Changed.notify_all();
}

AudioOutput* SpeechEngine::DefaultOutput(const SpeechTarget& target)
{
    if (!target.CaptureFolder.empty()) {
        if (!Capture || CaptureFolder != target.CaptureFolder) {
            CaptureFolder = target.CaptureFolder;
            Capture = CreateCaptureOutput(CaptureFolder);
        }
        return Capture.get();
    }
    if (!Device)
        Device = CreateDeviceOutput();
    return Device.get();
}

void SpeechEngine::Synthesise(const Job& job, AudioOutput& out)
{
    const VoiceSettings& s = job.Settings;
    std::string voice = OfferedVoiceOf(s.Voice.empty() ? "en" : s.Voice);
    if (voice.empty())
        TW_TRACE(speech, "engine: no voice \"%s\"; the current voice speaks", s.Voice.c_str());
    else if (voice != CurrentVoice && espeak_ng_SetVoiceByName(voice.c_str()) == ENS_OK)
        CurrentVoice = voice;
    espeak_ng_SetParameter(espeakRATE, std::clamp(s.Speed, SpeedMin, SpeedMax), 0);
    espeak_ng_SetParameter(espeakPITCH, std::clamp(s.Pitch, PitchMin, PitchMax), 0);
    espeak_ng_SetParameter(espeakVOLUME,
                           std::clamp(std::max(s.VolumeLeft, s.VolumeRight), VolumeMin, VolumeMax), 0);

    std::string text = ApplyLexicon(job.Spoken, LoadLexicon(job.Target.LexiconFile));
    Target = SynthTarget{&out, &AbortCurrent, &Lock, false};
    unsigned int id = 0;
    espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, &id, nullptr);
    Target = SynthTarget{};
}

void SpeechEngine::Run()
{
    Start();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> g(Lock);
            Wake.wait(g, [this] { return Stopping || !Queue.empty(); });
            if (Stopping)
                break;
            job = std::move(Queue.front());
            Queue.pop_front();
            CurrentClient = job.Client;
            AbortCurrent = false;
        }
        AudioOutput* out = Chooser ? Chooser() : DefaultOutput(job.Target);
        out->Begin(job.Text, SampleRate, job.Settings);
        if (EspeakOk)
            Synthesise(job, *out);
        bool cancelled;
        {
            std::lock_guard<std::mutex> g(Lock);
            cancelled = AbortCurrent;
        }
        if (cancelled)
            out->Abort();
        else
            out->End();
        if (!cancelled && job.Done)
            job.Done();
        {
            std::lock_guard<std::mutex> g(Lock);
            CurrentClient = 0;
        }
        Changed.notify_all();
    }
    Capture.reset();
    Device.reset();
    if (EspeakOk)
        espeak_ng_Terminate();
}
