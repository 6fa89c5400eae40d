// The settings program is started from the reading program's own folder, once per request.
// This test program lies in a folder of its own beside a stand-in named Kalmora.
#include "ReaderTest.h"

#include "Ueber.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class SettingsStartTest : public ReaderRunTest {
protected:
    int Starts() const
    {
        std::ifstream in(Dir + "/starts.txt");
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            if (line == "start 0")
                ++lines;
        return lines;
    }
};

TEST_F(SettingsStartTest, TwoSettingsMessagesStartTwoInstances)
{
    setenv("KALMORA_STARTS", (Dir + "/starts.txt").c_str(), 1);
    ReaderWatchdog watchdog;
    Application->CreateForm(ReaderForm);
    Application->CreateForm(Info);
    ReaderForm->Start->SetEnabled(false);
    PostMessage(ReaderForm->Handle(), WM_READER_SETTINGS, 0, 0);
    PostMessage(ReaderForm->Handle(), WM_READER_SETTINGS, 0, 0);
    EXPECT_TRUE(PumpUntil([this] { return Starts() == 2; })) << Starts() << " starts";
}

TEST_F(SettingsStartTest, MenuItemStartsTheSettingsProgram)
{
    setenv("KALMORA_STARTS", (Dir + "/starts.txt").c_str(), 1);
    ReaderWatchdog watchdog;
    Application->CreateForm(ReaderForm);
    ReaderForm->Start->SetEnabled(false);
    ReaderForm->Einstellungen1->Click();
    EXPECT_TRUE(PumpUntil([this] { return Starts() == 1; }));
}

} // namespace
