/*
 * Screen dimensions behind the global Screen pointer. Width and Height come from Qt's primary
 * screen. WorkAreaRect prefers the current desktop's _NET_WORKAREA, read through Qt's xcb
 * connection, and otherwise uses the primary screen's available geometry. Without a screen the
 * sizes come out as zero.
 */
#include "vcl/Screen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

TScreen TheScreen;

QRect PrimaryGeometry(bool available)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return available ? screen->availableGeometry() : screen->geometry();
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // Only-if-exists is 1, so an atom the server does not know gives XCB_ATOM_NONE and is not
    // created.
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The root window's CARDINAL property as 32-bit values; empty when it is not set.
std::vector<uint32_t> RootCardinals(xcb_connection_t* connection, xcb_window_t root, const char* name)
{
    const xcb_atom_t atom = Atom(connection, name);
    if (atom == XCB_ATOM_NONE)
        return {};
    std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom, XCB_ATOM_CARDINAL, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes; dividing by 4 gives the number of 32-bit values.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<uint32_t>(values, values + count);
}

std::optional<QRect> NetWorkArea()
{
    // Without Qt's X11 interface or connection there is no work-area property, and the caller
    // falls back to Qt's geometry.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    const std::vector<uint32_t> area = RootCardinals(connection, screen->root, "_NET_WORKAREA");
    // One rectangle (x, y, width, height) per desktop.
    const std::vector<uint32_t> current = RootCardinals(connection, screen->root, "_NET_CURRENT_DESKTOP");
    std::size_t desktop = current.empty() ? 0 : current[0];
    // A current desktop without its own rectangle uses the first one. Example: desktop 2 with 8
    // values (two rectangles) needs 12, so desktop 0 is used.
    if ((desktop + 1) * 4 > area.size())
        desktop = 0;
    if (area.size() < 4)
        return std::nullopt;
    const uint32_t* r = area.data() + desktop * 4;
    // A zero-width or zero-height area is not used.
    if (r[2] == 0 || r[3] == 0)
        return std::nullopt;
    return QRect(static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]),
                 static_cast<int>(r[3]));
}

} // namespace

TScreen* Screen = &TheScreen;

int TScreen::Width() const { return PrimaryGeometry(false).width(); }

int TScreen::Height() const { return PrimaryGeometry(false).height(); }

RECT TScreen::WorkAreaRect() const
{
    const QRect area = NetWorkArea().value_or(PrimaryGeometry(true));
    // RECT takes edges: right is x + width and bottom is y + height, one past the last pixel.
    return {area.x(), area.y(), area.x() + area.width(), area.y() + area.height()};
}
