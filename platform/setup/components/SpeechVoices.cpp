// The engine modes: the German and the English espeak-ng voice.
#include "setup/Component.h"
#include "setup/SetupFiles.h"
#include "speech/engine/SpeechModes.h"

static void InstallSpeechVoices(const SetupContext& context)
{
    EnsureFolder(context.windowsFolder + "/speech");
    // Each mode is given as a language code, a display name and an empty third field.
    SaveRecordedModes(context.windowsFolder + "/speech/voices.txt",
                      {{"de", "Deutsch (espeak-ng)", ""}, {"en", "English (espeak-ng)", ""}});
}

static const SetupComponentRegistration registration{
    {"voices", "the engine modes: German and English espeak-ng voices", 120, InstallSpeechVoices}};
