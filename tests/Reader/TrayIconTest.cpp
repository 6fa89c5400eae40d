// The notification-area icon of a run without the character, on a desktop that has a
// notification area (TraySession): its tip, its menu, and its removal at the close.
#include "Reader1.h"
#include "ReaderResources.h"

#include "E2eSupport.h"
#include "TraySession.h"
#include "WaitUntil.h"

#include "registry/Registry.h"
#include "settings/AgentSettings.h"
#include "vcl/ExtCtrls.h"
#include "vcl/VclApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Patience = 20000; // ms; only a broken test waits that long

void Pump()
{
    Application->ProcessMessages();
}

bool PumpUntil(const std::function<bool()>& done)
{
    return WaitUntil(done, Patience, Pump, 10);
}

class ReaderTrayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        UseOwnFolderAsBinDir();
        Session = TraySession::StartEntered(Problem);
        if (!Session)
            return;
        static int argc = 1;
        static char name[] = "reader_tray_test";
        static char* argv[] = {name, nullptr};
        new TVclApplication(argc, argv);
        RegisterReaderResources();
    }

    static void TearDownTestSuite()
    {
        Session.reset();
    }

    void SetUp() override
    {
        ASSERT_NE(Session, nullptr) << Problem;
        ASSERT_TRUE(Dir.isValid());
        setenv("TONWICK_ROOT", Dir.path().toLocal8Bit().constData(), 1);
        setenv("TEMP", Dir.path().toLocal8Bit().constData(), 1);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, AgentSettings::KeyPath, &key, nullptr), ERROR_SUCCESS);
        const DWORD one = 1;
        RegSetValueExA(key, "noAgent", REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegCloseKey(key);
        Application = new TApplication(nullptr);

        // A watchdog for the loops: closes menus and ends the run.
        Guard.setSingleShot(true);
        QObject::connect(&Guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "watchdog: the test did not end";
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            Application->Terminate();
        });
        Guard.start(3 * Patience);
    }

    void TearDown() override
    {
        delete Application;
        Application = nullptr;
        ReaderForm = nullptr;
    }

    static std::unique_ptr<TraySession> Session;
    static std::string Problem;
    QTemporaryDir Dir;
    QTimer Guard;
};

std::unique_ptr<TraySession> ReaderTrayTest::Session;
std::string ReaderTrayTest::Problem;

TEST_F(ReaderTrayTest, IconShowsTipAndRightClickOpensTheMenu)
{
    Application->CreateForm(ReaderForm);
    ReaderForm->Start->SetEnabled(false);
    const std::string icon = Session->WaitForIcon("Tonwick", Patience, Pump);
    ASSERT_NE(icon, "") << "no icon with the tip \"Tonwick\"";

    // Reads the menu while it is open, then closes it.
    std::vector<std::string> items;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->objectName() != "PopupMenu1")
            return;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                items.push_back(action->text().toStdString());
        menu->close();
    });
    look.start(20);

    ASSERT_TRUE(Session->Click(icon, 3));
    ASSERT_TRUE(PumpUntil([&] { return !items.empty(); }));
    EXPECT_EQ(items, (std::vector<std::string>{"Info", "Hilfe", "Einstellungen", "Beenden"}));

    // The close query removes the icon.
    ReaderForm->Close();
    EXPECT_TRUE(Session->WaitForNoIcon("Tonwick", Patience, Pump));
}

} // namespace
