// A run driven by its timers and private messages, as WinMain creates and runs it.
#include "ReaderTest.h"
#include "configuration/AgentValues.h"

#include "support/OnceShown.h"

#include "Ueber.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>

#include <chrono>
#include <string>
#include <vector>

namespace {

class RunControlTest : public ReaderRunTest {
protected:
    // The forms as WinMain creates them.
    void CreateForms()
    {
        Application->CreateForm(ReaderForm);
        Application->CreateForm(Info);
    }

    // Notes each timer's firing once its handler has returned.
    void ObserveTimers()
    {
        QObject::connect(ReaderForm->Start, &TTimer::OnTimer, [this](QObject*) {
            fired_.push_back("Start");
            roadEnded_ = Clock::now();
            endTimerIntervalAfterStart_ =
                ReaderForm->EndTimer->Enabled() ? ReaderForm->EndTimer->Interval() : 0;
        });
        QObject::connect(ReaderForm->EndTimer, &TTimer::OnTimer,
                         [this](QObject*) { fired_.push_back("EndTimer"); });
        QObject::connect(ReaderForm, &TForm::OnClose, [this](QObject*, TCloseAction&) {
            fired_.push_back("Close");
            closed_ = Clock::now();
        });
    }

    using Clock = std::chrono::steady_clock;
    static long long Ms(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    }

    std::vector<std::string> fired_;
    int endTimerIntervalAfterStart_ = -1;
    Clock::time_point roadEnded_, closed_;
};

// The end timer's pause before the close blocks the GUI thread for 5 s.
constexpr long long EndPauseMs = 5000;
// How much later than planned a slow machine may end a run.
constexpr long long LateMs = 3000;

TEST_F(RunControlTest, RunEndsWithTheEndTimerAfterTheRoad)
{
    Arguments("-e");
    ReaderWatchdog watchdog;
    ModalAnswerer answerer;
    CreateForms();
    ObserveTimers();
    Application->Run();

    EXPECT_EQ(fired_, (std::vector<std::string>{"Start", "Close", "EndTimer"}));
    EXPECT_EQ(endTimerIntervalAfterStart_, 2000);
    // The end timer's 2 s after the road, then the pause. The end timer starts a moment before
    // the road's end is noted here.
    const long long ended = Ms(roadEnded_, closed_);
    EXPECT_GE(ended, 2000 + EndPauseMs - 50);
    EXPECT_LT(ended, 2000 + EndPauseMs + LateMs);
    EXPECT_FALSE(ReaderForm->EndTimer->Enabled());
    EXPECT_TRUE(ReaderForm->Closing);
    EXPECT_TRUE(answerer.Shown.empty());
}

TEST_F(RunControlTest, StopRequestBeforeStartReadsNothing)
{
    // Without the key the run would speak through the character: a reading that started would
    // show the installation error windows.
    Arguments("-d Test");
    ReaderWatchdog watchdog;
    ModalAnswerer answerer;
    CreateForms();
    ObserveTimers();
    const Clock::time_point stopped = Clock::now();
    PostMessage(ReaderForm->Handle(), WM_READER_STOP, 0, 0);
    Application->Run();

    // The stop's 100 ms end timer, then the pause.
    const long long ended = Ms(stopped, closed_);
    EXPECT_GE(ended, 100 + EndPauseMs);
    EXPECT_LT(ended, 100 + EndPauseMs + LateMs);
    EXPECT_EQ(ReaderForm->Source, rsStopRequested);
    EXPECT_EQ(ReaderForm->Buffer, "");
    EXPECT_EQ(ReaderForm->EndTimer->Interval(), 100);
    ASSERT_FALSE(fired_.empty());
    EXPECT_NE(fired_.front(), "Start") << "the stop request closes the run before Start fires";
    EXPECT_TRUE(answerer.Shown.empty()) << answerer.Shown.front().caption;
}

TEST_F(RunControlTest, AutomationRunStaysAfterTheEndTimer)
{
    Arguments("/Automation");
    ReaderWatchdog watchdog;
    CreateForms();
    ObserveTimers();
    ReaderForm->EndTimer->SetEnabled(true);
    ASSERT_TRUE(PumpUntil([this] { return fired_.size() == 2; }));
    Application->ProcessMessages();
    EXPECT_EQ(fired_, (std::vector<std::string>{"Start", "EndTimer"}));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_FALSE(ReaderForm->Closing);
}

TEST_F(RunControlTest, ShowInfoTwiceLeavesOneWindow)
{
    ReaderWatchdog watchdog;
    CreateForms();
    ReaderForm->Start->SetEnabled(false);
    PostMessage(ReaderForm->Handle(), WM_READER_SHOWINFO, 0, 0);
    PostMessage(ReaderForm->Handle(), WM_READER_SHOWINFO, 0, 0);
    // Posted messages come in order: once this one is handled, both requests have been.
    PostMessage(ReaderForm->Handle(), WM_READER_IDLE_START, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return ReaderForm->SpeechDone; }));
    Application->ProcessMessages();

    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<TInfo*>(w) && w->isVisible())
            ++shown;
    EXPECT_EQ(shown, 1) << "visible information windows";
    EXPECT_TRUE(Info->isVisible());
    EXPECT_EQ(Info->Caption(), "Info");
}

TEST_F(RunControlTest, IdleMessagesSetAndClearSpeechDone)
{
    ReaderWatchdog watchdog;
    CreateForms();
    ReaderForm->Start->SetEnabled(false);
    PostMessage(ReaderForm->Handle(), WM_READER_IDLE_START, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return ReaderForm->SpeechDone; }));
    PostMessage(ReaderForm->Handle(), WM_READER_IDLE_END, 0, 0);
    EXPECT_TRUE(PumpUntil([] { return !ReaderForm->SpeechDone; }));
}

TEST_F(RunControlTest, ExceptionInMenuHandlerIsLoggedNotShown)
{
    ReaderWatchdog watchdog;
    ModalAnswerer answerer;
    CreateForms();
    ReaderForm->Start->SetEnabled(false);
    bool thrown = false;
    QObject::connect(ReaderForm->Info1, &TMenuItem::OnClick, [&](QObject*) {
        thrown = true;
        throw Exception("Menüfehler im Test");
    });
    // The user right-clicks the icon and picks "Info" in the menu that opens.
    OnceShown pick([] { return FindShown<QMenu>("PopupMenu1"); },
                   [](QWidget* menu) {
                       for (QAction* action : static_cast<QMenu*>(menu)->actions())
                           if (action->objectName() == "Info1")
                               action->trigger();
                   });
    PostMessage(ReaderForm->Handle(), WM_READER_TRAYICON, 1111, WM_RBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return thrown; }));
    Application->ProcessMessages();

    EXPECT_NE(DebugLog().find("Menüfehler im Test\r\n"), std::string::npos) << DebugLog();
    EXPECT_TRUE(answerer.Shown.empty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible());
}

TEST_F(RunControlTest, IdleIsLogged)
{
    ReaderWatchdog watchdog;
    CreateForms();
    ReaderForm->Start->SetEnabled(false);
    QTimer::singleShot(200, [] { Application->Terminate(); });
    Application->Run();
    EXPECT_NE(DebugLog().find("IdleDone\r\n"), std::string::npos);
}

TEST_F(RunControlTest, WithoutNotificationAreaTheRunGoesOn)
{
    // The offscreen desktop has no notification area: the add fails, is tried once more a second
    // later, and the program runs on; "Beenden" still ends the run.
    Configure({{AgentValues::NoAgent.Name, 1}});
    ReaderWatchdog watchdog;
    const Clock::time_point begin = Clock::now();
    Application->CreateForm(ReaderForm);
    const long long created = Ms(begin, Clock::now());
    Application->CreateForm(Info);
    ASSERT_TRUE(ReaderForm->NoAgent);
    EXPECT_GE(created, 1000) << "no pause before the second try";
    EXPECT_LT(created, 1000 + LateMs);
    ReaderForm->Start->SetEnabled(false);
    ObserveTimers();
    QTimer::singleShot(0, [] { ReaderForm->Beenden->Click(); });
    Application->Run();
    EXPECT_EQ(fired_, (std::vector<std::string>{"Close", "EndTimer"}));
    EXPECT_EQ(ReaderForm->Source, rsStopRequested);
}

} // namespace
