// The introspection data of exported objects: every described interface with its members as
// methods and properties, and the generic object and class object interfaces.
#include <map>

#include "com/BusValues.h"
#include "com/ComBus.h"
#include "com/ExportCalls.h"

// Builds the introspection XML for a path. An exported object gets the standard Introspectable and
// Properties interfaces, the generic object interface, the class interface only when it is a class
// object, and then each described interface. Any path also lists its exported children as child
// nodes, so a folder with no object of its own yields just those nodes.
QString IntrospectExported(const QString& path)
{
    QString xml =
        QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                       "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n");
    ExportedView object;
    if (FindExported(path, object)) {
        xml += QStringLiteral(
            "  <interface name=\"org.freedesktop.DBus.Introspectable\"><method name=\"Introspect\">"
            "<arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method></interface>\n");
        xml += QStringLiteral("  <interface name=\"org.freedesktop.DBus.Properties\">"
                              "<method name=\"Get\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
                              "direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
                              "<method name=\"Set\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
                              "direction=\"in\"/><arg type=\"v\" direction=\"in\"/></method>"
                              "<method name=\"GetAll\"><arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" "
                              "direction=\"out\"/></method></interface>\n");
        xml += QStringLiteral(
                   "  <interface name=\"%1\">"
                   "<method name=\"QueryInterface\"><arg name=\"iid\" type=\"s\" direction=\"in\"/></method>"
                   "<method name=\"Release\"><arg name=\"count\" type=\"u\" direction=\"in\"/></method>"
                   "<method name=\"GetIDsOfNames\"><arg name=\"names\" type=\"as\" direction=\"in\"/><arg "
                   "type=\"ai\" direction=\"out\"/></method>"
                   "<method name=\"Invoke\"><arg name=\"dispid\" type=\"i\" direction=\"in\"/><arg "
                   "name=\"flags\" type=\"q\" direction=\"in\"/>"
                   "<arg name=\"args\" type=\"av\" direction=\"in\"/><arg type=\"v\" "
                   "direction=\"out\"/></method></interface>\n")
                   .arg(QLatin1String(kObjectInterface));
        if (object.classObject)
            xml += QStringLiteral("  <interface name=\"%1\">"
                                  "<method name=\"CreateInstance\"><arg name=\"iid\" type=\"s\" "
                                  "direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
                                  "<method name=\"CreateLastingInstance\"><arg name=\"iid\" type=\"s\" "
                                  "direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
                                  "<method name=\"LockServer\"><arg name=\"lock\" type=\"b\" "
                                  "direction=\"in\"/></method></interface>\n")
                       .arg(QLatin1String(kClassInterface));
        for (const ComInterfacePtr& c : object.interfaces) {
            xml += QStringLiteral("  <interface name=\"%1\">\n").arg(c->busName);
            // Both maps are keyed by property name, so properties follow the methods in name
            // order, each appearing once however many accessors it has.
            std::map<QString, QString> access, types;
            for (const TlFunc* f : c->funcs) {
                BusMember m = BusMemberOf(*f);
                if (m.property) {
                    QString& acc = access[m.name];
                    // A getter marks the property read, a put or put-ref marks it write, and
                    // seeing both kinds gives readwrite. For example, a get then a put for the
                    // same name gives "read", then "write" differs from it, so "readwrite".
                    bool read = f->kind == INVOKE_PROPERTYGET;
                    if (acc.isEmpty())
                        acc = read ? QStringLiteral("read") : QStringLiteral("write");
                    else if (acc != (read ? QLatin1String("read") : QLatin1String("write")))
                        acc = QStringLiteral("readwrite");
                    // The type comes from the first parameter of whichever accessor for that name
                    // was seen last.
                    types[m.name] = BusSignature(f->params[0].vt);
                    continue;
                }
                xml += QStringLiteral("    <method name=\"%1\">").arg(m.name);
                // Every parameter is listed, a retval included, as an "out" argument.
                for (const TlParam& p : f->params)
                    xml += QStringLiteral("<arg name=\"%1\" type=\"%2\" direction=\"%3\"/>")
                               .arg(QString::fromStdString(p.name), BusSignature(p.vt),
                                    IsInput(p) ? QStringLiteral("in") : QStringLiteral("out"));
                xml += QStringLiteral("</method>\n");
            }
            // Each property is declared as not emitting PropertiesChanged, so clients are told not
            // to rely on that signal for it.
            for (const auto& [name, acc] : access)
                xml += QStringLiteral(
                           "    <property name=\"%1\" type=\"%2\" access=\"%3\"><annotation "
                           "name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/>"
                           "</property>\n")
                           .arg(name, types[name], acc);
            xml += QStringLiteral("  </interface>\n");
        }
    }
    // Children are listed whether or not the path itself is an exported object.
    for (const QString& child : ExportedChildren(path))
        xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(child);
    return xml + QStringLiteral("</node>\n");
}
