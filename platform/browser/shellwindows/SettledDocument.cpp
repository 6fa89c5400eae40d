#include "browser/shellwindows/SettledDocument.h"

#include "base/Trace.h"
#include "browser/shellwindows/AccessibleText.h"

#include <dbus/dbus.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long a document may take to load and be filled in; then it is read as it stands.
constexpr auto SettleLimit = std::chrono::seconds(5);
// The pause before asking again for what the browser had not filled in.
constexpr auto QuietTime = std::chrono::milliseconds(100);
// An empty page is taken for one after this long.
constexpr auto EmptyPagePatience = std::chrono::seconds(1);
constexpr auto LoadingPoll = std::chrono::milliseconds(50);
constexpr int CallTimeoutMs = 5000;

// Whether the document says it is still loading (its state "busy"). The state is asked of the
// browser itself: libatspi's cache of it follows events, which this process does not dispatch.
bool Loading(AtspiAccessible* document)
{
    AtspiApplication* application = document->parent.app;
    if (!application || !application->bus || !document->parent.path)
        return false;
    DBusMessage* call = dbus_message_new_method_call(application->bus_name, document->parent.path,
                                                     "org.a11y.atspi.Accessible", "GetState");
    if (!call)
        return false;
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(application->bus, call, CallTimeoutMs, nullptr);
    dbus_message_unref(call);
    if (!reply)
        return false;
    bool busy = false;
    DBusMessageIter answer, words;
    if (dbus_message_iter_init(reply, &answer) &&
        dbus_message_iter_get_arg_type(&answer) == DBUS_TYPE_ARRAY &&
        dbus_message_iter_get_element_type(&answer) == DBUS_TYPE_UINT32) {
        dbus_message_iter_recurse(&answer, &words);
        // The states are bits of an array of 32-bit words, the state's number counting from bit 0.
        for (int word = 0; dbus_message_iter_get_arg_type(&words) == DBUS_TYPE_UINT32;
             ++word, dbus_message_iter_next(&words)) {
            dbus_uint32_t bits = 0;
            dbus_message_iter_get_basic(&words, &bits);
            if (word == ATSPI_STATE_BUSY / 32 && (bits >> (ATSPI_STATE_BUSY % 32)) & 1u)
                busy = true;
        }
    }
    dbus_message_unref(reply);
    return busy;
}

long long MsSince(Clock::time_point start)
{
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Waits until the document has loaded, within the deadline.
void WaitUntilLoaded(AtspiAccessible* document, Clock::time_point deadline)
{
    const auto start = Clock::now();
    if (!Loading(document))
        return;
    while (Clock::now() < deadline && Loading(document))
        std::this_thread::sleep_for(LoadingPoll);
    TW_TRACE(shellwindows, "%s loading for %lld ms", document->parent.path, MsSince(start));
}

} // namespace

bool SettledText(AtspiAccessible* document, std::string& text)
{
    const auto start = Clock::now();
    const auto deadline = start + SettleLimit;
    WaitUntilLoaded(document, deadline);
    // A reading in which the browser has filled in every object is the page; otherwise it is asked
    // again a little later, until it has, or until two readings agree (a page may have objects
    // without text of their own, such as an empty table cell); on no text at all only after a while,
    // as that is how the browser answers for a whole page it has not filled in.
    TextReading reading = ReadAccessibleText(document);
    int readings = 1;
    while (reading.read && reading.unfilled && Clock::now() < deadline) {
        std::this_thread::sleep_for(QuietTime);
        TextReading again = ReadAccessibleText(document);
        ++readings;
        const bool agreed =
            again == reading && (!again.text.empty() || Clock::now() - start >= EmptyPagePatience);
        reading = std::move(again);
        if (agreed)
            break;
    }
    if (readings > 1)
        TW_TRACE(shellwindows, "text of %s: %d readings in %lld ms, %zu objects not filled in",
                 document->parent.path, readings, MsSince(start), reading.unfilled);
    if (!reading.read)
        return false;
    text = std::move(reading.text);
    return true;
}

std::vector<AtspiRef> SettledNestedDocuments(AtspiAccessible* document)
{
    // The tree's objects and their roles are there as soon as the page has loaded; it is their
    // texts that the browser fills in later.
    WaitUntilLoaded(document, Clock::now() + SettleLimit);
    return NestedDocuments(document);
}
