// The end of the application ends every loop that is open in it: popup menus, message boxes,
// modal forms, and Qt's own menus and dialogs. A picked item of a menu ended that way does not
// run, and the class library's loops opened after the end do not wait.
#include "TestForm.h"
#include "support/OnceShown.h"
#include "support/TestApplication.h"
#include "support/Watchdog.h"

#include "vcl/Dialogs.h"

#include <QDialog>
#include <QMenu>
#include <QMessageBox>

namespace {

struct LoopCase {
    const char* name;
    std::function<void(TTestForm& main)> run; // opens the loop, returns when it has ended
    std::function<QWidget*()> window;         // the loop's window while it is open
};

QWidget* ShownModalForm()
{
    // The main form stays hidden: the only visible test form is the modal one.
    return FindShown<TTestForm>("TTestForm");
}

const LoopCase LibraryLoops[] = {
    {"Popup", [](TTestForm& main) { main.ui.PopupMenu1->Popup(20, 20); },
     [] { return FindShown<QMenu>("PopupMenu1"); }},
    {"MessageDlg", [](TTestForm&) { MessageDlg("x", mtError, TMsgDlgButtons() << mbOK, 0); },
     [] { return FindShown<QMessageBox>("TMessageForm"); }},
    {"ShowMessage", [](TTestForm&) { ShowMessage("x"); },
     [] { return FindShown<QMessageBox>("TMessageForm"); }},
    // Yes and No only: a box that its close box cannot end.
    {"MessageBox", [](TTestForm&) { Application->MessageBox("x", "Frage", MB_YESNO); },
     [] { return FindShown<QMessageBox>("TMessageForm"); }},
    {"ShowModal",
     [](TTestForm&) {
         TTestForm dialog(nullptr);
         dialog.ShowModal();
     },
     ShownModalForm},
};

const LoopCase QtLoops[] = {
    {"QMenu::exec",
     [](TTestForm&) {
         QMenu menu;
         menu.setObjectName("QtMenu");
         menu.addAction("Kopieren");
         menu.exec(QPoint(20, 20));
     },
     [] { return FindShown<QMenu>("QtMenu"); }},
    {"QDialog::exec",
     [](TTestForm&) {
         QDialog dialog;
         dialog.setObjectName("QtDialog");
         dialog.exec();
     },
     [] { return FindShown<QDialog>("QtDialog"); }},
};

struct EndCase {
    const char* name;
    std::function<void(TTestForm& main)> end;
};

const EndCase Ends[] = {
    {"Terminate", [](TTestForm&) { Application->Terminate(); }},
    {"main form's Close", [](TTestForm& main) { main.Close(); }},
    {"PostQuitMessage", [](TTestForm&) { PostQuitMessage(0); }},
};

class TerminateTest : public ApplicationTest {
protected:
    // A fresh application with a hidden main form whose timer keeps firing.
    TTestForm& NewApplication()
    {
        delete Application;
        Application = new TApplication(nullptr);
        TTestForm* main = nullptr;
        Application->CreateForm(main);
        main->ui.Tick->SetEnabled(true);
        return *main;
    }
};

TEST_F(TerminateTest, OpenLoopsEndWithTheApplication)
{
    std::vector<LoopCase> loops(std::begin(LibraryLoops), std::end(LibraryLoops));
    loops.insert(loops.end(), std::begin(QtLoops), std::end(QtLoops));
    for (const LoopCase& loop : loops) {
        for (const EndCase& end : Ends) {
            SCOPED_TRACE(std::string(loop.name) + " ended by " + end.name);
            Watchdog dog;
            TTestForm& main = NewApplication();
            bool opened = false;
            // As a timer of the main form would: the end comes from inside the loop.
            OnceShown act(loop.window, [&](QWidget*) {
                opened = true;
                end.end(main);
            });
            loop.run(main);
            EXPECT_TRUE(opened);
            EXPECT_TRUE(Application->Terminated());
            EXPECT_EQ(loop.window(), nullptr);
            EXPECT_EQ(main.Clicks, std::vector<std::string>{});
        }
    }
}

TEST_F(TerminateTest, ItemPickedAsTheApplicationEndsDoesNotRun)
{
    Watchdog dog;
    TTestForm& main = NewApplication();
    OnceShown act([] { return FindShown<QMenu>("PopupMenu1"); },
                  [&](QWidget* w) {
                      static_cast<QMenu*>(w)->actions().at(0)->trigger();
                      main.Close();
                  });
    main.ui.PopupMenu1->Popup(20, 20);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(main.Clicks, std::vector<std::string>{});
}

TEST_F(TerminateTest, LibraryLoopsOpenedAfterTheEndDoNotWait)
{
    for (const LoopCase& loop : LibraryLoops) {
        SCOPED_TRACE(loop.name);
        Watchdog dog;
        TTestForm& main = NewApplication();
        Application->Terminate();
        loop.run(main); // a loop that waits is ended by the watchdog, failing the test
        EXPECT_EQ(loop.window(), nullptr);
        EXPECT_EQ(main.Clicks, std::vector<std::string>{});
    }
}

} // namespace
