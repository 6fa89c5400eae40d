#pragma once
#include <string>

// The value ranges of the speech control's voice settings (see platform/speech/README.md).

constexpr int SpeedMin = 80; // words per minute, espeak-ng's rate
constexpr int SpeedMax = 450;
constexpr int SpeedDefault = 175;

constexpr int PitchMin = 0; // espeak-ng's pitch scale
constexpr int PitchMax = 100;
constexpr int PitchDefault = 50;

constexpr int VolumeMin = 0; // percent of espeak-ng's normal volume, per channel
constexpr int VolumeMax = 100;
constexpr int VolumeDefault = 100;

// The voice settings a text is spoken with.
struct VoiceSettings {
    std::string Voice; // espeak-ng voice name; empty = espeak-ng's default voice
    int Speed = SpeedDefault;
    int Pitch = PitchDefault;
    int VolumeLeft = VolumeDefault;
    int VolumeRight = VolumeDefault;
};
