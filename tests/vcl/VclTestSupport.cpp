/*
 * Gives each test a fresh Application over one Qt application that lives for the whole process.
 * Watchdog fails the test and ends open loops after 10 s. WhenShown polls every 10 ms until a
 * window appears.
 */
#include "VclTestSupport.h"

#include "vcl/VclApplication.h"

#include <QDialog>
#include <QMenu>

void VclTest::SetUp()
{
    static int argc = 1;
    static char name[] = "tw_vcl_test";
    static char* argv[] = {name, nullptr};
    // A function-local static, so the Qt application is made on the first SetUp only and is never
    // deleted.
    static TVclApplication* app = new TVclApplication(argc, argv);
    (void)app;
    Application = new TApplication(nullptr);
}

void VclTest::TearDown()
{
    delete Application;
    Application = nullptr;
    // Runs deferred deletions and timers left by this test now, so they cannot fire during the
    // next one.
    QCoreApplication::processEvents(); // leftover releases and timers of this test
}

Watchdog::Watchdog()
{
    FTimer.setSingleShot(true);
    // Each kind of loop is ended its own way: dialogs are rejected, menus closed, and forms given
    // mrCancel. Terminate then ends the application's own loop.
    QObject::connect(&FTimer, &QTimer::timeout, [] {
        ADD_FAILURE() << "watchdog: the loop did not end";
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else if (auto* menu = qobject_cast<QMenu*>(w))
                menu->close();
            else if (auto* form = dynamic_cast<TForm*>(w))
                form->ModalResult = mrCancel;
        }
        if (Application)
            Application->Terminate();
    });
    FTimer.start(10000);
}

Watchdog::~Watchdog() = default;

void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer;
    // The timer stops before act runs, so act runs only once even if it spins an event loop. It is
    // freed with deleteLater because this code runs inside its own timeout.
    QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
        if (QWidget* w = find()) {
            poll->stop();
            poll->deleteLater();
            act(w);
        }
    });
    poll->start(10);
}
