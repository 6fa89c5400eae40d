#pragma once
// A test of the character server through its installed module: a fresh machine (tonwick-setup with
// the server, the characters and the speech installation), the widget application, COM, the
// server made through CoCreateInstance and a recording sink registered with it.
#include "RecordingSink.h"

#include "agent/AgentServer.h"
#include "com/ComApi.h"
#include "com/ComPtr.h"
#include "com/VariantHolder.h"
#include "support/TestApplication.h"
#include "support/TestMachine.h"
#include "support/Watchdog.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

class AgentMachineTest : public ApplicationTest, public TestMachine {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the installed character file (e.g. "alma.acs"; "" for the default character).
    ComPtr<IAgentCharacterEx> LoadCharacter(const std::string& file = "alma.acs");
    // The character's window and balloon, found among the application's windows.
    static QWidget* CharacterWindow();
    static QWidget* Balloon();
    // Pumps until the sink has seen the event; false after the patience.
    bool WaitFor(const std::string& event);
    std::string CharsFolder() const { return Root + "/windows/msagent/chars/"; }

    Watchdog dog_{120000};
    ComPtr<IAgentEx> server_;
    ComPtr<RecordingSink> sink_;
    LONG sinkID_ = 0;
    LONG characterID_ = 0;
};
