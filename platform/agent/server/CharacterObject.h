#pragma once
// A loaded character: its window, its request queue and its commands. Requests (Show, Hide, Play,
// Speak) run one after another in the order they came; the character is idle when none is left.
// Notifications go through the hub, posted.
#include "agent/AgentServer.h"
#include "agent/core/CharacterFile.h"
#include "agent/core/SpeechTags.h"
#include "agent/server/AgentHub.h"
#include "com/DispatchObject.h"
#include "speech/engine/SpeechRanges.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CharacterWindow;

class CharacterObject final : public TDispatchObject<IAgentCharacterEx> {
public:
    CharacterObject(LONG id, CharacterData data, std::shared_ptr<AgentHub> hub);

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;

    STDMETHOD(SetLanguageID)(LONG languageID) override;
    STDMETHOD(SetTTSModeID)(BSTR modeID) override;
    STDMETHOD(GetOriginalSize)(LONG* width, LONG* height) override;
    STDMETHOD(SetPosition)(LONG left, LONG top) override;
    STDMETHOD(GetPosition)(LONG* left, LONG* top) override;
    STDMETHOD(Show)(BOOL fast, LONG* requestID) override;
    STDMETHOD(Hide)(BOOL fast, LONG* requestID) override;
    STDMETHOD(GetVisible)(BOOL* visible) override;
    STDMETHOD(Play)(BSTR animation, LONG* requestID) override;
    STDMETHOD(Speak)(BSTR text, BSTR url, LONG* requestID) override;
    STDMETHOD(Stop)(LONG requestID) override;
    STDMETHOD(StopAll)(LONG types) override;

    struct Command {
        LONG Id;
        std::string Caption;
        bool Enabled, Visible;
    };
    LONG AddCommand(std::string caption, bool enabled, bool visible);

    // The server unloads the character: requests end, the window goes; calls fail from now on.
    void Unload();
    LONG Id() const { return id_; }

private:
    ~CharacterObject() override;
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override;

    enum class Kind { Show, Hide, Play, Speak };
    struct Request {
        LONG Id = 0;
        Kind What = Kind::Play;
        bool Fast = false;
        LONG Cause = AgentCauseProgram;
        std::string Animation;
        std::string Text;
    };

    HRESULT Queue(Request request, LONG* requestID);
    void StartNext();
    void Run(const Request& request);
    void RunSpeak(const Request& request);
    void Finish(LONG status);
    void AbortCurrent();
    bool Covers(const Request& request, LONG types) const;
    void BecomeIdleLater();
    void Notify(AgentHub::Call call, std::function<bool()> still = {});
    VoiceSettings VoiceFor(const TaggedText& tags) const;
    void OpenMenu(QPoint globalPos);
    void PlayIdle();

    LONG id_;
    CharacterData data_;
    std::shared_ptr<AgentHub> hub_;
    bool unloaded_ = false;
    // Receives this character's posted work; gone with the character.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<CharacterWindow> window_;
    std::deque<Request> pending_;
    std::optional<Request> current_;
    // Whether the sinks were last told that the character is idle.
    bool reportedIdle_ = true;
    int language_;
    std::string modeVoice_;
    int client_;
    QTimer speakTimer_; // a Speak without speech output lasts as long as its text takes to read
    QTimer idleTimer_;  // the idle animation, now and then
    std::vector<Command> commands_;
    LONG lastCommand_ = 0;
};
