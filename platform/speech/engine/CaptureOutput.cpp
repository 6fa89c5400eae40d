#include "speech/engine/AudioOutput.h"

#include "base/AtomicFile.h"
#include "base/SysUtils.h"
#include "base/Trace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<int> CaptureSeq{0};

void PutLE(std::vector<char>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + std::strlen(tag)); }

std::vector<char> WavHeader(int sampleRate, uint32_t dataBytes)
{
    std::vector<char> h;
    PutTag(h, "RIFF");
    PutLE(h, 36 + dataBytes, 4);
    PutTag(h, "WAVEfmt ");
    PutLE(h, 16, 4); // fmt chunk size
    PutLE(h, 1, 2);  // PCM
    PutLE(h, 1, 2);  // mono
    PutLE(h, static_cast<uint32_t>(sampleRate), 4);
    PutLE(h, static_cast<uint32_t>(sampleRate) * 2, 4);
    PutLE(h, 2, 2);  // block align
    PutLE(h, 16, 2); // bits per sample
    PutTag(h, "data");
    PutLE(h, dataBytes, 4);
    return h;
}

// One file written through a temporary beside it and renamed into place when it is complete (see
// AtomicFile), so a reader sees the whole file or none. What is written goes to the temporary at
// once; a file that cannot be written is reported and left out.
class CaptureFile {
public:
    CaptureFile(const std::string& folder, const std::string& name) : file_(folder + "/" + name)
    {
        Attempt([&] { out_ = std::make_unique<AtomicFile>(file_, 0666); });
    }

    void Write(const char* data, size_t size)
    {
        Attempt([&] { out_->Write(std::string_view(data, size)); });
    }
    void WriteAt(off_t offset, const std::vector<char>& data)
    {
        Attempt([&] { out_->WriteAt(offset, std::string_view(data.data(), data.size())); });
    }
    // Puts the finished file in place.
    void Commit()
    {
        Attempt([&] { out_->Commit(); });
        out_.reset();
    }

private:
    template <class Step>
    void Attempt(Step step)
    {
        if (failed_)
            return;
        try {
            step();
        } catch (const Exception& e) {
            TW_WARN(speech, "capture: %s", e.what());
            failed_ = true;
            out_.reset();
        }
    }

    std::string file_;
    std::unique_ptr<AtomicFile> out_;
    bool failed_ = false;
};

// Samples are gathered up to this many bytes before they go to the file.
constexpr size_t ChunkBytes = 64 * 1024;

class CaptureOutput : public AudioOutput {
public:
    explicit CaptureOutput(std::string folder) : folder_(std::move(folder)) {}
    ~CaptureOutput() override { Close(); }

    void Begin(const std::string& text, int sampleRate, const VoiceSettings&) override
    {
        Close();
        char name[64];
        std::snprintf(name, sizeof name, "%d-%04d", static_cast<int>(getpid()), ++CaptureSeq);
        rate_ = sampleRate;
        dataBytes_ = 0;
        wav_ = std::make_unique<CaptureFile>(folder_, std::string(name) + ".wav");
        txt_ = std::make_unique<CaptureFile>(folder_, std::string(name) + ".txt");
        txt_->Write(text.data(), text.size());
        // The header's sizes are filled in once the audio is complete.
        std::vector<char> header = WavHeader(rate_, 0);
        wav_->Write(header.data(), header.size());
    }

    bool Write(const int16_t* samples, int count) override
    {
        if (!wav_)
            return true;
        for (int i = 0; i < count; ++i)
            PutLE(pending_, static_cast<uint16_t>(samples[i]), 2);
        if (pending_.size() >= ChunkBytes)
            Flush();
        return true;
    }

    void End() override { Close(); }

private:
    void Flush()
    {
        wav_->Write(pending_.data(), pending_.size());
        dataBytes_ += pending_.size();
        pending_.clear();
    }

    // The .wav goes first: a reader that finds the .txt finds its audio beside it.
    void Close()
    {
        if (!wav_)
            return;
        Flush();
        wav_->WriteAt(0, WavHeader(rate_, static_cast<uint32_t>(dataBytes_)));
        wav_->Commit();
        txt_->Commit();
        wav_.reset();
        txt_.reset();
    }

    std::string folder_;
    std::unique_ptr<CaptureFile> wav_, txt_;
    std::vector<char> pending_;
    uint64_t dataBytes_ = 0;
    int rate_ = 22050;
};

} // namespace

std::unique_ptr<AudioOutput> CreateCaptureOutput(const std::string& folder)
{
    return std::make_unique<CaptureOutput>(folder);
}
