#include "speech/engine/AudioOutput.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

std::atomic<int> CaptureSeq{0};

void PutLE(std::FILE* f, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

void WriteWavHeader(std::FILE* f, int sampleRate, uint32_t dataBytes)
{
    std::fwrite("RIFF", 1, 4, f);
    PutLE(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutLE(f, 16, 4); // fmt chunk size
    PutLE(f, 1, 2);  // PCM
    PutLE(f, 1, 2);  // mono
    PutLE(f, static_cast<uint32_t>(sampleRate), 4);
    PutLE(f, static_cast<uint32_t>(sampleRate) * 2, 4);
    PutLE(f, 2, 2);  // block align
    PutLE(f, 16, 2); // bits per sample
    std::fwrite("data", 1, 4, f);
    PutLE(f, dataBytes, 4);
}

class CaptureOutput : public AudioOutput {
public:
    explicit CaptureOutput(std::string folder) : Folder(std::move(folder)) {}
    ~CaptureOutput() override { Close(); }

    void Begin(const std::string& text, int sampleRate, const VoiceSettings&) override
    {
        Close();
        char name[64];
        std::snprintf(name, sizeof name, "/%d-%04d", static_cast<int>(getpid()), ++CaptureSeq);
        std::string base = Folder + name;
        if (std::FILE* t = std::fopen((base + ".txt").c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), t);
            std::fclose(t);
        }
        Rate = sampleRate;
        Bytes = 0;
        Wav = std::fopen((base + ".wav").c_str(), "wb");
        if (Wav)
            WriteWavHeader(Wav, Rate, 0);
    }

    bool Write(const int16_t* samples, int count) override
    {
        if (Wav) {
            for (int i = 0; i < count; ++i)
                PutLE(Wav, static_cast<uint16_t>(samples[i]), 2);
            Bytes += static_cast<uint32_t>(count) * 2;
        }
        return true;
    }

    void End() override { Close(); }

private:
    void Close()
    {
        if (!Wav)
            return;
        std::fseek(Wav, 0, SEEK_SET);
        WriteWavHeader(Wav, Rate, Bytes);
        std::fclose(Wav);
        Wav = nullptr;
    }

    std::string Folder;
    std::FILE* Wav = nullptr;
    int Rate = 22050;
    uint32_t Bytes = 0;
};

} // namespace

std::unique_ptr<AudioOutput> CreateCaptureOutput(const std::string& folder)
{
    return std::make_unique<CaptureOutput>(folder);
}
