// Modal forms, the idle event and popup menus.
#include "TestForm.h"
#include "support/OnceShown.h"
#include "support/TestApplication.h"
#include "support/Watchdog.h"

#include <QMenu>

using ModalTest = ApplicationTest;

TEST_F(ModalTest, ShowModalEndsOnModalResultOrCloseBox)
{
    struct Case {
        const char* name;
        // Called while the form is shown to end its loop. Setting ModalResult returns that value.
        // QWidget::close, which the close box also uses, returns mrCancel.
        std::function<void(TTestForm&)> end;
        TModalResult expected;
    } cases[] = {
        {"ModalResult", [](TTestForm& f) { f.ModalResult = mrOk; }, mrOk},
        {"close box", [](TTestForm& f) { f.QWidget::close(); }, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watchdog dog;
        TTestForm form(nullptr);
        bool wasVisible = false;
        OnceShown shown([&]() -> QWidget* { return form.isVisible() ? &form : nullptr; },
                        [&](QWidget*) {
                            wasVisible = true;
                            c.end(form);
                        });
        EXPECT_EQ(form.ShowModal(), c.expected);
        EXPECT_TRUE(wasVisible);
        // ShowModal hides the form again before it returns.
        EXPECT_FALSE(form.Visible());
    }
}

TEST_F(ModalTest, RefusedCloseQueryKeepsTheModalFormOpen)
{
    Watchdog dog;
    TTestForm form(nullptr);
    form.AllowClose = false;
    int attempts = 0;
    OnceShown shown([&]() -> QWidget* { return form.isVisible() ? &form : nullptr; },
                    [&](QWidget*) {
                        form.ModalResult = mrOk; // refused: the loop goes on
                        // 20 ms later a second attempt, now allowed, ends the loop with mrYes.
                        // attempts being 1 shows the refused mrOk did not end it.
                        QTimer::singleShot(20, [&] {
                            ++attempts;
                            EXPECT_TRUE(form.Visible());
                            form.AllowClose = true;
                            form.ModalResult = mrYes;
                        });
                    });
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_EQ(attempts, 1);
}

TEST_F(ModalTest, ExceptionWhileClosingEndsTheLoopAndPropagates)
{
    Watchdog dog;
    TTestForm form(nullptr);
    // OnQuery runs while the form is being closed. ShowModal must still hide the form and pass the
    // exception on to its caller.
    form.OnQuery = [] { throw Exception("Abfrage kaputt"); };
    QTimer::singleShot(0, [&] { form.ModalResult = mrOk; });
    EXPECT_THROW(form.ShowModal(), Exception);
    EXPECT_FALSE(form.Visible());
}

TEST_F(ModalTest, IdleIsRaisedByWaitingLoopsNeverByProcessMessages)
{
    Watchdog dog;
    TTestForm form(nullptr);
    PostMessage(form.Handle(), WM_USER, 0, 0);
    // ProcessMessages handles what is queued and returns without waiting, so two calls, one with a
    // message pending, raise no idle event.
    Application->ProcessMessages();
    Application->ProcessMessages();
    EXPECT_EQ(form.Idles, 0);

    TTestForm dialog(nullptr);
    // Ends the modal loop after 30 ms, so it waits at least once and raises idle, seen on the
    // other form.
    QTimer::singleShot(30, [&] { dialog.ModalResult = mrOk; });
    dialog.ShowModal();
    EXPECT_GT(form.Idles, 0);
}

TEST_F(ModalTest, PopupShowsItemsInOrderAndRunsThePickedOne)
{
    Watchdog dog;
    TTestForm form(nullptr);
    QStringList shown;
    OnceShown act([] { return FindShown<QMenu>("PopupMenu1"); },
                  [&](QWidget* w) {
                      auto* menu = static_cast<QMenu*>(w);
                      for (QAction* a : menu->actions())
                          shown << a->text();
                      // Triggers the third item, "Einstellungen". Clicks records the item's
                      // component name, "Einstellungen1".
                      menu->actions().at(2)->trigger();
                  });
    // Popup returns only after an item has been picked, so shown and Clicks are filled in by the
    // time the checks run.
    form.ui.PopupMenu1->Popup(100, 100);
    EXPECT_EQ(shown, (QStringList{"Info", "Hilfe", "Einstellungen", "Beenden"}));
    EXPECT_EQ(form.Clicks, std::vector<std::string>{"Einstellungen1"});
}
