// Playback on the default sound device through PulseAudio's simple API. The library is loaded at
// run time, so the module also loads (and speaks silently) on a machine without it.
#include "speech/engine/AudioOutput.h"

#include <algorithm>
#include <dlfcn.h>
#include <vector>

namespace {

struct PaSampleSpec {
    int format;
    uint32_t rate;
    uint8_t channels;
};
constexpr int PaSampleS16LE = 3;
constexpr int PaStreamPlayback = 1;

struct PaSimple;
using PaNew = PaSimple* (*)(const char*, const char*, int, const char*, const char*, const PaSampleSpec*,
                            const void*, const void*, int*);
using PaWrite = int (*)(PaSimple*, const void*, size_t, int*);
using PaStreamOp = int (*)(PaSimple*, int*);
using PaFree = void (*)(PaSimple*);

struct PulseLibrary {
    PaNew New = nullptr;
    PaWrite Write = nullptr;
    PaStreamOp Drain = nullptr;
    PaStreamOp Flush = nullptr;
    PaFree Free = nullptr;

    PulseLibrary()
    {
        void* h = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return;
        New = reinterpret_cast<PaNew>(dlsym(h, "pa_simple_new"));
        Write = reinterpret_cast<PaWrite>(dlsym(h, "pa_simple_write"));
        Drain = reinterpret_cast<PaStreamOp>(dlsym(h, "pa_simple_drain"));
        Flush = reinterpret_cast<PaStreamOp>(dlsym(h, "pa_simple_flush"));
        Free = reinterpret_cast<PaFree>(dlsym(h, "pa_simple_free"));
        if (!New || !Write || !Drain || !Flush || !Free)
            New = nullptr;
    }
    bool Usable() const { return New != nullptr; }
};

const PulseLibrary& Pulse()
{
    static PulseLibrary lib;
    return lib;
}

// Stereo, so that the left and right volumes apply to their own channel.
class DeviceOutput : public AudioOutput {
public:
    ~DeviceOutput() override
    {
        if (Stream)
            Pulse().Free(Stream);
    }

    void Begin(const std::string&, int sampleRate, const VoiceSettings& settings) override
    {
        if (Stream && sampleRate != Rate) {
            Pulse().Free(Stream);
            Stream = nullptr;
        }
        Rate = sampleRate;
        if (!Stream && Pulse().Usable()) {
            PaSampleSpec spec{PaSampleS16LE, static_cast<uint32_t>(sampleRate), 2};
            int err = 0;
            Stream = Pulse().New(nullptr, "Tonwick", PaStreamPlayback, nullptr, "Sprachausgabe", &spec,
                                 nullptr, nullptr, &err);
        }
        // espeak-ng synthesises at the louder of the two volumes; the quieter channel is scaled.
        int loud = std::max(settings.VolumeLeft, settings.VolumeRight);
        GainLeft = loud > 0 ? double(settings.VolumeLeft) / loud : 0.0;
        GainRight = loud > 0 ? double(settings.VolumeRight) / loud : 0.0;
    }

    bool Write(const int16_t* samples, int count) override
    {
        if (!Stream)
            return true;
        Frames.resize(static_cast<size_t>(count) * 2);
        for (int i = 0; i < count; ++i) {
            Frames[2 * i] = static_cast<int16_t>(samples[i] * GainLeft);
            Frames[2 * i + 1] = static_cast<int16_t>(samples[i] * GainRight);
        }
        int err = 0;
        if (Pulse().Write(Stream, Frames.data(), Frames.size() * sizeof(int16_t), &err) < 0)
            Drop();
        return true;
    }

    void End() override
    {
        int err = 0;
        if (Stream && Pulse().Drain(Stream, &err) < 0)
            Drop();
    }

    void Abort() override
    {
        int err = 0;
        if (Stream && Pulse().Flush(Stream, &err) < 0)
            Drop();
    }

private:
    // A broken connection is dropped; the next text connects anew.
    void Drop()
    {
        Pulse().Free(Stream);
        Stream = nullptr;
    }

    PaSimple* Stream = nullptr;
    int Rate = 0;
    double GainLeft = 1.0, GainRight = 1.0;
    std::vector<int16_t> Frames;
};

} // namespace

std::unique_ptr<AudioOutput> CreateDeviceOutput() { return std::make_unique<DeviceOutput>(); }
