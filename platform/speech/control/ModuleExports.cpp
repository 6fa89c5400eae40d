// The speech control module's class, served by the module entry points.
#include "DirectSS_TLB.h"
#include "com/ClassFactory.h"
#include "com/ModuleEntry.h"
#include "speech/control/DirectSSControl.h"

namespace {

TClassFactory<DirectSSControl> Factory;

// Once the engine's worker thread runs, the module stays for the rest of the process.
bool CanUnload() { return !Factory.Locked() && !DirectSSControl::EngineStarted(); }

} // namespace

const ModuleTable& ThisModule()
{
    static const ModuleClass classes[] = {
        {CLSID_DirectSS, Factory, "DirectSS Class", "ActiveVoiceProject.DirectSS",
         &LIBID_ActiveVoiceProjectLib, ActiveVoiceProjectLibMajorVersion, ActiveVoiceProjectLibMinorVersion}};
    static const ModuleTable table{classes, CanUnload};
    return table;
}
