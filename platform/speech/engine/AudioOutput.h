#pragma once
// Where the synthesised samples of one text go: the sound device, the capture folder, or nowhere.
// All calls come from the engine's worker thread, one text at a time.
#include "speech/engine/SpeechRanges.h"

#include <cstdint>
#include <memory>
#include <string>

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A new text starts; `text` is the text exactly as it was handed to Speak.
    virtual void Begin(const std::string& text, int sampleRate, const VoiceSettings& settings) = 0;
    // 16-bit mono samples; returns false when the output wants no more of this text.
    virtual bool Write(const int16_t* samples, int count) = 0;
    // The text is complete: returns when its audio has been played (or stored).
    virtual void End() = 0;
    // The text was cancelled: drop what is still queued.
    virtual void Abort() { End(); }
};

// Writes each text as <folder>/<pid>-<seq>.txt and .wav; seq counts from 0001 per process.
std::unique_ptr<AudioOutput> CreateCaptureOutput(const std::string& folder);
// The default sound device through PulseAudio (loaded at run time); silently plays nothing
// when there is no sound server.
std::unique_ptr<AudioOutput> CreateDeviceOutput();
