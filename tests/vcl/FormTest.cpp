// Forms from .ui files, handler binding, timers, closing, the application's form creation and run.
#include "TestForm.h"
#include "support/OnceShown.h"
#include "support/TestApplication.h"
#include "support/Watchdog.h"

#include "base/Environment.h"

#include <memory>

using FormTest = ApplicationTest;

TEST_F(FormTest, BuildsFromUiWithPropertiesAndHiddenComponents)
{
    auto form = std::make_unique<TTestForm>(nullptr);
    EXPECT_EQ(form->Caption(), "Prüfform");
    EXPECT_EQ(form->size(), QSize(240, 120));
    EXPECT_EQ(form->ui.Tick->Interval(), 20);
    EXPECT_FALSE(form->ui.Tick->Enabled());
    ASSERT_EQ(form->ui.PopupMenu1->Count(), 4);
    EXPECT_EQ(form->ui.PopupMenu1->Items(3)->Caption(), "Beenden");
    // The form has a window handle as soon as it is constructed, before it is shown.
    EXPECT_TRUE(IsWindow(form->Handle()));

    form->Show();
    EXPECT_TRUE(form->Visible());
    // The timer and the popup menu are widgets here too, but they stay hidden when the form is
    // shown.
    EXPECT_FALSE(form->ui.Tick->isVisible());
    EXPECT_FALSE(form->ui.PopupMenu1->isVisible());

    // The handle is kept before the form is destroyed, so the stale value can be tested
    // afterwards.
    const HWND handle = form->Handle();
    form.reset();
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(FormTest, MissingHandlerRaisesNamingIt)
{
    try {
        // Construction must throw, with a message that names the handler it could not bind, here
        // FormCreate.
        TBareForm form(nullptr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("FormCreate"), std::string::npos) << e.Message;
    }
}

TEST_F(FormTest, TimerFiresOnlyWhereEventsAreHandled)
{
    TTestForm form(nullptr);
    form.ui.Tick->SetEnabled(true);
    Sleep(100); // blocks, pumps nothing
    EXPECT_EQ(form.Ticks, 0);
    Application->ProcessMessages();
    // At an interval of 20, five intervals pass during the 100 ms sleep, yet exactly one tick
    // arrives. Overdue timer events do not pile up.
    EXPECT_EQ(form.Ticks, 1);
}

TEST_F(FormTest, ExceptionInHandlerGoesToOnExceptionWithoutBox)
{
    Watchdog dog; // a box would block ProcessMessages
    TTestForm form(nullptr);
    form.OnTick = [&] {
        // Disabling the timer first keeps it from firing and throwing again, which would add a
        // second entry to Exceptions.
        form.ui.Tick->SetEnabled(false);
        throw Exception("Zeitgeber kaputt");
    };
    form.ui.Tick->SetEnabled(true);
    Sleep(50);
    Application->ProcessMessages();
    EXPECT_EQ(form.Exceptions, std::vector<std::string>{"Zeitgeber kaputt"});
    // The exception reached only the form's list and opened no TMessageForm box.
    EXPECT_EQ(FindShown<QWidget>("TMessageForm"), nullptr);
}

TEST_F(FormTest, CloseAsksAndEndsTheApplicationOnlyForTheMainForm)
{
    // allow is what the form answers when asked to close, and mainForm says whether the closed
    // form is the first one created. A refused close leaves the form shown. An allowed close of
    // the main form terminates the application and leaves the form visible. A secondary form is
    // hidden and the application keeps running.
    struct Case {
        bool allow;
        bool mainForm;
        bool visibleAfter;
        bool terminated;
    } cases[] = {
        {false, true, true, false},
        {true, true, true, true},
        {false, false, true, false},
        {true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mainForm ? "main" : "secondary") + (c.allow ? " allows" : " refuses"));
        // Each case gets a fresh application. Its first created form becomes its main form, and it
        // starts out not terminated.
        delete Application;
        Application = new TApplication(nullptr);
        TTestForm* main = nullptr;
        TTestForm* second = nullptr;
        // CreateForm takes the pointer by reference and sets it to the new form.
        Application->CreateForm(main);
        Application->CreateForm(second);
        TTestForm* form = c.mainForm ? main : second;
        form->AllowClose = c.allow;
        form->Show();
        form->Close();
        EXPECT_EQ(form->Visible(), c.visibleAfter);
        EXPECT_EQ(Application->Terminated(), c.terminated);
    }
}

TEST_F(FormTest, TerminateProcedureKeepsTheApplicationRunning)
{
    TTestForm* main = nullptr;
    Application->CreateForm(main);
    bool allow = false;
    int asked = 0;
    // A terminate procedure answering false stops the termination that closing the main form would
    // cause. It is asked again on every attempt.
    Application->AddTerminateProc([&] {
        ++asked;
        return allow;
    });
    main->Close();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Application->Terminated());
    allow = true;
    main->Close();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(FormTest, CreateFormAndRunUntilTheMainFormCloses)
{
    Watchdog dog;
    // Static because the lambda assigned to InitProc captures nothing and can reach only objects
    // with static storage.
    static std::vector<int> inits;
    inits.clear();
    // The step installed during static initialization runs first.
    InitProc = [] { inits.push_back(0); };
    Application->AddInitProc([&] { inits.push_back(1); });
    Application->AddInitProc([&] { inits.push_back(2); });
    Application->Initialize();
    // InitProc is global, so it is cleared to keep the step out of later tests.
    InitProc = nullptr;
    EXPECT_EQ(inits, (std::vector<int>{0, 1, 2}));

    bool destroyed = false;
    TTestForm* main = nullptr;
    // With ShowMainForm false, Run leaves the main form hidden, as visibleWhileRunning checks.
    Application->ShowMainForm = false;
    Application->CreateForm(main);
    main->Destroyed = &destroyed;
    EXPECT_EQ(main->Creates, 1);
    // The application's main form is not yet set while the form's own creation code runs. It is
    // set only after construction.
    EXPECT_FALSE(main->MainFormSetDuringCreate);
    EXPECT_EQ(Application->MainForm(), main);

    bool visibleWhileRunning = true;
    // Runs once Run's loop is going. Closing the main form is what ends Run.
    QTimer::singleShot(0, [&] {
        visibleWhileRunning = main->Visible();
        main->Close();
    });
    Application->Run();
    EXPECT_FALSE(visibleWhileRunning);
    EXPECT_TRUE(Application->Terminated());
    // The application owns the forms it created, so the main form is destroyed only when the
    // application is deleted.
    EXPECT_FALSE(destroyed);
    delete Application;
    // Application is a global, so it is nulled after the delete to leave no dangling pointer
    // behind.
    Application = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST_F(FormTest, PostQuitMessageEndsRun)
{
    Watchdog dog;
    TTestForm* main = nullptr;
    Application->CreateForm(main);
    // A quit message posted from inside the loop ends Run just as closing the main form does.
    QTimer::singleShot(0, [] { PostQuitMessage(0); });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
}

namespace {
// A form whose description holds nothing but its size and border style.
class TBorderForm : public TForm {
public:
    explicit TBorderForm(const char* border) : TForm(nullptr)
    {
        // LoadForm takes any object with setupUi(QWidget*). Here a local struct sets only the
        // object name, a 200 x 100 size and the BorderStyle property.
        struct Ui {
            const char* border;
            void setupUi(QWidget* w)
            {
                w->setObjectName("TBorderForm");
                w->resize(200, 100);
                w->setProperty("BorderStyle", border);
            }
        } ui{border};
        LoadForm(ui);
    }
};
} // namespace

TEST_F(FormTest, OnlySizeableBordersLetTheWindowBeResized)
{
    struct Case {
        const char* border;
        bool resizable;
    } cases[] = {
        {"bsSizeable", true}, {"bsSizeToolWin", true}, {"bsDialog", false},
        {"bsSingle", false},  {"bsToolWindow", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        TBorderForm form(c.border);
        form.Show();
        // The form asks for 260 x 150 after being shown. A fixed border keeps 200 x 100, so any
        // change of size counts as resizable.
        form.resize(260, 150);
        EXPECT_EQ(form.size() != QSize(200, 100), c.resizable)
            << form.size().width() << "x" << form.size().height();
    }
}
