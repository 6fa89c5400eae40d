/*
 * Reads the X11 desktop through a short-lived XCB connection opened by each call and closed when
 * the Display goes out of scope. DesktopTopLevels takes the window list from _NET_CLIENT_LIST, or
 * from the viewable children of the root, then sends every property, position and geometry request
 * before it reads any reply. RootWindowString reads one text property of the root window.
 */
#include "browser/shellwindows/DesktopWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// XCB replies are allocated with malloc and freed by the caller, so std::free is the deleter.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Take(T* reply)
{
    return Reply<T>(reply, &std::free);
}

class Display {
public:
    Display()
    {
        int screenNumber = 0;
        // A null name means the DISPLAY environment variable; screenNumber receives that display's
        // preferred screen.
        c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        // Steps to the preferred screen; if the setup lists fewer screens, rem reaches 0 and root
        // stays NONE, so Usable is false.
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (screens.rem)
            root = screens.data->root;
    }
    ~Display() { xcb_disconnect(c); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool Usable() const { return root != XCB_WINDOW_NONE; }

    xcb_atom_t Atom(const char* name)
    {
        // only_if_exists is 1, so no atom is created; a name the server has never seen comes back
        // as NONE.
        auto reply = Take(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, static_cast<uint16_t>(strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
};

std::string PropertyText(xcb_get_property_reply_t* reply)
{
    // Only 8-bit data is read as text; a missing property has format 0 and gives "".
    if (!reply || reply->format != 8)
        return "";
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<size_t>(xcb_get_property_value_length(reply)));
}

} // namespace

std::vector<DesktopWindow> DesktopTopLevels()
{
    Display display;
    if (!display.Usable())
        return {};
    xcb_connection_t* c = display.c;
    const xcb_atom_t clientList = display.Atom("_NET_CLIENT_LIST");
    const xcb_atom_t wmPid = display.Atom("_NET_WM_PID");
    const xcb_atom_t wmName = display.Atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = display.Atom("UTF8_STRING");

    std::vector<xcb_window_t> ids;
    auto list = Take(xcb_get_property_reply(
        c, xcb_get_property(c, 0, display.root, clientList, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr));
    if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        // The value length is in bytes, so 12 bytes give 3 windows.
        ids.assign(windows, windows + xcb_get_property_value_length(list.get()) / 4);
    } else {
        // Used when no window manager publishes a client list, or the list has an unexpected type
        // or format.
        auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, display.root), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        // Every attributes request is sent before any reply is awaited.
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (int i = 0; i < count; ++i)
            cookies.push_back(xcb_get_window_attributes(c, children[i]));
        for (int i = 0; i < count; ++i) {
            auto attributes = Take(xcb_get_window_attributes_reply(c, cookies[i], nullptr));
            // Unmapped windows are left out, and so are override-redirect windows such as menus
            // and tooltips, which the window manager does not manage.
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                !attributes->override_redirect)
                ids.push_back(children[i]);
        }
    }

    // All requests first, then the replies: one round trip for the whole list.
    struct Pending {
        xcb_get_property_cookie_t pid, name, legacyName;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Pending> pending;
    for (xcb_window_t id : ids)
        pending.push_back({xcb_get_property(c, 0, id, wmPid, XCB_ATOM_CARDINAL, 0, 1),
                           xcb_get_property(c, 0, id, wmName, utf8, 0, 1024),
                           xcb_get_property(c, 0, id, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024),
                           xcb_translate_coordinates(c, id, display.root, 0, 0), xcb_get_geometry(c, id)});
    std::vector<DesktopWindow> windows;
    for (size_t i = 0; i < ids.size(); ++i) {
        DesktopWindow w;
        w.id = ids[i];
        auto pid = Take(xcb_get_property_reply(c, pending[i].pid, nullptr));
        // Fewer than 4 bytes, or another format, leaves pid at 0.
        if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
            w.pid = static_cast<int>(*static_cast<const uint32_t*>(xcb_get_property_value(pid.get())));
        auto name = Take(xcb_get_property_reply(c, pending[i].name, nullptr));
        auto legacyName = Take(xcb_get_property_reply(c, pending[i].legacyName, nullptr));
        // _NET_WM_NAME is used only when it is of type UTF8_STRING; otherwise WM_NAME of any type
        // is used, and no reply at all gives "".
        w.title = name && name->type == utf8 ? PropertyText(name.get()) : PropertyText(legacyName.get());
        auto origin = Take(xcb_translate_coordinates_reply(c, pending[i].origin, nullptr));
        auto geometry = Take(xcb_get_geometry_reply(c, pending[i].geometry, nullptr));
        // A window is dropped here even though its pid and title were already read.
        if (!origin || !geometry)
            continue; // gone meanwhile
        w.x = origin->dst_x;
        w.y = origin->dst_y;
        w.width = geometry->width;
        w.height = geometry->height;
        windows.push_back(std::move(w));
    }
    return windows;
}

std::string RootWindowString(const char* property)
{
    Display display;
    if (!display.Usable())
        return "";
    // An atom that does not exist yet means no window can carry that property.
    const xcb_atom_t atom = display.Atom(property);
    if (atom == XCB_ATOM_NONE)
        return "";
    auto reply = Take(xcb_get_property_reply(
        display.c, xcb_get_property(display.c, 0, display.root, atom, XCB_ATOM_ANY, 0, 1024), nullptr));
    return PropertyText(reply.get());
}
