#pragma once
// What a server and its characters share: the registered sinks, the request ids, and the posting
// of notifications. A notification is delivered from the GUI thread's event processing, never
// inside the call that caused it, to every sink registered at delivery.
#include "agent/AgentServer.h"
#include "com/ComPtr.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

class AgentHub : public std::enable_shared_from_this<AgentHub> {
public:
    using Call = std::function<void(IAgentNotifySink*)>;

    LONG NewRequestID() { return ++lastRequest_; }

    // The sink's IAgentNotifySink; E_NOINTERFACE (nothing registered) when it has none.
    HRESULT AddSink(IUnknown* sink, LONG* id);
    bool RemoveSink(LONG id);
    void RemoveAllSinks() { sinks_.clear(); }

    // Delivers `call` later, unless `context` is gone by then or `still` says no.
    void Post(QObject* context, Call call, std::function<bool()> still = {});

private:
    std::map<LONG, ComPtr<IAgentNotifySink>> sinks_;
    LONG lastSink_ = 0;
    LONG lastRequest_ = 0;
};
