#pragma once
// The speech tags put in front of every text the character speaks: " \Spd=n\ ", " \Vol=n\ " and
// " \Pit=n\ ", the volume being the mean of the left and right volumes, truncated toward zero.
#include "base/AnsiString.h"
#include "base/WinTypes.h"

struct AgentVoiceTags {
    AnsiString Speed, Volume, Pitch;
};

AgentVoiceTags MakeAgentVoiceTags(LONG speed, LONG volumeL, LONG volumeR, LONG pitch);
