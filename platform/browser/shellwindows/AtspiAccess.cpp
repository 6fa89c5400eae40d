/*
 * Finds the desktop's accessibility bus, makes sure it can be opened, and only then lets libatspi
 * connect to it; the other functions wrap libatspi getters so that any error becomes an empty
 * result. ConnectAccessibility looks first in AT_SPI_BUS_ADDRESS, then in the root window's
 * AT_SPI_BUS property, then asks the bus launcher on the session bus. It exports the address it
 * found before atspi_init, so libatspi connects to that same bus. Each getter frees its GError and
 * returns null, 0, ATSPI_ROLE_INVALID or "", and hands owned references to AtspiRef.
 */
#include "browser/shellwindows/AtspiAccess.h"

#include "base/Trace.h"
#include "browser/shellwindows/DesktopWindows.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <memory>

namespace {

// The address that the bus launcher hands out on the session bus; "" without one.
std::string SessionBusA11yAddress()
{
    // Without a session bus address libdbus would launch a bus of its own.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return "";
    DBusError error;
    dbus_error_init(&error);
    // A private connection is the caller's alone, so it can be closed at the end without touching
    // the shared session connection libdbus keeps.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        TW_TRACE(shellwindows, "session bus: %s", error.message);
        dbus_error_free(&error);
        return "";
    }
    // Connections obtained through dbus_bus_get calls have exit-on-disconnect set, which would end
    // this process if the session bus went away.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    std::string address;
    DBusMessage* call =
        dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    // Blocks for at most 5000 ms; when the message could not be built, nothing is sent and reply
    // stays null.
    DBusMessage* reply = call ? dbus_connection_send_with_reply_and_block(bus, call, 5000, &error) : nullptr;
    const char* text = nullptr;
    // text points into the reply, so it is copied into address before the reply is released below.
    if (reply && dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID) && text)
        address = text;
    else if (dbus_error_is_set(&error))
        TW_TRACE(shellwindows, "org.a11y.Bus.GetAddress: %s", error.message);
    dbus_error_free(&error);
    if (reply)
        dbus_message_unref(reply);
    if (call)
        dbus_message_unref(call);
    // A private connection has to be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return address;
}

// Only opens a private connection to the address and closes it again; no method is called on it.
bool Reachable(const std::string& address)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    if (!bus) {
        TW_TRACE(shellwindows, "accessibility bus %s: %s", address.c_str(), error.message);
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return true;
}

} // namespace

bool ConnectAccessibility(std::string& problem)
{
    // Only success is remembered, so after a failure the next call searches for the bus again from
    // the start.
    static bool connected = false;
    if (connected)
        return true;
    // libatspi looks for the bus in this order too; it is given the address found here, so it
    // never meets a bus that cannot be reached.
    std::string address;
    if (const char* given = std::getenv("AT_SPI_BUS_ADDRESS"))
        address = given;
    if (address.empty())
        address = RootWindowString("AT_SPI_BUS");
    if (address.empty())
        address = SessionBusA11yAddress();
    if (address.empty()) {
        problem = "Der Barrierefreiheits-Bus des Desktops ist nicht zu finden";
        return false;
    }
    if (!Reachable(address)) {
        problem = "Der Barrierefreiheits-Bus des Desktops ist nicht erreichbar";
        return false;
    }
    // The 1 overwrites any value already set, so libatspi reads exactly the address checked above.
    setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
    atspi_init();
    TW_TRACE(shellwindows, "accessibility bus %s", address.c_str());
    connected = true;
    return true;
}

AtspiRef ChildAt(AtspiAccessible* parent, int index)
{
    GError* error = nullptr;
    // A child may come back even when an error is set; that reference is released so it is not
    // leaked.
    AtspiAccessible* child = atspi_accessible_get_child_at_index(parent, index, &error);
    if (error) {
        g_error_free(error);
        if (child)
            g_object_unref(child);
        return {};
    }
    return AtspiRef::Adopt(child);
}

int ChildCount(AtspiAccessible* object)
{
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(object, &error);
    if (error) {
        g_error_free(error);
        return 0;
    }
    // A negative count is treated like an unreadable one, so callers can loop from 0 without a
    // check.
    return count < 0 ? 0 : count;
}

AtspiRole RoleOf(AtspiAccessible* object)
{
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(object, &error);
    if (error) {
        g_error_free(error);
        return ATSPI_ROLE_INVALID;
    }
    return role;
}

std::string NameOf(AtspiAccessible* object)
{
    GError* error = nullptr;
    gchar* name = atspi_accessible_get_name(object, &error);
    // The name is copied before it is freed; when there is an error, "" is returned even if a name
    // came back.
    std::string result = !error && name ? name : "";
    if (error)
        g_error_free(error);
    g_free(name);
    return result;
}

AtspiRef RelationTarget(AtspiAccessible* object, AtspiRelationType type)
{
    GError* error = nullptr;
    GArray* relations = atspi_accessible_get_relation_set(object, &error);
    // The error is dropped, but any relation set that did come back is still searched.
    if (error)
        g_error_free(error);
    if (!relations)
        return {};
    AtspiRef target;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        // Only the first relation of the type that has a target is kept, but the loop runs to the
        // end because every relation in the array holds a reference that must be released.
        if (!target && atspi_relation_get_relation_type(relation) == type &&
            atspi_relation_get_n_targets(relation) > 0)
            target = AtspiRef::Adopt(atspi_relation_get_target(relation, 0));
        g_object_unref(relation);
    }
    // TRUE also frees the array's element storage.
    g_array_free(relations, TRUE);
    return target;
}
