// The settings program's own character: loaded on demand for the server's dialogs, never shown;
// its position is stored when it is unloaded.
#include "SettingsForm.h"

#include "agent/AgentServer.h"
#include "base/Files.h"
#include "com/BstrHolder.h"
#include "com/ComApi.h"
#include "com/VariantHolder.h"
#include "configuration/AgentSettings.h"
#include "vcl/Dialogs.h"

namespace {
// The process's one server interface while a character is loaded, and the property sheet while
// it is shown.
IAgentEx* AgentServer = nullptr;
IAgentPropertySheet* PropertySheet = nullptr;
} // namespace

bool TForm1::LoadAgentCharacter()
{
    if (AgentLoaded)
        return true;

    // Path missing or not a text: the default character. Position unreadable: 0, 0.
    const AgentSettings::CharacterPlacement stored = AgentSettings::ReadCharacterPlacement();
    const AnsiString& path = stored.Path;

    AgentServer = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_AgentServer, nullptr, CLSCTX_SERVER, IID_IAgentEx,
                                  reinterpret_cast<void**>(&AgentServer));
    if (FAILED(hr) || !AgentServer) {
        AgentServer = nullptr;
        WriteDebugLog("Agent nicht installiert");
        return false;
    }

    // A path that names no file asks for the default character; whether a file is a character
    // is the server's judgement.
    VariantHolder key;
    if (FileExists(path)) {
        VARIANT* v = &key;
        v->vt = VT_BSTR;
        v->bstrVal = BstrHolder(AnsiToWide(path)).Detach();
    }
    hr = AgentServer->Load(key.Get(), &CharacterID, &RequestID);
    if (FAILED(hr)) {
        // Nothing uses the server after a failed load; the next attempt creates a new one.
        AgentServer->Release();
        AgentServer = nullptr;
        return false;
    }
    Character = nullptr;
    AgentServer->GetCharacterEx(CharacterID, &Character);
    // The server starts a character in its corner; this one stands where the user left it, so
    // that the position stored at the unloading is still the user's.
    if (Character)
        Character->SetPosition(stored.X, stored.Y);
    return true;
}

void TForm1::UnloadAgentCharacter()
{
    if (!AgentLoaded)
        return;
    if (Character)
        AgentSettings::WriteLastPosition([this](LONG& x, LONG& y) { Character->GetPosition(&x, &y); });
    ReleaseAgentCharacter();
}

void TForm1::ReleaseAgentCharacter()
{
    if (!AgentLoaded)
        return;
    if (Character) {
        Character->Release();
        Character = nullptr;
    }
    AgentServer->Unload(CharacterID);
    AgentServer->Release();
    AgentServer = nullptr;
    AgentLoaded = false;
}

void TForm1::ShowStandardCharacterDialog()
{
    AgentLoaded = LoadAgentCharacter();
    if (AgentLoaded)
        AgentServer->ShowDefaultCharacterProperties(0, 0, TRUE);
}

void TForm1::ShowCharacterProperties()
{
    AgentLoaded = LoadAgentCharacter();
    if (!AgentLoaded)
        return;
    PropertySheet = nullptr;
    if (AgentServer->QueryInterface(IID_IAgentPropertySheet, reinterpret_cast<void**>(&PropertySheet)) !=
        S_OK) {
        PropertySheet = nullptr;
        ShowMessage("Evtl. ist der MS-Agent bei Ihnen nicht installiert!");
        return;
    }
    {
        BstrHolder page(AnsiString("Output"));
        PropertySheet->SetPage(page.Get());
    }
    PropertySheet->SetVisible(TRUE);
    PropertySheet->Release();
    PropertySheet = nullptr;
}

void TForm1::SpeedButton1Click(QObject*) { ShowCharacterProperties(); }

void TForm1::StandardAgentClick(QObject*)
{
    ShowStandardCharacterDialog();
    AgentSettings::WriteCharacterPath("");
}

void TForm1::AgentAtFileSystemClick(QObject*)
{
    AnsiString stored;
    const AgentSettings::Outcome read = AgentSettings::ReadCharacterPath(stored);
    if (read != AgentSettings::Outcome::KeyMissing) {
        // An unreadable value leaves the name of the dialog's last use in this run.
        if (read == AgentSettings::Outcome::Read)
            SearchAgent->FileName = stored;
        if (SearchAgent->Execute()) {
            bool written = false;
            try {
                written = AgentSettings::WriteCharacterPath(SearchAgent->FileName);
            } catch (const Exception&) {
                written = false;
            }
            if (!written)
                AgentSettings::WriteCharacterPath("");
        }
    }
    if (AgentLoaded)
        UnloadAgentCharacter();
    AgentLoaded = LoadAgentCharacter();
    if (!AgentLoaded)
        ShowMessage("Leider konnte die Figur nicht geladen werden.");
}
