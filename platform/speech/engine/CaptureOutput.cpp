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

// Writes `parts` to a fresh hidden temporary beside `file` and renames it into place, so a reader
// sees the whole file or none, and a link planted at either name is replaced, never followed.
bool WriteAtomically(const std::string& folder, const std::string& name,
                     std::initializer_list<const std::vector<char>*> parts)
{
    std::string file = folder + "/" + name;
    std::string temp = folder + "/." + name + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        TW_WARN(speech, "capture: cannot create \"%s\": %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = true;
    for (const std::vector<char>* part : parts)
        ok = ok && WriteAll(fd, part->data(), part->size());
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        TW_WARN(speech, "capture: cannot write \"%s\": %s", file.c_str(), std::strerror(err));
        ::unlink(temp.c_str());
    }
    return ok;
}

class CaptureOutput : public AudioOutput {
public:
    explicit CaptureOutput(std::string folder) : Folder(std::move(folder)) {}
    ~CaptureOutput() override { Close(); }

    void Begin(const std::string& text, int sampleRate, const VoiceSettings&) override
    {
        Close();
        char name[64];
        std::snprintf(name, sizeof name, "%d-%04d", static_cast<int>(getpid()), ++CaptureSeq);
        Base = name;
        Text.assign(text.begin(), text.end());
        Samples.clear();
        Rate = sampleRate;
        Open = true;
    }

    bool Write(const int16_t* samples, int count) override
    {
        if (Open)
            for (int i = 0; i < count; ++i)
                PutLE(Samples, static_cast<uint16_t>(samples[i]), 2);
        return true;
    }

    void End() override { Close(); }

private:
    // The .wav goes first: a reader that finds the .txt finds its audio beside it.
    void Close()
    {
        if (!Open)
            return;
        Open = false;
        std::vector<char> header = WavHeader(Rate, static_cast<uint32_t>(Samples.size()));
        WriteAtomically(Folder, Base + ".wav", {&header, &Samples});
        WriteAtomically(Folder, Base + ".txt", {&Text});
        Samples.clear();
        Text.clear();
    }

    std::string Folder;
    std::string Base;
    std::vector<char> Text;
    std::vector<char> Samples;
    int Rate = 22050;
    bool Open = false;
};

} // namespace

std::unique_ptr<AudioOutput> CreateCaptureOutput(const std::string& folder)
{
    return std::make_unique<CaptureOutput>(folder);
}
