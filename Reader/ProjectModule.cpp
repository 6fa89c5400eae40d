// The program's server module: set up with the program's static initialization, before WinMain.
#include "AutomationServer.h"

namespace {
const bool ProjectModuleReady = (InitProjectModule(), true);
} // namespace
