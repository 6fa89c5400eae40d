// The speech run time: the speech control's module, installed as windows/speech/xvoice.dll. It is a
// link to the built module, so that every machine set up from one build loads one and the same
// module (espeak-ng exists once per process).
#include "setup/Component.h"
#include "setup/SetupFiles.h"

static void InstallSpeechRuntime(const SetupContext& context)
{
    InstallLink(context.programFolder + "xvoice.so", context.windowsFolder + "/speech/xvoice.dll");
}

static const SetupComponentRegistration registration{
    {"sapi", "the speech run time windows\\speech\\xvoice.dll", 100, InstallSpeechRuntime}};
