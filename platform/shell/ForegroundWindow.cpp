// The foreground window of the X11 desktop.
#include "shell/ShellApi.h"

#include "base/Trace.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Finds the X11 window that has the user's attention, over an xcb connection opened for each call.
// If a window manager is alive, the _NET_ACTIVE_WINDOW property of the root is used. Otherwise the
// input focus is walked up to the root's child that holds it. Connection and Reply own the
// connection and each reply, so every early return frees them. The window id is returned as the
// HWND value, and it is null when nothing is found.
struct Connection {
    xcb_connection_t* c = nullptr;
    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
};

// xcb replies are allocated with malloc, so std::free is their deleter.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // only_if_exists is 1, so an atom that no client has interned comes back as XCB_ATOM_NONE and
    // is not created.
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window that a WINDOW property of `window` holds; nothing when the property is missing.
std::optional<xcb_window_t> WindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    // Asks for one 32-bit unit at offset 0, which is enough for a single window id.
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    // Type, format and length are checked before the value is read as an xcb_window_t.
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// A window manager runs when the root names a check window that names itself: a manager that
// ended leaves its root properties behind.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto child = WindowProperty(c, root, check);
    // Both lookups must agree. For example, if the root names 0x400001, then 0x400001 must name
    // itself.
    return child && *child != XCB_WINDOW_NONE && WindowProperty(c, *child, check) == child;
}

// The child of the root that holds `window`; none when the window is gone.
xcb_window_t TopLevel(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    // Walks up through query_tree until the parent is the root. A window that is none or the root
    // itself gives none.
    while (window != XCB_WINDOW_NONE && window != root) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                           &std::free);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == root)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

HWND GetForegroundWindow()
{
    int screenNumber = 0;
    Connection connection;
    connection.c = xcb_connect(nullptr, &screenNumber);
    xcb_connection_t* c = connection.c;
    if (xcb_connection_has_error(c)) {
        TW_TRACE(shell, "GetForegroundWindow: no X display");
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // screenNumber, taken from the display name, picks the screen. rem stops an index that goes
    // past the last screen.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;
    const xcb_window_t root = screens.data->root;

    xcb_window_t active = XCB_WINDOW_NONE;
    if (WindowManagerRuns(c, root)) {
        active = WindowProperty(c, root, Atom(c, "_NET_ACTIVE_WINDOW")).value_or(XCB_WINDOW_NONE);
    } else {
        Reply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
        // PointerRoot focus belongs to no single window, so active stays none.
        if (focus && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
            active = TopLevel(c, root, focus->focus);
    }
    TW_TRACE(shell, "GetForegroundWindow: 0x%x", active);
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(active));
}
