#pragma once
// The settings program's pictures and icon, registered with the class library at start: the
// glyphs of the four large buttons (STANDARDAGENT, AGENTFILE, AGENTPROPERTIES, ENGINEDIALOG) and
// the program's icon.

inline constexpr const char* SettingsIconName = "MAINICON";

void RegisterSettingsResources();
