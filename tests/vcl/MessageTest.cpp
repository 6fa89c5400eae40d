// Posted and sent messages: OnMessage first, Handled stops the dispatch, dead windows drop them.
#include "TestForm.h"
#include "support/OnceShown.h"
#include "support/TestApplication.h"
#include "support/Watchdog.h"

using MessageTest = ApplicationTest;

TEST_F(MessageTest, PostedMessagesReachOnMessageThenDispatchUnlessHandled)
{
    TTestForm form(nullptr);
    form.HandleInOnMessage = {WM_USER + 1};
    ASSERT_TRUE(PostMessage(form.Handle(), WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostMessage(form.Handle(), WM_USER + 2, 0, 0));
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 3, 0, 0)); // thread message: no window
    EXPECT_TRUE(form.Log.empty());
    Application->ProcessMessages();
    EXPECT_EQ(form.Log, (std::vector<std::string>{"OnMessage 1025", "OnMessage 1026", "Dispatch 1026",
                                                  "OnMessage 1027"}));
}

TEST_F(MessageTest, MessageToAWindowThatIsGoneIsDropped)
{
    TTestForm observer(nullptr);
    auto target = std::make_unique<TTestForm>(nullptr);
    const HWND handle = target->Handle();
    ASSERT_TRUE(PostMessage(handle, WM_USER + 5, 0, 0));
    target.reset();
    EXPECT_FALSE(PostMessage(handle, WM_USER + 6, 0, 0));
    Application->ProcessMessages();
    EXPECT_TRUE(observer.Log.empty());
}

TEST_F(MessageTest, SendMessageCallsTheWindowDirectly)
{
    TTestForm form(nullptr);
    EXPECT_EQ(SendMessage(form.Handle(), WM_USER + 7, 0, 0), 42);
    EXPECT_EQ(form.Log, std::vector<std::string>{"Dispatch 1031"});
    EXPECT_EQ(SendMessage(nullptr, WM_USER + 7, 0, 0), 0);
}

TEST_F(MessageTest, MessagesArriveInsideAModalLoop)
{
    Watchdog dog;
    TTestForm observer(nullptr);
    TTestForm dialog(nullptr);
    QTimer::singleShot(0, [&] { PostMessage(observer.Handle(), WM_USER + 9, 0, 0); });
    OnceShown shown([&]() -> QWidget* { return observer.Log.size() == 2 ? &dialog : nullptr; },
                    [&](QWidget*) { dialog.ModalResult = mrOk; });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(observer.Log, (std::vector<std::string>{"OnMessage 1033", "Dispatch 1033"}));
}

// A form whose handlers pump: the first message's handler posts two more and pumps, the second's
// pumps until the third has come.
class PumpingForm : public TTestForm {
public:
    PumpingForm() : TTestForm(nullptr) {}
    void Dispatch(TMessage& Message) override
    {
        TTestForm::Dispatch(Message);
        if (Message.Msg == WM_USER + 20) {
            PostMessage(Handle(), WM_USER + 21, 0, 0);
            PostMessage(Handle(), WM_USER + 22, 0, 0);
            Application->ProcessMessages();
        } else if (Message.Msg == WM_USER + 21) {
            for (int i = 0; i < 100 && !Seen(WM_USER + 22); ++i)
                Application->ProcessMessages();
            ThirdInsideSecond = Seen(WM_USER + 22);
        }
    }
    bool Seen(UINT msg) const
    {
        return std::find(Log.begin(), Log.end(), "Dispatch " + std::to_string(msg)) != Log.end();
    }
    bool ThirdInsideSecond = false;
};

// Messages wait in one queue, as on Windows: a pump nested in a handler handles every message
// posted before, also those behind the one whose handler runs it.
TEST_F(MessageTest, APumpInsideAHandlerHandlesTheMessagesQueuedBehindIt)
{
    Watchdog dog;
    PumpingForm form;
    ASSERT_TRUE(PostMessage(form.Handle(), WM_USER + 20, 0, 0));
    Application->ProcessMessages();
    EXPECT_TRUE(form.ThirdInsideSecond);
    EXPECT_EQ(form.Log, (std::vector<std::string>{"OnMessage 1044", "Dispatch 1044", "OnMessage 1045",
                                                  "Dispatch 1045", "OnMessage 1046", "Dispatch 1046"}));
}
