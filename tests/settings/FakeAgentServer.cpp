#include "FakeAgentServer.h"

#include "base/AnsiString.h"
#include "com/BStr.h"
#include "com/ComApi.h"
#include "com/ComObject.h"

#include <gtest/gtest.h>

std::vector<std::string> FakeAgentServerClass::Calls;
int FakeAgentServerClass::LiveServers = 0;
int FakeAgentServerClass::LiveCharacters = 0;

namespace {

FakeAgentBehaviour Behaviour;

#define NO_TYPE_INFORMATION                                                                                  \
    STDMETHODIMP GetTypeInfoCount(UINT* count) override                                                      \
    {                                                                                                        \
        *count = 0;                                                                                          \
        return S_OK;                                                                                         \
    }                                                                                                        \
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }                         \
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }        \
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override       \
    {                                                                                                        \
        return E_NOTIMPL;                                                                                    \
    }

void Note(std::string call) { FakeAgentServerClass::Calls.push_back(std::move(call)); }

class Character final : public TComObject<IAgentCharacterEx> {
public:
    Character() { ++FakeAgentServerClass::LiveCharacters; }
    ~Character() override { --FakeAgentServerClass::LiveCharacters; }
    NO_TYPE_INFORMATION
    STDMETHODIMP SetLanguageID(LONG) override { return S_OK; }
    STDMETHODIMP SetTTSModeID(BSTR) override { return S_OK; }
    STDMETHODIMP GetOriginalSize(LONG*, LONG*) override { return S_OK; }
    STDMETHODIMP SetPosition(LONG, LONG) override { return S_OK; }
    STDMETHODIMP GetPosition(LONG* left, LONG* top) override
    {
        Note("GetPosition");
        *left = Behaviour.left;
        *top = Behaviour.top;
        return S_OK;
    }
    STDMETHODIMP Show(BOOL, LONG*) override
    {
        ADD_FAILURE() << "the settings program shows its character";
        return S_OK;
    }
    STDMETHODIMP Hide(BOOL, LONG*) override { return S_OK; }
    STDMETHODIMP GetVisible(BOOL* visible) override
    {
        *visible = FALSE;
        return S_OK;
    }
    STDMETHODIMP Play(BSTR, LONG*) override { return S_OK; }
    STDMETHODIMP Speak(BSTR, BSTR, LONG*) override
    {
        ADD_FAILURE() << "the settings program lets its character speak";
        return S_OK;
    }
    STDMETHODIMP Stop(LONG) override { return S_OK; }
    STDMETHODIMP StopAll(LONG) override { return S_OK; }
};

class Server final : public TComObject<IAgentEx, IAgentPropertySheet> {
public:
    Server() { ++FakeAgentServerClass::LiveServers; }
    ~Server() override { --FakeAgentServerClass::LiveServers; }
    NO_TYPE_INFORMATION
    STDMETHODIMP Load(VARIANT key, LONG* characterID, LONG* requestID) override
    {
        std::string path;
        if (key.vt == VT_BSTR)
            path = WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(key.bstrVal),
                                                  SysStringLen(key.bstrVal)));
        else if (key.vt != VT_EMPTY)
            ADD_FAILURE() << "load key of type " << key.vt;
        Note("Load(" + path + ")");
        if (!Behaviour.refused.empty() && path.find(Behaviour.refused) != std::string::npos)
            return E_FAIL;
        *characterID = ++lastID_;
        *requestID = 100 + lastID_;
        return S_OK;
    }
    STDMETHODIMP Unload(LONG characterID) override
    {
        Note("Unload(" + std::to_string(characterID) + ")");
        return S_OK;
    }
    STDMETHODIMP GetCharacterEx(LONG characterID, IAgentCharacterEx** character) override
    {
        Note("GetCharacterEx(" + std::to_string(characterID) + ")");
        *character = new Character;
        return S_OK;
    }
    STDMETHODIMP Register(IUnknown*, LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP Unregister(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP ShowDefaultCharacterProperties(SHORT x, SHORT y, BOOL useDefault) override
    {
        Note("ShowDefaultCharacterProperties(" + std::to_string(x) + "," + std::to_string(y) + "," +
             std::to_string(useDefault) + ")");
        return S_OK;
    }
    STDMETHODIMP SetPage(BSTR page) override
    {
        Note("SetPage(" +
             WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(page), SysStringLen(page))) +
             ")");
        return S_OK;
    }
    STDMETHODIMP SetVisible(BOOL visible) override
    {
        Note("SetVisible(" + std::to_string(visible) + ")");
        return S_OK;
    }

protected:
    void* FindInterface(REFIID riid) override
    {
        if (riid == IID_IAgentPropertySheet) {
            Note("PropertySheet");
            if (!Behaviour.propertySheet)
                return nullptr;
        }
        return TComObject::FindInterface(riid);
    }

private:
    LONG lastID_ = 0;
};

class Factory final : public TStaticComObject<IClassFactory> {
public:
    STDMETHODIMP CreateInstance(IUnknown*, REFIID riid, void** object) override
    {
        Note("create");
        auto* made = new Server;
        HRESULT hr = made->QueryInterface(riid, object);
        made->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory TheFactory;

} // namespace

FakeAgentServerClass::FakeAgentServerClass(FakeAgentBehaviour behaviour)
{
    Behaviour = std::move(behaviour);
    Calls.clear();
    DWORD cookie = 0;
    EXPECT_EQ(CoRegisterClassObject(CLSID_AgentServer, &TheFactory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                    &cookie),
              S_OK);
    cookie_ = cookie;
}

FakeAgentServerClass::~FakeAgentServerClass() { CoRevokeClassObject(cookie_); }
