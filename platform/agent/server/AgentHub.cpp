/*
 * Keeps the notification sinks by id and hands out request ids. Post queues a call onto the
 * context object's thread, so delivery happens from that thread's event processing. The call then
 * goes to every sink still registered, unless `still` refuses.
 */
#include "agent/server/AgentHub.h"

#include "base/Trace.h"

#include <vector>

// On every failure *id stays 0; ids start at 1 and are never reused.
HRESULT AgentHub::AddSink(IUnknown* sink, LONG* id)
{
    if (!id)
        return E_POINTER;
    *id = 0;
    if (!sink)
        return E_INVALIDARG;
    ComPtr<IAgentNotifySink> notify;
    HRESULT hr = sink->QueryInterface(IID_IAgentNotifySink, reinterpret_cast<void**>(notify.GetAddressOf()));
    if (FAILED(hr) || !notify) {
        TW_TRACE(agent, "a sink without IAgentNotifySink is not registered");
        return E_NOINTERFACE;
    }
    *id = ++lastSink_;
    sinks_[*id] = notify;
    return S_OK;
}

bool AgentHub::RemoveSink(LONG id) { return sinks_.erase(id) != 0; }

void AgentHub::Post(QObject* context, Call call, std::function<bool()> still)
{
    // The queued lambda keeps the hub alive until it has run, even when its owner has let go of
    // it.
    std::shared_ptr<AgentHub> self = shared_from_this();
    QMetaObject::invokeMethod(
        context,
        [self, call = std::move(call), still = std::move(still)] {
            // `still` is asked at delivery time, not when the call is posted.
            if (still && !still())
                return;
            // A sink may register or unregister sinks while it is called.
            std::vector<std::pair<LONG, ComPtr<IAgentNotifySink>>> sinks(self->sinks_.begin(),
                                                                         self->sinks_.end());
            for (auto& [id, sink] : sinks)
                if (self->sinks_.count(id))
                    call(sink.Get());
        },
        Qt::QueuedConnection);
}
