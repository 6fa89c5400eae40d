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
    for (const SpeechMode& m : LoadRecordedModes(ModesFile()))
        if (strcasecmp(m.Id.c_str(), id.c_str()) == 0)
            return SpeechEngine::Shared().OfferedVoice(m.Voice);
    return "";
}

std::string LanguageVoice(int language) { return language == AgentLanguageEnglish ? "en" : "de"; }

} // namespace

CharacterObject::CharacterObject(LONG id, CharacterData data, std::shared_ptr<AgentHub> hub)
    : FId(id),
      Data(std::move(data)),
      Hub(std::move(hub)),
      Context(std::make_unique<QObject>()),
      Language(Data.Language),
      Client(SpeechEngine::Shared().NewClient())
{
    CharacterWindow::Callbacks calls;
    calls.ContextMenu = [this](QPoint at) { OpenMenu(at); };
    calls.Click = [this](short keys, QPoint at) {
        Notify([id = FId, keys, at](IAgentNotifySink* s) { s->Click(id, keys, at.x(), at.y()); });
    };
    calls.DoubleClick = [this](short keys, QPoint at) {
        Notify([id = FId, keys, at](IAgentNotifySink* s) { s->DblClick(id, keys, at.x(), at.y()); });
    };
    calls.DragStart = [this](short keys, QPoint at) {
        Notify([id = FId, keys, at](IAgentNotifySink* s) { s->DragStart(id, keys, at.x(), at.y()); });
    };
    calls.DragComplete = [this](short keys, QPoint at) {
        QPoint pos = Window->pos();
        Notify([id = FId, keys, at, pos](IAgentNotifySink* s) {
            s->DragComplete(id, keys, at.x(), at.y());
            s->Move(id, pos.x(), pos.y(), AgentCauseUser);
        });
    };
    Window = std::make_unique<CharacterWindow>(Data, std::move(calls));
    SpeakTimer.setSingleShot(true);
    QObject::connect(&SpeakTimer, &QTimer::timeout, Context.get(), [this] { Finish(AgentRequestSucceeded); });
    IdleTimer.setInterval(9000);
    QObject::connect(&IdleTimer, &QTimer::timeout, Context.get(), [this] { PlayIdle(); });
    IdleTimer.start();
}

CharacterObject::~CharacterObject() { Unload(); }

void CharacterObject::Unload()
{
    if (Unloaded)
        return;
    Unloaded = true;
    // After Cancel no end of a text of ours comes any more; the posted work goes with Context.
    SpeechEngine::Shared().Cancel(Client);
    SpeakTimer.stop();
    IdleTimer.stop();
    Pending.clear();
    Current.reset();
    Context.reset();
    Window.reset();
}

HRESULT CharacterObject::InterfaceTypeInfo(ITypeInfo** info)
{
    return AgentTypeInfo(IID_IAgentCharacterEx, info);
}

STDMETHODIMP CharacterObject::QueryInterface(REFIID riid, void** object)
{
    if (object && riid == IID_IAgentCommands) {
        *object = static_cast<IAgentCommands*>(new CommandsObject(this));
        return S_OK;
    }
    return TDispatchObject::QueryInterface(riid, object);
}

void CharacterObject::Notify(AgentHub::Call call, std::function<bool()> still)
{
    if (Context)
        Hub->Post(Context.get(), std::move(call), std::move(still));
}

STDMETHODIMP CharacterObject::SetLanguageID(LONG languageID)
{
    if (Unloaded)
        return E_UNEXPECTED;
    if (languageID != AgentLanguageGerman && languageID != AgentLanguageEnglish &&
        languageID != Data.Language)
        return E_INVALIDARG;
    Language = int(languageID);
    return S_OK;
}

STDMETHODIMP CharacterObject::SetTTSModeID(BSTR modeID)
{
    if (Unloaded)
        return E_UNEXPECTED;
    std::string id = BSTRToString(modeID);
    if (id.size() < 3 || id.front() != '{' || id.back() != '}')
        return E_INVALIDARG;
    std::string voice = VoiceOfMode(id.substr(1, id.size() - 2));
    if (voice.empty()) {
        TW_TRACE(agent, "character %d: no installed engine mode %s", int(FId), id.c_str());
        return E_INVALIDARG;
    }
    ModeVoice = voice;
    return S_OK;
}

VoiceSettings CharacterObject::VoiceFor(const TaggedText& tags) const
{
    VoiceSettings s;
    if (!ModeVoice.empty()) {
        s.Voice = ModeVoice;
    } else if (Language == Data.Language && !Data.Voice.empty()) {
        // The standard voice: a voice name, or the id of an installed mode.
        std::string id = Data.Voice;
        if (id.size() > 2 && id.front() == '{' && id.back() == '}')
            id = id.substr(1, id.size() - 2);
        std::string mode = VoiceOfMode(id);
        if (mode.empty())
            mode = SpeechEngine::Shared().OfferedVoice(Data.Voice); // "de", "de+f3"
        // A voice or variant this engine lacks: the language's voice.
        s.Voice = mode.empty() ? LanguageVoice(Language) : mode;
    } else {
        s.Voice = LanguageVoice(Language);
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
    if (!width || !height)
        return E_POINTER;
    *width = Data.Width;
    *height = Data.Height;
    return S_OK;
}

STDMETHODIMP CharacterObject::SetPosition(LONG left, LONG top)
{
    if (Unloaded)
        return E_UNEXPECTED;
    Window->move(int(left), int(top));
    QPoint pos = Window->pos();
    Notify([id = FId, pos](IAgentNotifySink* s) { s->Move(id, pos.x(), pos.y(), AgentCauseProgram); });
    return S_OK;
}

STDMETHODIMP CharacterObject::GetPosition(LONG* left, LONG* top)
{
    if (!left || !top)
        return E_POINTER;
    if (Unloaded)
        return E_UNEXPECTED;
    *left = Window->x();
    *top = Window->y();
    return S_OK;
}

STDMETHODIMP CharacterObject::GetVisible(BOOL* visible)
{
    if (!visible)
        return E_POINTER;
    *visible = !Unloaded && Window->isVisible() ? TRUE : FALSE;
    return S_OK;
}

STDMETHODIMP CharacterObject::Show(BOOL fast, LONG* requestID)
{
    Request r;
    r.What = Kind::Show;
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
    if (!Data.Find(r.Animation)) {
        if (requestID)
            *requestID = 0;
        TW_TRACE(agent, "character %d has no animation \"%s\"", int(FId), r.Animation.c_str());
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
    if (Unloaded)
        return 0;
    Commands.push_back(Command{++LastCommand, std::move(caption), enabled, visible});
    return LastCommand;
}

void CharacterObject::OpenMenu(QPoint globalPos)
{
    auto* menu = new QMenu;
    menu->setObjectName("AgentCommandMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu goes with the character's context.
    QObject::connect(Context.get(), &QObject::destroyed, menu, &QMenu::close);
    for (const Command& c : Commands) {
        if (!c.Visible)
            continue;
        QAction* a = menu->addAction(QString::fromStdString(c.Caption).replace("&", "&&"));
        a->setEnabled(c.Enabled);
        QObject::connect(a, &QAction::triggered, Context.get(), [this, id = c.Id] {
            Notify([id](IAgentNotifySink* s) { s->Command(id, nullptr); });
        });
    }
    if (!menu->isEmpty())
        menu->addSeparator();
    QAction* hide = menu->addAction(QStringLiteral("Ausblenden"));
    hide->setEnabled(Window->isVisible());
    QObject::connect(hide, &QAction::triggered, Context.get(), [this] {
        Request r;
        r.What = Kind::Hide;
        r.Cause = AgentCauseUser;
        Queue(std::move(r), nullptr);
    });
    menu->popup(globalPos);
}
