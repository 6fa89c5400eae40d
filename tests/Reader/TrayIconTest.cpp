// The notification-area icon of a run without the character, on a desktop that has a
// notification area (TraySession): its tip, its menu, and its removal at the close.
#include "ReaderResources.h"
#include "ReaderTest.h"
#include "configuration/AgentValues.h"

#include "support/OnceShown.h"
#include "support/Programs.h"
#include "support/TraySession.h"

#include "vcl/ExtCtrls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

namespace {

class ReaderTrayTest : public ReaderRunTest {
protected:
    // The session first: the application is made on its display.
    static void SetUpTestSuite()
    {
        UseOwnFolderAsBinDir();
        Session = TraySession::StartEntered(Problem);
    }

    static void TearDownTestSuite()
    {
        // The application first: it is connected to the session's display and bus.
        EndApplication();
        Session.reset();
    }

    void SetUp() override
    {
        ASSERT_NE(Session, nullptr) << Problem;
        ReaderRunTest::SetUp();
        Configure({{AgentValues::NoAgent.Name, 1}});
    }

    static std::unique_ptr<TraySession> Session;
    static std::string Problem;
};

std::unique_ptr<TraySession> ReaderTrayTest::Session;
std::string ReaderTrayTest::Problem;

TEST_F(ReaderTrayTest, IconShowsTipAndRightClickOpensTheMenu)
{
    ReaderWatchdog watchdog(3 * Patience);
    CreateMainForm();
    const std::string icon = Session->WaitForIcon("Tonwick", Patience, PumpEvents);
    ASSERT_NE(icon, "") << "no icon with the tip \"Tonwick\"";

    // Reads the menu while it is open, then closes it.
    std::vector<std::string> items;
    OnceShown look([] { return FindShown<QMenu>("PopupMenu1"); },
                   [&](QWidget* w) {
                       auto* menu = static_cast<QMenu*>(w);
                       for (QAction* action : menu->actions())
                           if (!action->isSeparator())
                               items.push_back(action->text().toStdString());
                       menu->close();
                   });

    ASSERT_TRUE(Session->Click(icon, 3));
    ASSERT_TRUE(PumpUntil([&] { return !items.empty(); }));
    EXPECT_EQ(items, (std::vector<std::string>{"Info", "Hilfe", "Einstellungen", "Beenden"}));

    // The close query removes the icon.
    ReaderForm->Close();
    EXPECT_TRUE(Session->WaitForNoIcon("Tonwick", Patience, PumpEvents));
}

} // namespace
