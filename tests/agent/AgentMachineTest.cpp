/*
 * Prepares each agent test: the base setup, an install of "word", COM start-up, a server made with
 * CoCreateInstance and a RecordingSink registered with it. Every notification the server sends is
 * recorded in the sink. The helpers load characters into characterID_, find the server's top-level
 * windows by object name, and pump events until the sink holds a given event string.
 */
#include "AgentMachineTest.h"

#include "com/BstrHolder.h"

#include <QApplication>

void AgentMachineTest::SetUp()
{
    ApplicationTest::SetUp();
    ASSERT_TRUE(Install({"word"}));
    CoInitialize(nullptr);
    ASSERT_EQ(CoCreateInstance(CLSID_AgentServer, nullptr, CLSCTX_SERVER, IID_IAgentEx, server_.PutVoid()),
              S_OK);
    // Attach takes over the reference the new object starts with, without adding a second one.
    sink_ = ComPtr<RecordingSink>::Attach(new RecordingSink);
    ASSERT_EQ(server_->Register(static_cast<IAgentNotifySink*>(sink_.Get()), &sinkID_), S_OK);
}

void AgentMachineTest::TearDown()
{
    server_.Reset();
    sink_.Reset();
    ApplicationTest::TearDown();
}

ComPtr<IAgentCharacterEx> AgentMachineTest::LoadCharacter(const std::string& file)
{
    // With an empty name the key stays an empty variant, which is what asks the server for its
    // default character.
    VariantHolder key;
    if (!file.empty()) {
        VARIANT* v = &key;
        v->vt = VT_BSTR;
        v->bstrVal = StringToOleStr(CharsFolder() + file);
    }
    LONG request = 0;
    ComPtr<IAgentCharacterEx> character;
    // EXPECT rather than ASSERT because the helper returns a value; a failure is recorded and the
    // returned pointer may then be empty, which is why callers check it. Each call overwrites
    // characterID_.
    EXPECT_EQ(server_->Load(key.Get(), &characterID_, &request), S_OK);
    EXPECT_EQ(server_->GetCharacterEx(characterID_, &character), S_OK);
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
    // Gives PumpUntil's result for a check that is true once the sink has recorded exactly this
    // event string.
    return PumpUntil([&] { return sink_->Has(event); });
}
