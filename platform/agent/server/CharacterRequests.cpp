// A character's request queue: one request runs at a time; each posts RequestStart and
// RequestComplete, the first after idle posts Idle(FALSE), and the end of the last Idle(TRUE).
#include "agent/server/AgentStore.h"
#include "agent/server/CharacterObject.h"
#include "agent/server/CharacterWindow.h"
#include "base/Trace.h"
#include "speech/engine/SpeechEngine.h"

#include <algorithm>

HRESULT CharacterObject::Queue(Request request, LONG* requestID)
{
    if (requestID)
        *requestID = 0;
    if (Unloaded)
        return E_UNEXPECTED;
    request.Id = Hub->NewRequestID();
    if (requestID)
        *requestID = request.Id;
    if (tw::trace::Enabled("agent")) {
        static const char* const kinds[] = {"Show", "Hide", "Play", "Speak"};
        const std::string& argument = request.What == Kind::Play ? request.Animation : request.Text;
        tw::trace::Write("agent", "character %d request %d: %s%s%s%s", int(FId), int(request.Id),
                         kinds[int(request.What)], argument.empty() ? "" : " \"", argument.c_str(),
                         argument.empty() ? "" : "\"");
    }
    if (ReportedIdle) {
        ReportedIdle = false;
        Notify([id = FId](IAgentNotifySink* s) { s->Idle(id, FALSE); });
    }
    bool start = !Current && Pending.empty();
    Pending.push_back(std::move(request));
    if (start)
        QMetaObject::invokeMethod(
            Context.get(), [this] { StartNext(); }, Qt::QueuedConnection);
    return S_OK;
}

void CharacterObject::StartNext()
{
    if (Unloaded || Current)
        return;
    if (Pending.empty()) {
        BecomeIdleLater();
        return;
    }
    IdleTimer.stop();
    Current = std::move(Pending.front());
    Pending.pop_front();
    Notify([id = Current->Id](IAgentNotifySink* s) { s->RequestStart(id); });
    Run(*Current);
}

void CharacterObject::BecomeIdleLater()
{
    if (ReportedIdle)
        return;
    // Only when nothing came in meanwhile: a client that queued more never sees this idle.
    Notify([id = FId](IAgentNotifySink* s) { s->Idle(id, TRUE); },
           [this] {
               if (Unloaded || ReportedIdle || Current || !Pending.empty())
                   return false;
               ReportedIdle = true;
               return true;
           });
    Window->ShowFrame(0);
    IdleTimer.start();
}

void CharacterObject::Run(const Request& r)
{
    auto finished = [this] { Finish(AgentRequestSucceeded); };
    const bool visible = Window->isVisible();
    switch (r.What) {
    case Kind::Show: {
        if (visible)
            return Finish(AgentRequestSucceeded);
        Window->StopAnimation();
        Window->ShowFrame(0);
        Window->show();
        Notify([id = FId, cause = r.Cause](IAgentNotifySink* s) { s->VisibleState(id, TRUE, cause); });
        const CharacterAnimation* show = Data.Find("Show");
        if (r.Fast || !show)
            return Finish(AgentRequestSucceeded);
        return Window->Play(*show, false, finished);
    }
    case Kind::Hide: {
        if (!visible)
            return Finish(AgentRequestSucceeded);
        auto hide = [this, cause = r.Cause] {
            Window->hide();
            Notify([id = FId, cause](IAgentNotifySink* s) { s->VisibleState(id, FALSE, cause); });
            Finish(AgentRequestSucceeded);
        };
        const CharacterAnimation* animation = Data.Find("Hide");
        if (r.Fast || !animation)
            return hide();
        return Window->Play(*animation, false, hide);
    }
    case Kind::Play:
        // The animation was looked up when the request came.
        return Window->Play(*Data.Find(r.Animation), false, finished);
    case Kind::Speak: return RunSpeak(r);
    }
}

void CharacterObject::RunSpeak(const Request& r)
{
    TaggedText tags = ParseSpeechTags(r.Text);
    AgentOutputSettings output = ReadOutputSettings();
    QString shown = QString::fromStdString(tags.Plain).simplified();
    if (output.Balloon && !shown.isEmpty() && Window->isVisible()) {
        Window->ShowBalloon(shown);
        Notify([id = FId](IAgentNotifySink* s) { s->BalloonVisibleState(id, TRUE); });
    }
    if (const CharacterAnimation* mouth = Data.Find("Speak"))
        Window->Play(*mouth, true);
    if (!output.Speech) {
        // Without speech the text stays as long as a reader takes for it.
        SpeakTimer.start(std::clamp(int(shown.size()) * 60, 1000, 30000));
        return;
    }
    QObject* context = Context.get();
    LONG request = r.Id;
    auto ended = [this, context, request] {
        // From the engine's thread; Unload cancels the text before the context goes.
        QMetaObject::invokeMethod(
            context,
            [this, request] {
                if (Current && Current->Id == request)
                    Finish(AgentRequestSucceeded);
            },
            Qt::QueuedConnection);
    };
    TW_TRACE(agent, "character %d speaks \"%s\"", int(FId), tags.Plain.c_str());
    SpeechEngine::Shared().SpeakAs(Client, r.Text, tags.Plain, VoiceFor(tags), ended);
}

void CharacterObject::Finish(LONG status)
{
    if (!Current)
        return;
    LONG id = Current->Id;
    if (Current->What == Kind::Speak) {
        SpeakTimer.stop();
        Window->StopAnimation();
        Window->ShowFrame(0);
        if (Window->BalloonShown()) {
            Window->HideBalloon();
            Notify([cid = FId](IAgentNotifySink* s) { s->BalloonVisibleState(cid, FALSE); });
        }
    }
    Current.reset();
    Notify([id, status](IAgentNotifySink* s) { s->RequestComplete(id, status); });
    // The next request starts from the event loop, so a long queue never nests.
    QMetaObject::invokeMethod(
        Context.get(), [this] { StartNext(); }, Qt::QueuedConnection);
}

void CharacterObject::AbortCurrent()
{
    if (!Current)
        return;
    if (Current->What == Kind::Speak)
        SpeechEngine::Shared().Cancel(Client);
    Window->StopAnimation();
    Finish(AgentRequestInterrupted);
}

bool CharacterObject::Covers(const Request& r, LONG types) const
{
    LONG kind = r.What == Kind::Speak ? AgentStopSpeak : AgentStopPlay;
    return (types & kind) != 0;
}

STDMETHODIMP CharacterObject::Stop(LONG requestID)
{
    if (Unloaded)
        return E_UNEXPECTED;
    if (Current && Current->Id == requestID) {
        AbortCurrent();
        return S_OK;
    }
    auto found =
        std::find_if(Pending.begin(), Pending.end(), [&](const Request& r) { return r.Id == requestID; });
    if (found == Pending.end())
        return E_INVALIDARG;
    Pending.erase(found);
    Notify([requestID](IAgentNotifySink* s) { s->RequestComplete(requestID, AgentRequestInterrupted); });
    if (!Current && Pending.empty())
        BecomeIdleLater();
    return S_OK;
}

STDMETHODIMP CharacterObject::StopAll(LONG types)
{
    if (Unloaded)
        return E_UNEXPECTED;
    // The running request ends first, then the waiting ones in their order.
    if (Current && Covers(*Current, types))
        AbortCurrent();
    for (auto it = Pending.begin(); it != Pending.end();) {
        if (!Covers(*it, types)) {
            ++it;
            continue;
        }
        Notify([id = it->Id](IAgentNotifySink* s) { s->RequestComplete(id, AgentRequestInterrupted); });
        it = Pending.erase(it);
    }
    if (!Current && Pending.empty())
        BecomeIdleLater();
    return S_OK;
}

void CharacterObject::PlayIdle()
{
    const CharacterAnimation* idle = Data.Find("Idle");
    if (!idle || Current || !Pending.empty() || !Window->isVisible() || Window->Animating())
        return;
    Window->Play(*idle, false, [this] { Window->ShowFrame(0); });
}
