#pragma once
// The web engine behind every browser of the process: one profile that keeps nothing on disk.
#include "com/HResult.h"

class QWebEngineProfile;

// Whether the process can run the engine: a Qt GUI application made with shared OpenGL
// contexts, on its own thread. Otherwise the reason is reported on the browser channel.
bool WebEngineUsable();

// The profile of every browser page, made at the first call (with the engine's switches).
QWebEngineProfile* BrowserProfile();
