// Making the character ready to read: the installation checks, the server, the character with its
// language and voice, the notification sink, the place on the desktop and the three commands.
#include "Reader1.h"

#include "AgentNotifySink.h"
#include "AgentPlacement.h"
#include "AgentVoiceTags.h"
#include "Fehler_agent_install.h"
#include "Fehler_agents_install.h"
#include "InstallChecks.h"
#include "agent/AgentServer.h"
#include "base/Files.h"
#include "com/BstrHolder.h"
#include "com/ComApi.h"
#include "com/ErrorInfo.h"
#include "com/OleError.h"
#include "com/VariantHolder.h"
#include "configuration/AgentSettings.h"
#include "vcl/Screen.h"

namespace {

// The voice: the tags from the stored speech values, and the stored engine mode unless the
// character keeps its standard voice. Unreadable values never stop the load.
void ApplyAgentVoice(TReaderForm& form)
{
    try {
        const AgentSettings::AgentVoice voice = AgentSettings::ReadAgentVoice();
        // The tags change only when the settings key opened. If the key opened but the values were
        // unreadable, the tags are emptied and SpeakWithAgent puts no tags in front. If the key
        // did not open, the tags from before stay.
        if (voice.KeyOpened) {
            if (voice.TagsRead) {
                const AgentVoiceTags tags =
                    MakeAgentVoiceTags(voice.Speed, voice.VolumeL, voice.VolumeR, voice.Pitch);
                form.SpeedTag = tags.Speed;
                form.VolumeTag = tags.Volume;
                form.PitchTag = tags.Pitch;
            } else {
                form.SpeedTag.clear();
                form.VolumeTag.clear();
                form.PitchTag.clear();
            }
        }
        if (!voice.ModeID.empty() && !voice.UseStandardMode) {
            // The stored id gets braces around it: for example "ABC" becomes "{ABC}". A refusal by
            // the character is only logged.
            BstrHolder mode(AnsiString("{" + voice.ModeID + "}"));
            if (FAILED(form.Character->SetTTSModeID(mode.Get())))
                WriteDebugLog("SetTTSModeID=>Fehler");
        }
    } catch (...) {
    }
}

// Why a step of the load failed, on the line before the step's own text.
void LogReason(const char* step, const AnsiString& reason)
{
    // An empty reason logs nothing; the caller writes its own line either way.
    if (!reason.empty())
        WriteDebugLog(step + (": " + reason));
}

// Adds the three commands with captions in the form's language. Each Add writes the server's id
// into the sink field that Command later compares against. Commands and NotifySink must both be
// set before this is called.
void AddCommands(TReaderForm& form)
{
    struct Entry {
        const char* german;
        const char* english;
        // A pointer to a member, selecting which of the sink's id fields receives the id that Add
        // hands out.
        LONG AgentNotifySink::*id;
    };
    static constexpr Entry Entries[] = {
        {"Info", "Info", &AgentNotifySink::InfoCommandID},
        {"Einstellungen", "Settings", &AgentNotifySink::SettingsCommandID},
        {"Beenden", "End", &AgentNotifySink::StopCommandID},
    };
    for (const Entry& e : Entries) {
        BstrHolder caption(AnsiString(form.IsEnglish ? e.english : e.german));
        form.Commands->Add(caption.Get(), nullptr, TRUE, TRUE, &(form.NotifySink->*e.id));
    }
}

} // namespace

bool TReaderForm::LoadAgent()
{
    // The installation checks run on every call, even when the agent is already loaded, because
    // they come before the AgentLoaded test.
    if (!AgentInstalled())
        ShowMissingComponent(FehlerMeldungAGENT, *this);
    CheckSpeechInstalled();
    if (!CharactersInstalled())
        ShowMissingComponent(FehlerMeldungAGENTS, *this);

    const RECT workArea = Screen->WorkAreaRect();
    if (AgentLoaded)
        return true;
    // -1 marks the sink as not registered; ReleaseNotifySink checks for it before calling
    // Unregister.
    SinkID = -1;

    const AgentSettings::CharacterPlacement stored = AgentSettings::ReadCharacterPlacement();
    LONG x = stored.X, y = stored.Y;
    const LONG screenWidth = Screen->Width(), screenHeight = Screen->Height();
    // For example, a stored (-5, 300) on a 1024x768 screen becomes (128, 300).
    BoundStoredPosition(x, y, screenWidth, screenHeight);

    IAgentEx* server = nullptr;
    HRESULT result = E_FAIL;
    AnsiString reason;
    try {
        SetErrorInfo(0, nullptr);
        result = CoCreateInstance(CLSID_AgentServer, nullptr, CLSCTX_SERVER, IID_IAgentEx,
                                  reinterpret_cast<void**>(&server));
        if (FAILED(result))
            reason = ComErrorMessage(result);
    } catch (const std::exception& e) {
        result = E_FAIL;
        reason = e.what();
    } catch (...) {
        result = E_FAIL;
    }
    // A success code that comes with a null pointer is treated as a failure too.
    if (FAILED(result) || server == nullptr) {
        LogReason("CoCreateInstance(AgentServer)", reason);
        WriteDebugLog("Error:CreateInstance of Agent");
        return false;
    }
    // From here the server is held in a member, so any later failure leaves it held. UnloadAgent
    // releases it when AgentLoaded is false.
    AgentServer = server;

    VariantHolder loadKey;
    // The key is set only when the stored file exists; otherwise it is left as VariantHolder
    // constructs it.
    if (!stored.Path.empty() && FileExists(stored.Path)) {
        VARIANT* key = &loadKey;
        key->vt = VT_BSTR;
        // Detach gives the string to the variant so the temporary holder does not free it; loadKey
        // owns it from then on.
        key->bstrVal = BstrHolder(stored.Path).Detach();
    }
    try {
        SetErrorInfo(0, nullptr);
        result = AgentServer->Load(loadKey.Get(), &CharacterID, &RequestID);
        if (FAILED(result))
            reason = ComErrorMessage(result);
    } catch (const std::exception& e) {
        result = E_FAIL;
        reason = e.what();
    } catch (...) {
        result = E_FAIL;
    }
    if (FAILED(result)) {
        LogReason("IAgentEx::Load", reason);
        WriteDebugLog("Error:Load of Agent");
        return false;
    }

    try {
        // Cleared first, so that if GetCharacterEx fills nothing, the check below sees null.
        Character = nullptr;
        AgentServer->GetCharacterEx(CharacterID, &Character);
        if (!Character)
            return false;
        Character->SetLanguageID(IsEnglish ? AgentLanguageEnglish : AgentLanguageGerman);
        ApplyAgentVoice(*this);

        NotifySink = new AgentNotifySink;
        // This is the form's own reference, which ReleaseNotifySink gives back.
        NotifySink->AddRef();
        if (FAILED(AgentServer->Register(NotifySink, &SinkID))) {
            AgentServer->Release();
            AgentServer = nullptr;
            return false;
        }
        // Until this line NotifyWindow is null, so anything the sink posts before it has no form
        // to reach.
        NotifySink->NotifyWindow = Handle();

        CharacterPlacementInput place;
        place.ScreenWidth = screenWidth;
        place.ScreenHeight = screenHeight;
        place.WorkArea = workArea;
        place.X = x;
        place.Y = y;
        Character->GetOriginalSize(&place.Width, &place.Height);
        // For a stored (0, 0), a work area ending at 1024x728, a 128x128 character and a 1024x768
        // screen, this gives only (896, 600). For a stored (1000, 100) it gives (1000, 100) and
        // then (886, 100).
        for (const POINT& p : CharacterPositions(place))
            Character->SetPosition(p.x, p.y);
        Character->Show(FALSE, &RequestID);
    } catch (...) {
        return false;
    }

    // Cleared before the query and again on failure, so a failed query leaves no stale pointer.
    // The load still reports success without commands.
    Commands = nullptr;
    if (Character->QueryInterface(IID_IAgentCommands, reinterpret_cast<void**>(&Commands)) == S_OK &&
        Commands)
        AddCommands(*this);
    else
        Commands = nullptr;
    return true;
}
