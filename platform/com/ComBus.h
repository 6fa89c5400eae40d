#pragma once
// Internal: the session bus connection of the COM transport and the names on it.
//
// A class object of a server is published under the bus name
//   org.tonwick.COM.M<8 hex digits: hash of the machine's root>.C<32 hex digits: class id>
// at the object path /org/tonwick/COM/Class/C<32 hex digits>; the objects a process hands out live
// at /org/tonwick/COM/Object/<n>.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include "com/Guid.h"

inline constexpr char kComInterfacePrefix[] = "org.tonwick.COM.";
inline constexpr char kObjectInterface[] = "org.tonwick.COM.Object";
inline constexpr char kClassInterface[] = "org.tonwick.COM.ClassObject";
inline constexpr char kObjectRoot[] = "/org/tonwick/COM";

// The transport's own connection to the session bus, made at the first call; not connected when
// there is no session bus.
QDBusConnection ComBus();

QString GuidHex(REFGUID guid); // 32 upper-case hex digits
QString ClassBusName(REFCLSID clsid);
QString ClassObjectPath(REFCLSID clsid);

// How long a call back into a client may take (a client's own object, handed to this process in
// a call): a client that does not answer must not hold this process.
inline constexpr int kCallbackBoundMs = 30000;
inline constexpr int kNoBound = -1;

// Sends a call and waits for its reply, at most boundMs milliseconds (kNoBound: as long as the
// peer is on the bus). Meanwhile the thread's event loop serves calls coming in (without user
// input), so a peer can call back; a peer that leaves the bus ends the wait. When the bound
// passes, the reply is the error org.freedesktop.DBus.Error.Timeout.
QDBusMessage CallAndServe(const QDBusMessage& call, int boundMs = kNoBound);
// Serves events (without user input) for up to ms milliseconds.
void ServeFor(int ms);
