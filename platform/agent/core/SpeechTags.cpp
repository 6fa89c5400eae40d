/*
 * Removes the speed, volume and pitch tags from a text and keeps their values. ParseSpeechTags
 * copies the text one character at a time; at each backslash it asks MatchTag for a tag, and on a
 * match it skips the tag and stores its value in that kind's slot of the result. Each later tag of
 * a kind overwrites the earlier one.
 */
#include "agent/core/SpeechTags.h"

#include <cctype>
#include <climits>
#include <strings.h>

namespace {

// A tag at `at` ("\Name=[-]digits\"): its kind's slot and value, and the index behind it.
bool MatchTag(const std::string& text, size_t at, TaggedText& out, size_t& end)
{
    struct Kind {
        const char* Name;
        // A pointer to member, so a single loop can fill Speed, Volume or Pitch.
        std::optional<int> TaggedText::*Slot;
    };
    static const Kind kinds[] = {
        {"Spd=", &TaggedText::Speed}, {"Vol=", &TaggedText::Volume}, {"Pit=", &TaggedText::Pitch}};
    for (const Kind& k : kinds) {
        // Needs room for the backslash and the four name characters; the name compare ignores
        // case, so "\spd=" matches as well.
        if (text.size() < at + 5 || strncasecmp(text.c_str() + at + 1, k.Name, 4) != 0)
            continue;
        size_t i = at + 5;
        bool negative = i < text.size() && text[i] == '-';
        if (negative)
            ++i;
        size_t digits = i;
        long long value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Absurdly long numbers saturate instead of overflowing.
            value = value > INT_MAX ? value : value * 10 + (text[i] - '0');
            ++i;
        }
        // Without any digits or a closing backslash there is no tag; e.g. "\Spd=\" or "\Spd=5"
        // stay as plain text.
        if (i == digits || i >= text.size() || text[i] != '\\')
            return false;
        if (value > INT_MAX)
            value = INT_MAX;
        // A negative value saturates at -INT_MAX; a later tag of the same kind simply overwrites
        // this slot.
        out.*k.Slot = static_cast<int>(negative ? -value : value);
        end = i + 1;
        return true;
    }
    return false;
}

} // namespace

TaggedText ParseSpeechTags(const std::string& text)
{
    TaggedText out;
    out.Plain.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t end = 0;
        // When no tag matches, only this backslash is copied; e.g. in "\\Vol=50\" the first
        // backslash stays in the text and the second starts a tag.
        if (text[i] == '\\' && MatchTag(text, i, out, end)) {
            i = end;
            continue;
        }
        out.Plain += text[i++];
    }
    return out;
}
