#include "browser/shellwindows/AccessibleText.h"

#include "base/Trace.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_set>

namespace {

constexpr const char ObjectReplacement[] = "\xEF\xBF\xBC"; // U+FFFC in UTF-8
constexpr size_t ObjectReplacementLength = sizeof ObjectReplacement - 1;
// Calls on their way at once; far below the bus's limit of waiting replies of a connection.
constexpr size_t InFlight = 2048;
constexpr int CallTimeoutMs = 10000;

// One accessible of a document's tree, read from the application.
struct Node {
    std::string path;
    bool hasText = false;
    std::string text;
    bool block = false;
    bool hasDisplay = false;
    std::vector<size_t> children; // SIZE_MAX: an object met before
};

// The application of a document, as libatspi reaches it.
struct Application {
    DBusConnection* bus;
    const char* name;
};

// Sends `method` to the objects at `paths` without waiting for each answer, and hands every answer
// (null for an error) to `take` in order. A call per object, one after the other, would spend most
// of its time waiting for the browser to be scheduled.
void CallEach(const Application& app, const std::vector<const std::string*>& paths, const char* interface,
              const char* method, const std::function<void(DBusMessage*)>& arguments,
              const std::function<void(size_t, DBusMessage*)>& take)
{
    for (size_t first = 0; first < paths.size(); first += InFlight) {
        const size_t end = std::min(paths.size(), first + InFlight);
        std::vector<DBusPendingCall*> pending(end - first, nullptr);
        for (size_t i = first; i < end; ++i) {
            DBusMessage* call = dbus_message_new_method_call(app.name, paths[i]->c_str(), interface, method);
            if (!call)
                continue;
            if (arguments)
                arguments(call);
            dbus_connection_send_with_reply(app.bus, call, &pending[i - first], CallTimeoutMs);
            dbus_message_unref(call);
        }
        for (size_t i = first; i < end; ++i) {
            DBusPendingCall* call = pending[i - first];
            DBusMessage* reply = nullptr;
            if (call) {
                dbus_pending_call_block(call);
                reply = dbus_pending_call_steal_reply(call);
                dbus_pending_call_unref(call);
            }
            const bool answered = reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
            take(i, answered ? reply : nullptr);
            if (reply)
                dbus_message_unref(reply);
        }
    }
}

void TakeText(Node& node, DBusMessage* reply)
{
    const char* text = nullptr;
    if (reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID) && text) {
        node.hasText = true;
        node.text = text;
    }
}

// Whether the object is laid out as a block, by the "display" attribute that browsers give.
void TakeDisplay(Node& node, DBusMessage* reply)
{
    DBusMessageIter answer, entries, entry;
    if (!reply || !dbus_message_iter_init(reply, &answer) ||
        dbus_message_iter_get_arg_type(&answer) != DBUS_TYPE_ARRAY)
        return;
    for (dbus_message_iter_recurse(&answer, &entries);
         dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
        dbus_message_iter_recurse(&entries, &entry);
        const char *key = nullptr, *value = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        dbus_message_iter_get_basic(&entry, &key);
        if (!dbus_message_iter_next(&entry) || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        dbus_message_iter_get_basic(&entry, &value);
        if (std::strcmp(key, "display") == 0) {
            node.hasDisplay = true;
            node.block = std::strncmp(value, "inline", 6) != 0;
        }
    }
}

// The children's object paths; (bus name, path) pairs of which the names are the application's.
std::vector<std::string> ChildPaths(DBusMessage* reply)
{
    std::vector<std::string> paths;
    DBusMessageIter answer, list, child;
    if (!reply || !dbus_message_iter_init(reply, &answer) ||
        dbus_message_iter_get_arg_type(&answer) != DBUS_TYPE_ARRAY)
        return paths;
    for (dbus_message_iter_recurse(&answer, &list); dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&list)) {
        dbus_message_iter_recurse(&list, &child);
        if (!dbus_message_iter_next(&child) ||
            dbus_message_iter_get_arg_type(&child) != DBUS_TYPE_OBJECT_PATH)
            continue;
        const char* path = nullptr;
        dbus_message_iter_get_basic(&child, &path);
        paths.emplace_back(path);
    }
    return paths;
}

bool HasEmbeddedObject(const Node& node) { return node.text.find(ObjectReplacement) != std::string::npos; }

size_t EmbeddedObjects(const Node& node)
{
    size_t count = 0;
    for (size_t at = 0; (at = node.text.find(ObjectReplacement, at)) != std::string::npos;
         at += ObjectReplacementLength)
        ++count;
    return count;
}

// Whether the browser answered for the object as for one it has not filled in yet: a text without
// a single character, fewer children than its text embeds, or, below the document (which has
// none), no layout.
bool Unfilled(const Node& node, size_t index)
{
    if (!node.hasText)
        return false;
    return node.text.empty() || node.children.size() < EmbeddedObjects(node) ||
           (index != 0 && !node.hasDisplay);
}

// A text under construction: a line break between blocks is written only when text follows it.
struct Builder {
    std::string text;
    bool lineBreak = false;

    void Append(const char* begin, size_t length)
    {
        if (!length)
            return;
        if (lineBreak && !text.empty() && text.back() != '\n')
            text.push_back('\n');
        lineBreak = false;
        text.append(begin, length);
    }
};

// The embedded objects of a hypertext are its children, in the order of their characters.
void Assemble(const std::vector<Node>& nodes, size_t index, Builder& out)
{
    const Node& node = nodes[index];
    size_t child = 0, at = 0;
    for (size_t mark; (mark = node.text.find(ObjectReplacement, at)) != std::string::npos;
         at = mark + ObjectReplacementLength) {
        out.Append(node.text.data() + at, mark - at);
        if (child < node.children.size() && node.children[child] != SIZE_MAX) {
            const Node& embedded = nodes[node.children[child]];
            if (embedded.hasText) {
                out.lineBreak |= embedded.block;
                Assemble(nodes, node.children[child], out);
                out.lineBreak |= embedded.block;
            }
        }
        ++child;
    }
    out.Append(node.text.data() + at, node.text.size() - at);
}

} // namespace

TextReading ReadAccessibleText(AtspiAccessible* object)
{
    TextReading reading;
    AtspiApplication* application = object ? object->parent.app : nullptr;
    if (!application || !application->bus || !object->parent.path)
        return reading;
    const Application app{application->bus, application->bus_name};

    // The tree is read a level at a time: the texts and layouts of a level, then the children of
    // those whose text embeds objects.
    std::vector<Node> nodes(1);
    nodes[0].path = object->parent.path;
    std::vector<size_t> level{0};
    std::unordered_set<std::string> seen{nodes[0].path};
    const dbus_int32_t start = 0, end = -1;
    while (!level.empty()) {
        std::vector<const std::string*> paths;
        for (size_t n : level)
            paths.push_back(&nodes[n].path);
        CallEach(
            app, paths, "org.a11y.atspi.Text", "GetText",
            [&](DBusMessage* call) {
                dbus_message_append_args(call, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end,
                                         DBUS_TYPE_INVALID);
            },
            [&](size_t i, DBusMessage* reply) { TakeText(nodes[level[i]], reply); });
        if (level.front() != 0)
            CallEach(app, paths, "org.a11y.atspi.Accessible", "GetAttributes", {},
                     [&](size_t i, DBusMessage* reply) { TakeDisplay(nodes[level[i]], reply); });

        std::vector<size_t> parents;
        paths.clear();
        for (size_t n : level)
            if (nodes[n].hasText && HasEmbeddedObject(nodes[n])) {
                parents.push_back(n);
                paths.push_back(&nodes[n].path);
            }
        std::vector<size_t> next;
        std::vector<std::vector<std::string>> childPaths(parents.size());
        CallEach(app, paths, "org.a11y.atspi.Accessible", "GetChildren", {},
                 [&](size_t i, DBusMessage* reply) { childPaths[i] = ChildPaths(reply); });
        for (size_t i = 0; i < parents.size(); ++i)
            for (std::string& path : childPaths[i]) {
                // An object met before (a tree that leads back into itself) is not read again.
                if (!seen.insert(path).second) {
                    nodes[parents[i]].children.push_back(SIZE_MAX);
                    continue;
                }
                nodes[parents[i]].children.push_back(nodes.size());
                next.push_back(nodes.size());
                nodes.emplace_back();
                nodes.back().path = std::move(path);
            }
        level = std::move(next);
    }
    if (!nodes[0].hasText)
        return reading;
    for (size_t n = 0; n < nodes.size(); ++n)
        reading.unfilled += Unfilled(nodes[n], n);
    Builder out;
    Assemble(nodes, 0, out);
    TW_TRACE(shellwindows, "text of %s: %zu objects (%zu not filled in), %zu bytes", nodes[0].path.c_str(),
             nodes.size(), reading.unfilled, out.text.size());
    reading.read = true;
    reading.objects = nodes.size();
    reading.text = std::move(out.text);
    return reading;
}

std::vector<AtspiRef> NestedDocuments(AtspiAccessible* document)
{
    std::vector<AtspiRef> nested;
    AtspiCollection* collection = atspi_accessible_get_collection_iface(document);
    if (!collection)
        return nested;
    GArray* roles = g_array_new(FALSE, FALSE, sizeof(AtspiRole));
    AtspiRole web = ATSPI_ROLE_DOCUMENT_WEB;
    g_array_append_val(roles, web);
    AtspiMatchRule* rule =
        atspi_match_rule_new(nullptr, ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE,
                             roles, ATSPI_Collection_MATCH_ANY, nullptr, ATSPI_Collection_MATCH_NONE, FALSE);
    g_array_free(roles, TRUE);
    GError* error = nullptr;
    GArray* matches = atspi_collection_get_matches(collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 0,
                                                   TRUE, &error);
    g_object_unref(rule);
    g_object_unref(collection);
    if (error)
        g_error_free(error);
    if (!matches)
        return nested;
    for (guint i = 0; i < matches->len; ++i) {
        AtspiRef match = AtspiRef::Adopt(g_array_index(matches, AtspiAccessible*, i));
        // A frame of this document has no other document between it and this one.
        AtspiRef up = match;
        do {
            GError* parentError = nullptr;
            up = AtspiRef::Adopt(atspi_accessible_get_parent(up.Get(), &parentError));
            if (parentError)
                g_error_free(parentError);
        } while (up && up.Get() != document && RoleOf(up.Get()) != ATSPI_ROLE_DOCUMENT_WEB);
        if (up && up.Get() == document)
            nested.push_back(std::move(match));
    }
    g_array_free(matches, TRUE);
    return nested;
}
