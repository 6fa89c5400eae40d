#include "speech/engine/AudioOutput.h"

#include "base/Trace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One file written through a fresh hidden temporary beside it and renamed into place when it is
// complete, so a reader sees the whole file or none, and a link planted at either name is
// replaced, never followed. What is written goes to the temporary at once.
class CaptureFile {
public:
    CaptureFile(const std::string& folder, const std::string& name)
        : File(folder + "/" + name), Temp(folder + "/." + name + ".tmp")
    {
        Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (Fd < 0)
            TW_WARN(speech, "capture: cannot create \"%s\": %s", Temp.c_str(), std::strerror(errno));
    }
    ~CaptureFile() { Drop(); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    void Write(const char* data, size_t size)
    {
        if (Fd >= 0 && Error == 0 && !WriteAll(Fd, data, size))
            Error = errno ? errno : EIO;
    }
    void WriteAt(off_t offset, const std::vector<char>& data)
    {
        if (Fd >= 0 && Error == 0 && ::pwrite(Fd, data.data(), data.size(), offset) != ssize_t(data.size()))
            Error = errno ? errno : EIO;
    }

    // Puts the finished file in place; a file that could not be written is removed.
    void Commit()
    {
        if (Fd < 0)
            return;
        int err = Error;
        if (::close(Fd) != 0 && err == 0)
            err = errno;
        Fd = -1;
        if (err == 0 && ::rename(Temp.c_str(), File.c_str()) != 0)
            err = errno;
        if (err != 0) {
            TW_WARN(speech, "capture: cannot write \"%s\": %s", File.c_str(), std::strerror(err));
            ::unlink(Temp.c_str());
        }
    }

private:
    void Drop()
    {
        if (Fd < 0)
            return;
        ::close(Fd);
        Fd = -1;
        ::unlink(Temp.c_str());
    }

    std::string File, Temp;
    int Fd = -1;
    int Error = 0;
};

// Samples are gathered up to this many bytes before they go to the file.
constexpr size_t ChunkBytes = 64 * 1024;

class CaptureOutput : public AudioOutput {
public:
    explicit CaptureOutput(std::string folder) : Folder(std::move(folder)) {}
    ~CaptureOutput() override { Close(); }

    void Begin(const std::string& text, int sampleRate, const VoiceSettings&) override
    {
        Close();
        char name[64];
        std::snprintf(name, sizeof name, "%d-%04d", static_cast<int>(getpid()), ++CaptureSeq);
        Rate = sampleRate;
        DataBytes = 0;
        Wav = std::make_unique<CaptureFile>(Folder, std::string(name) + ".wav");
        Txt = std::make_unique<CaptureFile>(Folder, std::string(name) + ".txt");
        Txt->Write(text.data(), text.size());
        // The header's sizes are filled in once the audio is complete.
        std::vector<char> header = WavHeader(Rate, 0);
        Wav->Write(header.data(), header.size());
    }

    bool Write(const int16_t* samples, int count) override
    {
        if (!Wav)
            return true;
        for (int i = 0; i < count; ++i)
            PutLE(Pending, static_cast<uint16_t>(samples[i]), 2);
        if (Pending.size() >= ChunkBytes)
            Flush();
        return true;
    }

    void End() override { Close(); }

private:
    void Flush()
    {
        Wav->Write(Pending.data(), Pending.size());
        DataBytes += Pending.size();
        Pending.clear();
    }

    // The .wav goes first: a reader that finds the .txt finds its audio beside it.
    void Close()
    {
        if (!Wav)
            return;
        Flush();
        Wav->WriteAt(0, WavHeader(Rate, static_cast<uint32_t>(DataBytes)));
        Wav->Commit();
        Txt->Commit();
        Wav.reset();
        Txt.reset();
    }

    std::string Folder;
    std::unique_ptr<CaptureFile> Wav, Txt;
    std::vector<char> Pending;
    uint64_t DataBytes = 0;
    int Rate = 22050;
};

} // namespace

std::unique_ptr<AudioOutput> CreateCaptureOutput(const std::string& folder)
{
    return std::make_unique<CaptureOutput>(folder);
}
