#include "AgentMachineTest.h"

#include "com/BstrHolder.h"

#include <QApplication>

void AgentMachineTest::SetUp()
{
    ApplicationTest::SetUp();
    ASSERT_TRUE(Install({"word"}));
    CoInitialize(nullptr);
    ASSERT_EQ(CoCreateInstance(CLSID_AgentServer, nullptr, CLSCTX_SERVER, IID_IAgentEx, Server.PutVoid()),
              S_OK);
    Sink = ComPtr<RecordingSink>::Attach(new RecordingSink);
    ASSERT_EQ(Server->Register(static_cast<IAgentNotifySink*>(Sink.Get()), &SinkID), S_OK);
}

void AgentMachineTest::TearDown()
{
    Server.Reset();
    Sink.Reset();
    ApplicationTest::TearDown();
}

ComPtr<IAgentCharacterEx> AgentMachineTest::LoadCharacter(const std::string& file)
{
    VariantHolder key;
    if (!file.empty()) {
        VARIANT* v = &key;
        v->vt = VT_BSTR;
        v->bstrVal = StringToOleStr(CharsFolder() + file);
    }
    LONG request = 0;
    ComPtr<IAgentCharacterEx> character;
    EXPECT_EQ(Server->Load(key.Get(), &CharacterID, &request), S_OK);
    EXPECT_EQ(Server->GetCharacterEx(CharacterID, &character), S_OK);
    return character;
}

QWidget* AgentMachineTest::CharacterWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "AgentCharacterWindow")
            return w;
    return nullptr;
}

QWidget* AgentMachineTest::Balloon()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "AgentSpeechBalloon")
            return w;
    return nullptr;
}

bool AgentMachineTest::WaitFor(const std::string& event)
{
    return PumpUntil([&] { return Sink->Has(event); });
}
