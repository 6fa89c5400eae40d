// A character's calls: its language, voice, size, position and commands, and the requests it
// takes into its queue (run in CharacterRequests.cpp).
#include "agent/server/CharacterObject.h"

#include "agent/server/AgentTypeInfo.h"
#include "agent/server/CharacterWindow.h"
#include "agent/server/CommandsObject.h"
#include "base/Trace.h"
#include "speech/engine/SpeechEngine.h"
#include "speech/engine/SpeechModes.h"

#include <QMenu>
#include <QPointer>

#include <strings.h>

namespace {

// The engine voice of an installed mode, by its id without braces; "" when there is none.
std::string VoiceOfMode(const std::string& id)
{
    // Reads the recorded modes on each call; the first mode whose id matches, ignoring case, gives
    // the engine's offered voice.
    for (const SpeechMode& m : LoadRecordedModes(ModesFile()))
        if (strcasecmp(m.Id.c_str(), id.c_str()) == 0)
            return SpeechEngine::Shared().OfferedVoice(m.Voice);
    return "";
}

// English gives "en", and any other language gives "de".
std::string LanguageVoice(int language) { return language == AgentLanguageEnglish ? "en" : "de"; }

} // namespace

CharacterObject::CharacterObject(LONG id, CharacterData data, std::shared_ptr<AgentHub> hub)
    : id_(id),
      data_(std::move(data)),
      hub_(std::move(hub)),
      context_(std::make_unique<QObject>()),
      language_(data_.Language),
      client_(SpeechEngine::Shared().NewClient())
{
    // The window reports its events through these callbacks; apart from the context menu, each one
    // is passed on to the sinks through Notify, never called directly.
    CharacterWindow::Callbacks calls;
    calls.ContextMenu = [this](QPoint at) { OpenMenu(at); };
    calls.Click = [this](short keys, QPoint at) {
        Notify([id = id_, keys, at](IAgentNotifySink* s) { s->Click(id, keys, at.x(), at.y()); });
    };
    calls.DoubleClick = [this](short keys, QPoint at) {
        Notify([id = id_, keys, at](IAgentNotifySink* s) { s->DblClick(id, keys, at.x(), at.y()); });
    };
    calls.DragStart = [this](short keys, QPoint at) {
        Notify([id = id_, keys, at](IAgentNotifySink* s) { s->DragStart(id, keys, at.x(), at.y()); });
    };
    calls.DragComplete = [this](short keys, QPoint at) {
        // The position is read when the drag ends, so the Move reports where the window landed,
        // with the user as cause.
        QPoint pos = window_->pos();
        Notify([id = id_, keys, at, pos](IAgentNotifySink* s) {
            s->DragComplete(id, keys, at.x(), at.y());
            s->Move(id, pos.x(), pos.y(), AgentCauseUser);
        });
    };
    // data_ already holds the moved-in character here, because members are built before the body
    // runs.
    window_ = std::make_unique<CharacterWindow>(data_, std::move(calls));
    speakTimer_.setSingleShot(true);
    // context_ is the receiver, so once Unload destroys it this handler no longer fires.
    QObject::connect(&speakTimer_, &QTimer::timeout, context_.get(),
                     [this] { Finish(AgentRequestSucceeded); });
    // PlayIdle runs every 9000 ms until Unload stops the timer.
    idleTimer_.setInterval(9000);
    QObject::connect(&idleTimer_, &QTimer::timeout, context_.get(), [this] { PlayIdle(); });
    idleTimer_.start();
}

CharacterObject::~CharacterObject() { Unload(); }

void CharacterObject::Unload()
{
    // Unload can run twice (once from the server, once from the destructor); only the first call
    // does anything.
    if (unloaded_)
        return;
    unloaded_ = true;
    // After Cancel no end of a text of ours comes any more; the posted work goes with Context.
    SpeechEngine::Shared().Cancel(client_);
    speakTimer_.stop();
    idleTimer_.stop();
    pending_.clear();
    current_.reset();
    // Destroying the context drops the queued notifications and, through destroyed, closes any
    // open menu; the window is destroyed last.
    context_.reset();
    window_.reset();
}

HRESULT CharacterObject::InterfaceTypeInfo(ITypeInfo** info)
{
    return AgentTypeInfo(IID_IAgentCharacterEx, info);
}

STDMETHODIMP CharacterObject::QueryInterface(REFIID riid, void** object)
{
    // Every query for IAgentCommands creates a new CommandsObject around this character.
    if (object && riid == IID_IAgentCommands) {
        *object = static_cast<IAgentCommands*>(new CommandsObject(this));
        return S_OK;
    }
    return TDispatchObject::QueryInterface(riid, object);
}

void CharacterObject::Notify(AgentHub::Call call, std::function<bool()> still)
{
    // After Unload there is no context, so notifications are dropped silently.
    if (context_)
        hub_->Post(context_.get(), std::move(call), std::move(still));
}

STDMETHODIMP CharacterObject::SetLanguageID(LONG languageID)
{
    if (unloaded_)
        return E_UNEXPECTED;
    // Only German, English or the file's own language are accepted.
    if (languageID != AgentLanguageGerman && languageID != AgentLanguageEnglish &&
        languageID != data_.Language)
        return E_INVALIDARG;
    language_ = int(languageID);
    return S_OK;
}

STDMETHODIMP CharacterObject::SetTTSModeID(BSTR modeID)
{
    if (unloaded_)
        return E_UNEXPECTED;
    std::string id = BSTRToString(modeID);
    // The id must be in braces, at least three characters long as in "{x}"; the braces are removed
    // before the lookup.
    if (id.size() < 3 || id.front() != '{' || id.back() != '}')
        return E_INVALIDARG;
    std::string voice = VoiceOfMode(id.substr(1, id.size() - 2));
    if (voice.empty()) {
        TW_TRACE(agent, "character %d: no installed engine mode %s", int(id_), id.c_str());
        return E_INVALIDARG;
    }
    modeVoice_ = voice;
    return S_OK;
}

VoiceSettings CharacterObject::VoiceFor(const TaggedText& tags) const
{
    VoiceSettings s;
    // The voice is chosen in order: a mode set by SetTTSModeID, then the file's voice while the
    // language is still the file's own, then the language's plain voice.
    if (!modeVoice_.empty()) {
        s.Voice = modeVoice_;
    } else if (language_ == data_.Language && !data_.Voice.empty()) {
        // The standard voice: a voice name, or the id of an installed mode.
        std::string id = data_.Voice;
        // E.g. a stored voice "{ABC}" is looked up as the mode ABC, and a voice such as "de+f3"
        // that names no mode goes to OfferedVoice as it is.
        if (id.size() > 2 && id.front() == '{' && id.back() == '}')
            id = id.substr(1, id.size() - 2);
        std::string mode = VoiceOfMode(id);
        if (mode.empty())
            mode = SpeechEngine::Shared().OfferedVoice(data_.Voice); // "de", "de+f3"
        // A voice or variant this engine lacks: the language's voice.
        s.Voice = mode.empty() ? LanguageVoice(language_) : mode;
    } else {
        s.Voice = LanguageVoice(language_);
    }
    if (tags.Speed)
        s.Speed = std::clamp(*tags.Speed, SpeedMin, SpeedMax);
    if (tags.Pitch)
        s.Pitch = std::clamp(*tags.Pitch, PitchMin, PitchMax);
    if (tags.Volume)
        s.VolumeLeft = s.VolumeRight = std::clamp(*tags.Volume, VolumeMin, VolumeMax);
    return s;
}

STDMETHODIMP CharacterObject::GetOriginalSize(LONG* width, LONG* height)
{
    // Reads only the file's data, so it still works after Unload.
    if (!width || !height)
        return E_POINTER;
    *width = data_.Width;
    *height = data_.Height;
    return S_OK;
}

STDMETHODIMP CharacterObject::SetPosition(LONG left, LONG top)
{
    if (unloaded_)
        return E_UNEXPECTED;
    window_->move(int(left), int(top));
    // The position is read back from the window after the move, and that is what the Move
    // notification reports, not the arguments.
    QPoint pos = window_->pos();
    Notify([id = id_, pos](IAgentNotifySink* s) { s->Move(id, pos.x(), pos.y(), AgentCauseProgram); });
    return S_OK;
}

STDMETHODIMP CharacterObject::GetPosition(LONG* left, LONG* top)
{
    if (!left || !top)
        return E_POINTER;
    if (unloaded_)
        return E_UNEXPECTED;
    *left = window_->x();
    *top = window_->y();
    return S_OK;
}

STDMETHODIMP CharacterObject::GetVisible(BOOL* visible)
{
    if (!visible)
        return E_POINTER;
    *visible = !unloaded_ && window_->isVisible() ? TRUE : FALSE;
    return S_OK;
}

STDMETHODIMP CharacterObject::Show(BOOL fast, LONG* requestID)
{
    Request r;
    r.What = Kind::Show;
    // Any nonzero BOOL counts as fast.
    r.Fast = fast != FALSE;
    return Queue(std::move(r), requestID);
}

STDMETHODIMP CharacterObject::Hide(BOOL fast, LONG* requestID)
{
    Request r;
    r.What = Kind::Hide;
    r.Fast = fast != FALSE;
    return Queue(std::move(r), requestID);
}

STDMETHODIMP CharacterObject::Play(BSTR animation, LONG* requestID)
{
    Request r;
    r.What = Kind::Play;
    r.Animation = BSTRToString(animation);
    // An unknown animation is refused at once, with request id 0, instead of being queued.
    if (!data_.Find(r.Animation)) {
        if (requestID)
            *requestID = 0;
        TW_TRACE(agent, "character %d has no animation \"%s\"", int(id_), r.Animation.c_str());
        return E_INVALIDARG;
    }
    return Queue(std::move(r), requestID);
}

STDMETHODIMP CharacterObject::Speak(BSTR text, BSTR, LONG* requestID)
{
    Request r;
    r.What = Kind::Speak;
    r.Text = BSTRToString(text);
    return Queue(std::move(r), requestID);
}

LONG CharacterObject::AddCommand(std::string caption, bool enabled, bool visible)
{
    // After Unload nothing is added and 0 is returned; command ids start at 1.
    if (unloaded_)
        return 0;
    commands_.push_back(Command{++lastCommand_, std::move(caption), enabled, visible});
    return lastCommand_;
}

void CharacterObject::OpenMenu(QPoint globalPos)
{
    // The menu deletes itself on close, and it also closes when the character's context is
    // destroyed.
    auto* menu = new QMenu;
    menu->setObjectName("AgentCommandMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu goes with the character's context.
    QObject::connect(context_.get(), &QObject::destroyed, menu, &QMenu::close);
    for (const Command& c : commands_) {
        if (!c.Visible)
            continue;
        // A literal "&" would mark a keyboard shortcut in a Qt menu, so it is doubled; e.g. "Save
        // & Quit" is shown as it stands.
        QAction* a = menu->addAction(QString::fromStdString(c.Caption).replace("&", "&&"));
        a->setEnabled(c.Enabled);
        QObject::connect(a, &QAction::triggered, context_.get(), [this, id = c.Id] {
            Notify([id](IAgentNotifySink* s) { s->Command(id, nullptr); });
        });
    }
    // The separator appears only when at least one command is shown above it.
    if (!menu->isEmpty())
        menu->addSeparator();
    QAction* hide = menu->addAction(QStringLiteral("Ausblenden"));
    // The fixed last entry queues a Hide caused by the user, and it is enabled only while the
    // window is visible.
    hide->setEnabled(window_->isVisible());
    QObject::connect(hide, &QAction::triggered, context_.get(), [this] {
        Request r;
        r.What = Kind::Hide;
        r.Cause = AgentCauseUser;
        Queue(std::move(r), nullptr);
    });
    menu->popup(globalPos);
}
