// The notification-area icon on a desktop that has one (TraySession): the icon appears with its
// tip, changes, goes, and mouse actions come back as the owner's callback message.
#include "shell/ShellApi.h"

#include "support/TestApplication.h"
#include "support/TraySession.h"

#include "vcl/Forms.h"
#include "vcl/Resources.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The callback message the icon owner asks for; it is placed above WM_USER so it cannot be
// mistaken for a system message.
constexpr UINT TrayMessage = WM_USER + 111;

class CallbackForm : public TForm {
public:
    CallbackForm() : TForm(nullptr) {}
    // Records each tray callback before passing it on, so the form's normal message handling still
    // runs.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == TrayMessage)
            Received.push_back(Message);
        TForm::Dispatch(Message);
    }
    std::vector<TMessage> Received;
};

class TrayTest : public ApplicationTest {
protected:
    // One tray session is shared by every test in the suite. If it cannot start, Problem keeps the
    // reason and each SetUp fails with it. The 16×16 red icon is registered once under "TRAYTEST"
    // for the LoadIcon call in the first test.
    static void SetUpTestSuite()
    {
        Session = TraySession::StartEntered(Problem);
        if (!Session)
            return;
        EnsureApplication();
        RegisterIconResource("TRAYTEST", [] {
            QPixmap red(16, 16);
            red.fill(Qt::red);
            return QIcon(red);
        });
    }

    static void TearDownTestSuite()
    {
        // The application first: it is connected to the session's display and bus.
        EndApplication();
        Session.reset();
    }

    void SetUp() override
    {
        // This is checked per test rather than in SetUpTestSuite, so each test reports the failure
        // to start the session instead of crashing on a null Session.
        ASSERT_NE(Session, nullptr) << Problem;
        ApplicationTest::SetUp();
        form_ = std::make_unique<CallbackForm>();
    }

    void TearDown() override
    {
        form_.reset();
        ApplicationTest::TearDown();
    }

    // Builds a record for icon 1111 owned by the test form, with TrayMessage as its callback.
    // strncpy copies at most one byte less than the tip field holds, so the last byte keeps the
    // zero from the initializer: at most 63 characters go into the 64-byte field.
    NOTIFYICONDATAA Data(const char* tip, HICON icon = nullptr) const
    {
        NOTIFYICONDATAA data{88, form_->Handle(), 1111, NIF_MESSAGE | NIF_ICON | NIF_TIP, TrayMessage, icon,
                             ""};
        std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
        return data;
    }

    static std::unique_ptr<TraySession> Session;
    static std::string Problem;
    std::unique_ptr<CallbackForm> form_;
};

std::unique_ptr<TraySession> TrayTest::Session;
std::string TrayTest::Problem;

TEST_F(TrayTest, IconIsAddedChangedAndRemovedByWindowAndId)
{
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    NOTIFYICONDATAA data = Data("");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
    // A second add with the same window and id must be refused.
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));

    data = Data("Tonwick", LoadIcon(HInstance, "TRAYTEST"));
    ASSERT_NE(data.hIcon, nullptr);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data));
    // A non-empty result means the session saw an icon with that tip before the time ran out.
    EXPECT_NE(Session->WaitForIcon("Tonwick", Patience, PumpEvents), "");

    // A tip that fills the whole field without a terminator is taken as 64 characters.
    std::memset(data.szTip, 'A', sizeof data.szTip);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data));
    EXPECT_NE(Session->WaitForIcon(std::string(64, 'A'), Patience, PumpEvents), "");

    // An icon is found by its window and id together. A wrong id, or the right id without a
    // window, must match nothing.
    NOTIFYICONDATAA other = Data("Other");
    other.uID = 2222;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &other));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &other));
    other.uID = 1111;
    other.hWnd = nullptr;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &other));

    // After the delete the icon must vanish, and any later delete or modify of it must fail.
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
    EXPECT_TRUE(Session->WaitForNoIcon(std::string(64, 'A'), Patience, PumpEvents));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &data));
}

TEST_F(TrayTest, MouseActionsPostTheCallbackMessage)
{
    NOTIFYICONDATAA data = Data("");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
    data = Data("Tonwick");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data));
    const std::string icon = Session->WaitForIcon("Tonwick", Patience, PumpEvents);
    ASSERT_NE(icon, "");

    struct Case {
        int button;
        std::vector<LPARAM> messages;
    };
    // These are X button numbers: 3 is the right button and 1 the left. Each click must come back
    // as its down and up messages in lParam.
    const Case cases[] = {
        {3, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
        {1, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared first so that only this click's messages are compared.
        form_->Received.clear();
        ASSERT_TRUE(Session->Click(icon, c.button));
        // This pumps only until enough messages have arrived. Any extra ones still show up as a
        // mismatch in the comparison below.
        ASSERT_TRUE(PumpUntil([&] { return form_->Received.size() >= c.messages.size(); }));
        std::vector<LPARAM> messages;
        for (const TMessage& m : form_->Received) {
            EXPECT_EQ(m.WParam, 1111u);
            messages.push_back(m.LParam);
        }
        EXPECT_EQ(messages, c.messages);
    }
    EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
}

} // namespace
