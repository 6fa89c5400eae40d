/*
 * Walks the accessibility tree from the desktop to each application and on to its top-level
 * windows, and keeps the windows whose embeds relation leads to a web document. FrameDocument is
 * both the test used during that walk and the way to reach the page a frame shows now. FrameWindow
 * ties a frame back to an X window by process id, then by title, then by screen position.
 */
#include "browser/shellwindows/BrowserFrames.h"

#include "base/Trace.h"

#include <climits>
#include <cstdlib>

std::vector<AtspiRef> BrowserFrames()
{
    std::vector<AtspiRef> frames;
    // With no desktop object there is nothing to walk, and the result is empty.
    AtspiRef desktop = AtspiRef::Adopt(atspi_get_desktop(0));
    if (!desktop)
        return frames;
    const int applications = ChildCount(desktop.Get());
    for (int a = 0; a < applications; ++a) {
        AtspiRef application = ChildAt(desktop.Get(), a);
        if (!application)
            continue;
        const int windows = ChildCount(application.Get());
        for (int w = 0; w < windows; ++w) {
            AtspiRef window = ChildAt(application.Get(), w);
            // Windows with no embedded web document, such as dialogs or other programs' windows,
            // are left out.
            if (window && FrameDocument(window.Get()))
                frames.push_back(std::move(window));
        }
    }
    TW_TRACE(shellwindows, "%zu browser windows", frames.size());
    return frames;
}

AtspiRef FrameDocument(AtspiAccessible* frame)
{
    // Browsers name the page of the selected tab by this relation, as screen readers expect.
    AtspiRef document = RelationTarget(frame, ATSPI_RELATION_EMBEDS);
    // A target with any other role does not count as a page.
    if (document && RoleOf(document.Get()) == ATSPI_ROLE_DOCUMENT_WEB)
        return document;
    return {};
}

uint32_t FrameWindow(AtspiAccessible* frame, const std::vector<DesktopWindow>& windows)
{
    GError* error = nullptr;
    // Without the process id nothing can be matched, so no window is looked at.
    const int pid = atspi_accessible_get_process_id(frame, &error);
    if (error) {
        g_error_free(error);
        return 0;
    }
    const std::string title = NameOf(frame);
    int frameX = 0, frameY = 0;
    // A frame without a component interface keeps (0,0), so distances are then counted from the
    // screen origin.
    if (AtspiComponent* component = atspi_accessible_get_component_iface(frame)) {
        if (AtspiPoint* position = atspi_component_get_position(component, ATSPI_COORD_TYPE_SCREEN, &error)) {
            frameX = position->x;
            frameY = position->y;
            g_free(position);
        }
        if (error)
            g_clear_error(&error);
        g_object_unref(component);
    }

    uint32_t best = 0, onlyOfProcess = 0;
    int ofProcess = 0;
    long bestDistance = LONG_MAX;
    for (const DesktopWindow& w : windows) {
        if (w.pid != pid)
            continue;
        ++ofProcess;
        onlyOfProcess = w.id;
        if (w.title != title)
            continue;
        // Manhattan distance: window at (100,50), frame at (90,60) gives 10+10=20; because the
        // test is strict, the first window wins a tie.
        const long distance = std::labs(long(w.x) - frameX) + std::labs(long(w.y) - frameY);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = w.id;
        }
    }
    // If no title matches and the process has exactly one window, that window is taken; with two
    // untitled candidates the result stays 0.
    if (!best && ofProcess == 1)
        best = onlyOfProcess;
    TW_TRACE(shellwindows, "frame \"%s\" of process %d: window 0x%x", title.c_str(), pid, best);
    return best;
}
