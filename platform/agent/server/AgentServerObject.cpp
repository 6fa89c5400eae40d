/*
 * Acts as the server object that clients call. Load reads a character file, wraps it in a
 * CharacterObject that shares this server's hub, and posts the request's start and completion.
 * Unload and GetCharacterEx look characters up by their id, and Register and Unregister pass
 * straight through to the hub.
 */
#include "agent/server/AgentServerObject.h"

#include "agent/server/AgentStore.h"
#include "agent/server/AgentTypeInfo.h"
#include "agent/server/CharacterObject.h"
#include "agent/server/DefaultCharacterDialog.h"
#include "agent/server/PropertySheetObject.h"
#include "base/Files.h"
#include "base/Trace.h"
#include "com/ErrorInfo.h"

#include <QApplication>

// Set by the first construction; nothing here sets it back.
bool AgentServerObject::Made = false;

AgentServerObject::AgentServerObject()
    : hub_(std::make_shared<AgentHub>()), context_(std::make_unique<QObject>())
{
    Made = true;
}

// Each character is unloaded before the sinks are cleared, and context_ is destroyed with the
// object, which also drops Load's pending notifications.
AgentServerObject::~AgentServerObject()
{
    // Characters a client still holds stop working; their windows go now.
    for (auto& [id, character] : characters_)
        character->Unload();
    hub_->RemoveAllSinks();
}

HRESULT AgentServerObject::InterfaceTypeInfo(ITypeInfo** info) { return AgentTypeInfo(IID_IAgentEx, info); }

STDMETHODIMP AgentServerObject::QueryInterface(REFIID riid, void** object)
{
    // Every query for IAgentPropertySheet creates a new PropertySheetObject around this server.
    if (object && riid == IID_IAgentPropertySheet) {
        *object = static_cast<IAgentPropertySheet*>(new PropertySheetObject(this));
        return S_OK;
    }
    return TDispatchObject::QueryInterface(riid, object);
}

STDMETHODIMP AgentServerObject::Load(VARIANT loadKey, LONG* characterID, LONG* requestID)
{
    if (!characterID || !requestID)
        return E_POINTER;
    *characterID = 0;
    *requestID = 0;
    // Characters need a QApplication because their windows are widgets; a core-only application is
    // refused.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        TW_WARN(agent, "a character needs the process's widget application");
        return E_UNEXPECTED;
    }
    AnsiString path;
    // An empty VARIANT means the default character, and a BSTR is a file path; every other variant
    // type is refused.
    if (loadKey.vt == VT_EMPTY) {
        path = DefaultCharacterPath();
        if (path.empty()) {
            const std::string what = "no character is installed in " + CharactersFolder();
            TW_WARN(agent, "%s", what.c_str());
            return SetErrorDescription(E_FAIL, "Agent", what, IID_IAgentEx);
        }
    } else if (loadKey.vt == VT_BSTR) {
        path = BSTRToString(loadKey.bstrVal);
    } else {
        return E_INVALIDARG;
    }
    CharacterData data;
    try {
        data = ReadCharacterFile(path);
    } catch (const Exception& e) {
        TW_WARN(agent, "%s", e.what());
        // The reader's message becomes the COM error description, so the client sees which file
        // failed and why.
        return SetErrorDescription(E_FAIL, "Agent", e.what(), IID_IAgentEx);
    }
    // Character ids start at 1 and keep growing; an unloaded id is never handed out again.
    LONG id = ++lastCharacter_;
    characters_[id] = ComPtr<CharacterObject>::Attach(new CharacterObject(id, std::move(data), hub_));
    *characterID = id;
    *requestID = hub_->NewRequestID();
    TW_TRACE(agent, "character %d loaded from %s", int(id), path.c_str());
    // The RequestStart/RequestComplete pair arrives only after Load has returned, and through
    // context_, so it is lost if the server goes away first.
    hub_->Post(context_.get(), [request = *requestID](IAgentNotifySink* s) {
        s->RequestStart(request);
        s->RequestComplete(request, AgentRequestSucceeded);
    });
    return S_OK;
}

STDMETHODIMP AgentServerObject::Unload(LONG characterID)
{
    auto found = characters_.find(characterID);
    if (found == characters_.end())
        return E_INVALIDARG;
    // The local reference keeps the character alive through its Unload after the map entry is
    // gone; clients that still hold it get an unloaded object.
    ComPtr<CharacterObject> character = found->second;
    characters_.erase(found);
    character->Unload();
    return S_OK;
}

STDMETHODIMP AgentServerObject::GetCharacterEx(LONG characterID, IAgentCharacterEx** character)
{
    if (!character)
        return E_POINTER;
    *character = nullptr;
    auto found = characters_.find(characterID);
    if (found == characters_.end())
        return E_INVALIDARG;
    *character = found->second.Get();
    (*character)->AddRef();
    return S_OK;
}

STDMETHODIMP AgentServerObject::Register(IUnknown* notifySink, LONG* sinkID)
{
    return hub_->AddSink(notifySink, sinkID);
}

STDMETHODIMP AgentServerObject::Unregister(LONG sinkID)
{
    return hub_->RemoveSink(sinkID) ? S_OK : E_INVALIDARG;
}

STDMETHODIMP AgentServerObject::ShowDefaultCharacterProperties(SHORT x, SHORT y, BOOL useDefaultPosition)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return E_UNEXPECTED;
    try {
        // A modal dialog; x and y matter only when useDefaultPosition is FALSE, and an Exception
        // out of it becomes E_FAIL.
        DefaultCharacterDialog dialog;
        if (!useDefaultPosition)
            dialog.move(x, y);
        dialog.exec();
    } catch (const Exception& e) {
        TW_WARN(agent, "the default character cannot be stored: %s", e.what());
        return E_FAIL;
    }
    return S_OK;
}
