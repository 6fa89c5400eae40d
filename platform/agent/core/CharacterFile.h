#pragma once
// Character files (*.acs): a character's size, voice, language, frames and animations in a format
// of our own (see platform/agent/README.md). The reader checks every length and count against the
// file's size and fixed limits before it allocates anything.
#include "base/SysUtils.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

// A character file that cannot be used; the message names the file and what is wrong.
class ECharacterFile : public Exception {
public:
    using Exception::Exception;
};

struct AnimationStep {
    int Frame = 0;      // index into CharacterData::Frames
    int DurationMs = 0; // how long the frame stays
};

struct CharacterAnimation {
    std::string Name;
    std::vector<AnimationStep> Steps;
};

struct CharacterData {
    std::string Name;
    int Width = 0, Height = 0;
    int Language = 0;  // primary language id: 0x07 German, 0x09 English
    std::string Voice; // the standard voice: an espeak-ng voice name or an engine mode id
    std::vector<QImage> Frames;
    std::vector<CharacterAnimation> Animations;

    // The animation of that name (case-insensitive), or null.
    const CharacterAnimation* Find(const std::string& name) const;
};

// The limits a file must keep.
namespace CharacterLimits {
constexpr int64_t FileBytes = 16 * 1024 * 1024;
constexpr int MinSide = 16, MaxSide = 512;
constexpr int TextBytes = 64;
constexpr int Frames = 256;
constexpr int64_t FrameBytes = 1024 * 1024;
constexpr int Animations = 64;
constexpr int Steps = 256;
constexpr int MinDurationMs = 10, MaxDurationMs = 10000;
} // namespace CharacterLimits

// Raises ECharacterFile naming `name` (the file, in messages) when the bytes are not a character.
CharacterData ParseCharacter(const QByteArray& bytes, const std::string& name);
// Reads and parses the file; raises ECharacterFile when it cannot be read or is not a character.
CharacterData ReadCharacterFile(const std::string& path);
// The file form of a character (frames stored as PNG); raises ECharacterFile when it breaks a limit.
QByteArray WriteCharacter(const CharacterData& character);
