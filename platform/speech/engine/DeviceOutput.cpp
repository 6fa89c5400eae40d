// Playback on the default sound device through PulseAudio's simple API. The library is loaded at
// run time, so the module also loads (and speaks silently) on a machine without it.
#include "speech/engine/AudioOutput.h"

#include <algorithm>
#include <dlfcn.h>
#include <vector>

namespace {

// Laid out like PulseAudio's pa_sample_spec, since a pointer to it is passed to pa_simple_new.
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

// All five functions must resolve. If any is missing, New is cleared, so Usable reports false and
// no partly loaded library is used. The handle is never closed, which keeps the pointers valid.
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

// The library is loaded once, on first use, through a function-local static.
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
        if (stream_)
            Pulse().Free(stream_);
    }

    // One stream serves consecutive texts while the sample rate stays the same. A failed
    // connection leaves stream_ null, and that text is then dropped silently.
    void Begin(const std::string&, int sampleRate, const VoiceSettings& settings) override
    {
        if (stream_ && sampleRate != rate_) {
            Pulse().Free(stream_);
            stream_ = nullptr;
        }
        rate_ = sampleRate;
        if (!stream_ && Pulse().Usable()) {
            PaSampleSpec spec{PaSampleS16LE, static_cast<uint32_t>(sampleRate), 2};
            int err = 0;
            stream_ = Pulse().New(nullptr, "Tonwick", PaStreamPlayback, nullptr, "Sprachausgabe", &spec,
                                  nullptr, nullptr, &err);
        }
        // espeak-ng synthesises at the louder of the two volumes; the quieter channel is scaled.
        int loud = std::max(settings.VolumeLeft, settings.VolumeRight);
        // Example: left 100 and right 50 give loud 100 and gains 1.0 and 0.5. Both at 0 give gains
        // of 0, which silences both channels.
        gainLeft_ = loud > 0 ? double(settings.VolumeLeft) / loud : 0.0;
        gainRight_ = loud > 0 ? double(settings.VolumeRight) / loud : 0.0;
    }

    bool Write(const int16_t* samples, int count) override
    {
        if (!stream_)
            return true;
        // Each mono sample becomes an interleaved left/right pair. The gains are at most 1, so the
        // cast back to int16_t cannot overflow.
        frames_.resize(static_cast<size_t>(count) * 2);
        for (int i = 0; i < count; ++i) {
            frames_[2 * i] = static_cast<int16_t>(samples[i] * gainLeft_);
            frames_[2 * i + 1] = static_cast<int16_t>(samples[i] * gainRight_);
        }
        int err = 0;
        if (Pulse().Write(stream_, frames_.data(), frames_.size() * sizeof(int16_t), &err) < 0)
            Drop();
        // Always returns true, so the device never stops synthesis. After a failed write, the rest
        // of the text is discarded until the next Begin reconnects.
        return true;
    }

    // Drain blocks until the queued audio has played, which is what End must guarantee.
    void End() override
    {
        int err = 0;
        if (stream_ && Pulse().Drain(stream_, &err) < 0)
            Drop();
    }

    // Flush drops the queued audio instead of waiting for it to play.
    void Abort() override
    {
        int err = 0;
        if (stream_ && Pulse().Flush(stream_, &err) < 0)
            Drop();
    }

private:
    // A broken connection is dropped; the next text connects anew.
    void Drop()
    {
        Pulse().Free(stream_);
        stream_ = nullptr;
    }

    PaSimple* stream_ = nullptr;
    int rate_ = 0;
    double gainLeft_ = 1.0, gainRight_ = 1.0;
    std::vector<int16_t> frames_;
};

} // namespace

std::unique_ptr<AudioOutput> CreateDeviceOutput() { return std::make_unique<DeviceOutput>(); }
