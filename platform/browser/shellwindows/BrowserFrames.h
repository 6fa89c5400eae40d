#pragma once
// The web browser windows on the desktop's accessibility bus: every top-level frame of an
// application that embeds a web document (the page of its selected tab).
#include "browser/shellwindows/AtspiAccess.h"
#include "browser/shellwindows/DesktopWindows.h"

#include <cstdint>
#include <vector>

// The browser frames in the order of the applications and their windows on the bus.
std::vector<AtspiRef> BrowserFrames();

// The document the frame shows now (its selected tab's page); null when it shows none.
AtspiRef FrameDocument(AtspiAccessible* frame);

// The X window of a browser frame among the desktop's top-level windows: of the frame's process,
// titled with the frame's name, the one placed nearest the frame's position when several are;
// failing a title, the only window of the process. 0 when none fits.
uint32_t FrameWindow(AtspiAccessible* frame, const std::vector<DesktopWindow>& windows);
