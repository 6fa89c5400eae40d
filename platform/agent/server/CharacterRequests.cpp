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
    // The caller's id is zeroed first, so a call that fails, as on an unloaded character, leaves 0
    // behind.
    if (requestID)
        *requestID = 0;
    if (unloaded_)
        return E_UNEXPECTED;
    request.Id = hub_->NewRequestID();
    if (requestID)
        *requestID = request.Id;
    if (tw::trace::Enabled("agent")) {
        // Names are indexed by the Kind value, so their order must match the enum: Show, Hide,
        // Play, Speak.
        static const char* const kinds[] = {"Show", "Hide", "Play", "Speak"};
        const std::string& argument = request.What == Kind::Play ? request.Animation : request.Text;
        tw::trace::Write("agent", "character %d request %d: %s%s%s%s", int(id_), int(request.Id),
                         kinds[int(request.What)], argument.empty() ? "" : " \"", argument.c_str(),
                         argument.empty() ? "" : "\"");
    }
    // Idle(FALSE) goes out once per busy stretch: the first request after an idle report clears
    // the flag, and later ones find it already false.
    if (reportedIdle_) {
        reportedIdle_ = false;
        Notify([id = id_](IAgentNotifySink* s) { s->Idle(id, FALSE); });
    }
    // A StartNext is posted only when nothing runs or waits; otherwise the Finish of the running
    // request posts it. Posting lets the caller return with its id before RequestStart goes out.
    bool start = !current_ && pending_.empty();
    pending_.push_back(std::move(request));
    if (start)
        QMetaObject::invokeMethod(
            context_.get(), [this] { StartNext(); }, Qt::QueuedConnection);
    return S_OK;
}

void CharacterObject::StartNext()
{
    // A posted StartNext can arrive after Unload, or after another post already started a request;
    // both return.
    if (unloaded_ || current_)
        return;
    // An empty queue here means the last request finished, so the idle report and the idle
    // animation follow.
    if (pending_.empty()) {
        BecomeIdleLater();
        return;
    }
    // The idle animation's timer pauses while requests run; BecomeIdleLater restarts it.
    idleTimer_.stop();
    current_ = std::move(pending_.front());
    pending_.pop_front();
    Notify([id = current_->Id](IAgentNotifySink* s) { s->RequestStart(id); });
    // Run may call Finish before it returns, as for a Show of a visible window; Finish resets
    // current_ and posts the next start.
    Run(*current_);
}

void CharacterObject::BecomeIdleLater()
{
    // Already idle: nothing is reported, and the frame and timer stay as they are.
    if (reportedIdle_)
        return;
    // Only when nothing came in meanwhile: a client that queued more never sees this idle.
    Notify([id = id_](IAgentNotifySink* s) { s->Idle(id, TRUE); },
           [this] {
               // Setting reportedIdle_ here rather than when posting keeps the next Queue from
               // sending Idle(FALSE) for an idle that never went out; a repeated post finds the
               // flag set and sends nothing.
               if (unloaded_ || reportedIdle_ || current_ || !pending_.empty())
                   return false;
               reportedIdle_ = true;
               return true;
           });
    // The rest frame shows at once, before the posted idle report goes out.
    window_->ShowFrame(0);
    idleTimer_.start();
}

void CharacterObject::Run(const Request& r)
{
    auto finished = [this] { Finish(AgentRequestSucceeded); };
    const bool visible = window_->isVisible();
    switch (r.What) {
    case Kind::Show: {
        // Showing a visible character succeeds at once, without a VisibleState.
        if (visible)
            return Finish(AgentRequestSucceeded);
        // The animation stops and frame 0 is set before show(), so the window appears shaped to
        // the rest frame.
        window_->StopAnimation();
        window_->ShowFrame(0);
        window_->show();
        Notify([id = id_, cause = r.Cause](IAgentNotifySink* s) { s->VisibleState(id, TRUE, cause); });
        const CharacterAnimation* show = data_.Find("Show");
        // Fast, or a character without a Show animation, ends the request right after the window
        // appears.
        if (r.Fast || !show)
            return Finish(AgentRequestSucceeded);
        return window_->Play(*show, false, finished);
    }
    case Kind::Hide: {
        if (!visible)
            return Finish(AgentRequestSucceeded);
        // The window hides only after the Hide animation's last frame, so VisibleState(FALSE) and
        // the completion follow it.
        auto hide = [this, cause = r.Cause] {
            window_->hide();
            Notify([id = id_, cause](IAgentNotifySink* s) { s->VisibleState(id, FALSE, cause); });
            Finish(AgentRequestSucceeded);
        };
        const CharacterAnimation* animation = data_.Find("Hide");
        if (r.Fast || !animation)
            return hide();
        return window_->Play(*animation, false, hide);
    }
    case Kind::Play:
        // The animation was looked up when the request came.
        return window_->Play(*data_.Find(r.Animation), false, finished);
    case Kind::Speak: return RunSpeak(r);
    }
}

void CharacterObject::RunSpeak(const Request& r)
{
    TaggedText tags = ParseSpeechTags(r.Text);
    AgentOutputSettings output = ReadOutputSettings();
    QString shown = QString::fromStdString(tags.Plain).simplified();
    // A balloon needs the setting on, some text left once tags are removed and whitespace
    // simplified, and a visible window; a text of only tags gives none.
    if (output.Balloon && !shown.isEmpty() && window_->isVisible()) {
        window_->ShowBalloon(shown);
        Notify([id = id_](IAgentNotifySink* s) { s->BalloonVisibleState(id, TRUE); });
    }
    // The Speak animation loops with no done callback, because the end of speech rather than of
    // the animation ends the request; Finish stops it.
    if (const CharacterAnimation* mouth = data_.Find("Speak"))
        window_->Play(*mouth, true);
    // Without speech the timer runs 60 ms per shown character, clamped to 1 to 30 seconds: 5
    // characters give 1000 ms, 50 give 3000, 1000 give 30000.
    if (!output.Speech) {
        // Without speech the text stays as long as a reader takes for it.
        speakTimer_.start(std::clamp(int(shown.size()) * 60, 1000, 30000));
        return;
    }
    QObject* context = context_.get();
    LONG request = r.Id;
    auto ended = [this, context, request] {
        // From the engine's thread; Unload cancels the text before the context goes.
        QMetaObject::invokeMethod(
            context,
            [this, request] {
                // The id check drops an end that arrives after Stop already finished this request
                // or another one started.
                if (current_ && current_->Id == request)
                    Finish(AgentRequestSucceeded);
            },
            Qt::QueuedConnection);
    };
    TW_TRACE(agent, "character %d speaks \"%s\"", int(id_), tags.Plain.c_str());
    // r.Text keeps the tags, while tags.Plain is the same text without them.
    SpeechEngine::Shared().SpeakAs(client_, r.Text, tags.Plain, VoiceFor(tags), ended);
}

void CharacterObject::Finish(LONG status)
{
    // Returns when nothing runs, so a late completion after an abort does nothing.
    if (!current_)
        return;
    // The id is kept because current_ is reset before RequestComplete is posted.
    LONG id = current_->Id;
    // Only Speak uses the balloon, the speak timer and the looping mouth animation, so only it
    // tidies them up.
    if (current_->What == Kind::Speak) {
        speakTimer_.stop();
        window_->StopAnimation();
        window_->ShowFrame(0);
        if (window_->BalloonShown()) {
            window_->HideBalloon();
            Notify([cid = id_](IAgentNotifySink* s) { s->BalloonVisibleState(cid, FALSE); });
        }
    }
    // current_ is cleared before the notification and the next StartNext, so Queue, Stop and
    // StopAll see nothing running.
    current_.reset();
    Notify([id, status](IAgentNotifySink* s) { s->RequestComplete(id, status); });
    // The next request starts from the event loop, so a long queue never nests.
    QMetaObject::invokeMethod(
        context_.get(), [this] { StartNext(); }, Qt::QueuedConnection);
}

void CharacterObject::AbortCurrent()
{
    if (!current_)
        return;
    // Cancelling the engine's text keeps it from ending a later request; the id check in RunSpeak
    // covers an end already posted.
    if (current_->What == Kind::Speak)
        SpeechEngine::Shared().Cancel(client_);
    // Stopping the animation drops its done callback, so a Play or Hide cannot finish the request
    // again; an interrupted Hide leaves the window shown.
    window_->StopAnimation();
    Finish(AgentRequestInterrupted);
}

bool CharacterObject::Covers(const Request& r, LONG types) const
{
    // Every kind other than Speak, Show and Hide included, counts as AgentStopPlay.
    LONG kind = r.What == Kind::Speak ? AgentStopSpeak : AgentStopPlay;
    return (types & kind) != 0;
}

STDMETHODIMP CharacterObject::Stop(LONG requestID)
{
    if (unloaded_)
        return E_UNEXPECTED;
    // The running request ends through Finish with AgentRequestInterrupted, and the next one
    // starts.
    if (current_ && current_->Id == requestID) {
        AbortCurrent();
        return S_OK;
    }
    auto found =
        std::find_if(pending_.begin(), pending_.end(), [&](const Request& r) { return r.Id == requestID; });
    // An id that is neither running nor waiting, such as one already completed, gives
    // E_INVALIDARG.
    if (found == pending_.end())
        return E_INVALIDARG;
    pending_.erase(found);
    // A waiting request that is removed gets RequestComplete without ever getting RequestStart.
    Notify([requestID](IAgentNotifySink* s) { s->RequestComplete(requestID, AgentRequestInterrupted); });
    if (!current_ && pending_.empty())
        BecomeIdleLater();
    return S_OK;
}

STDMETHODIMP CharacterObject::StopAll(LONG types)
{
    if (unloaded_)
        return E_UNEXPECTED;
    // The running request ends first, then the waiting ones in their order.
    if (current_ && Covers(*current_, types))
        AbortCurrent();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!Covers(*it, types)) {
            ++it;
            continue;
        }
        Notify([id = it->Id](IAgentNotifySink* s) { s->RequestComplete(id, AgentRequestInterrupted); });
        it = pending_.erase(it);
    }
    // After an abort, both this call and the StartNext posted by Finish reach BecomeIdleLater; its
    // predicate lets only the first Idle(TRUE) through.
    if (!current_ && pending_.empty())
        BecomeIdleLater();
    return S_OK;
}

void CharacterObject::PlayIdle()
{
    const CharacterAnimation* idle = data_.Find("Idle");
    // The idle animation plays only on a visible, idle character that is not already animating, so
    // a tick during a request does nothing.
    if (!idle || current_ || !pending_.empty() || !window_->isVisible() || window_->Animating())
        return;
    // When it ends the rest frame comes back.
    window_->Play(*idle, false, [this] { window_->ShowFrame(0); });
}
