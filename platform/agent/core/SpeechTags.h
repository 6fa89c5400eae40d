#pragma once
// The speech tags a character understands in a text it speaks: \Spd=n\ (speed, words per minute),
// \Vol=n\ (volume, percent), \Pit=n\ (pitch, espeak-ng's scale 0 to 100). A tag counts for the
// whole text it is in; of several of one kind the last counts. Tags are removed from what is
// spoken and shown; any other backslash stays as it is.
#include <optional>
#include <string>

struct TaggedText {
    std::string Plain; // the text without its tags
    std::optional<int> Speed, Volume, Pitch;
};

TaggedText ParseSpeechTags(const std::string& text);
