#include "AgentVoiceTags.h"

#include <cstdint>
#include <string>

namespace {

AnsiString Tag(const char* name, std::int64_t number)
{
    return AnsiString(" \\") + name + "=" + std::to_string(number) + "\\ ";
}

} // namespace

AgentVoiceTags MakeAgentVoiceTags(LONG speed, LONG volumeL, LONG volumeR, LONG pitch)
{
    // The sum of two stored values can exceed 32 bits; C++ division truncates toward zero.
    const std::int64_t volume = (std::int64_t{volumeL} + volumeR) / 2;
    return {Tag("Spd", speed), Tag("Vol", volume), Tag("Pit", pitch)};
}
