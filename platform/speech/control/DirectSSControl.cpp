#include "speech/control/DirectSSControl.h"

#include "base/Trace.h"

#include <QDateTime>
#include <QObject>

std::atomic<bool> DirectSSControl::Started{false};

// Lives on the creating thread; the engine's worker posts the end of each text to it. The control
// clears Owner when it goes, so a post that is still queued then does nothing.
class EventRelay : public QObject {
public:
    DirectSSControl* Owner = nullptr;
};

namespace {
// The relay whose post is being handled on this thread: a sink may release the control from
// inside its event handler, and the relay must not be deleted under its own call.
thread_local EventRelay* Delivering = nullptr;
} // namespace

DirectSSControl::DirectSSControl() : target_(SpeechTarget::FromEnvironment())
{
    Started = true;
    TW_TRACE(speech, "control: capture folder \"%s\", word list %s", target_.CaptureFolder.c_str(),
             target_.LexiconFile.c_str());
    events_ = ComPtr<TConnectionPoint>::Attach(
        new TConnectionPoint(static_cast<IConnectionPointContainer*>(this), DIID_DirectSSEvents));
    SpeechEngine& engine = SpeechEngine::Shared();
    for (const SpeechMode& m : LoadRecordedModes(ModesFile()))
        if (engine.HasVoice(m.Voice))
            modes_.push_back(m);
    SelectMode(0);
    client_ = engine.NewClient();
    relay_ = new EventRelay;
    relay_->Owner = this;
}

DirectSSControl::~DirectSSControl()
{
    // After Cancel no end of a text of ours is posted any more.
    SpeechEngine::Shared().Cancel(client_);
    relay_->Owner = nullptr;
    if (Delivering == relay_)
        relay_->deleteLater();
    else
        delete relay_;
    events_->DetachContainer();
}

void DirectSSControl::SelectMode(int mode)
{
    // 0 selects the default mode: the first installed one, or espeak-ng's default voice.
    if (mode == 0)
        mode = modes_.empty() ? 0 : 1;
    currentMode_ = mode;
    settings_.Voice = mode > 0 ? modes_[mode - 1].Voice : std::string();
}

STDMETHODIMP DirectSSControl::EnumConnectionPoints(IEnumConnectionPoints** out)
{
    return CreateConnectionPointEnumerator({events_.Get()}, out);
}

STDMETHODIMP DirectSSControl::FindConnectionPoint(REFIID riid, IConnectionPoint** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (riid != DIID_DirectSSEvents)
        return CONNECT_E_NOCONNECTION;
    *out = events_.Get();
    (*out)->AddRef();
    return S_OK;
}

STDMETHODIMP DirectSSControl::InterfaceSupportsErrorInfo(REFIID riid)
{
    return riid == IID_IDirectSS || riid == IID_IDispatch ? S_OK : S_FALSE;
}

STDMETHODIMP DirectSSControl::Speak(BSTR text)
{
    EventRelay* relay = relay_;
    auto ended = [relay] {
        QMetaObject::invokeMethod(
            relay,
            [relay] {
                Delivering = relay;
                if (relay->Owner)
                    relay->Owner->RaiseAudioStop();
                Delivering = nullptr;
            },
            Qt::QueuedConnection);
    };
    SpeechEngine::Shared().Speak(client_, BSTRToString(text), settings_, ended, target_);
    return S_OK;
}

void DirectSSControl::RaiseAudioStop()
{
    // The arguments carry the time of the end, in milliseconds, as its high and low half.
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::vector<VARIANT> args(2);
    args[0].vt = VT_I4;
    args[0].lVal = static_cast<LONG>(now >> 32);
    args[1].vt = VT_I4;
    args[1].lVal = static_cast<LONG>(now & 0xFFFFFFFF);
    // A sink may release the last reference to us while it handles the event.
    AddRef();
    events_->FireDispatch(DISPID_DirectSSEvents_AudioStop, args);
    Release();
}
