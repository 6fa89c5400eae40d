/*
 * Implements the application object. It runs the main form's event loop until Terminate, relays
 * each idle moment and each delivered message to every registered TApplicationEvents, and turns
 * escaping exceptions into OnException calls or a shown message. Terminate first asks the
 * terminate procedures. EndLoops then sets the terminated flag, ends the main loop and Qt's popup
 * and modal loops, and wakes the dispatcher so that a waiting loop sees the flag.
 */
#include "base/Trace.h"
#include "vcl/AppEvnts.h"
#include "vcl/Forms.h"
#include "vcl/VclApplication.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>

#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;
void (*InitProc)() = nullptr;

namespace {
// The registry is copied into guarded pointers, so a relay destroyed by an earlier handler during
// the same pass becomes null and is skipped.
std::vector<QPointer<TApplicationEvents>> EventRelays()
{
    std::vector<QPointer<TApplicationEvents>> relays;
    for (TApplicationEvents* e : TApplicationEvents::Instances())
        relays.emplace_back(e);
    return relays;
}

// Ends the loops that Qt runs for the windows open now: popup menus (QMenu::exec) first, as they
// may belong to a dialog, then modal dialogs (QDialog::exec, message boxes). Modal forms end by
// themselves once they see Terminated.
void EndOpenQtLoops()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Windows are collected first as guarded pointers, since closing a popup may destroy or hide
    // others in the list.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows)
        if (w && w->isVisible() && w->windowType() == Qt::Popup)
            w->close();
    for (const QPointer<QWidget>& w : windows)
        if (auto* dialog = qobject_cast<QDialog*>(w.data());
            dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
}
} // namespace

TApplication::TApplication(TComponent* AOwner) : QObject(nullptr), TComponent(AOwner)
{
    Title = QCoreApplication::applicationName().toStdString();
    // Our loops end by Terminate only; the last hidden window must not stop them.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setQuitOnLastWindowClosed(false);
    // A direct connection runs Idle inside aboutToBlock on the loop's own thread, just before the
    // dispatcher waits.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TApplication::Idle,
                Qt::DirectConnection);
}

TApplication::~TApplication()
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        disconnect(dispatcher, nullptr, this, nullptr);
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
}

void TApplication::AddInitProc(std::function<void()> proc) { initProcs_.push_back(std::move(proc)); }

void TApplication::Initialize()
{
    if (InitProc)
        InitProc();
    // Indexing instead of iterators lets an init procedure add more procedures, which then run in
    // the same pass.
    for (size_t i = 0; i < initProcs_.size(); ++i)
        initProcs_[i]();
}

void TApplication::AddTerminateProc(std::function<bool()> proc)
{
    terminateProcs_.push_back(std::move(proc));
}

void TApplication::RequireDisplay()
{
    if (!TVclApplication::WithoutDisplay())
        return;
    TW_WARN(vcl, "%s: no display to show the program's windows on (DISPLAY and WAYLAND_DISPLAY are not set)",
            qPrintable(QCoreApplication::applicationName()));
    std::exit(1);
}

void TApplication::ForgetForm(TForm* form)
{
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::Run()
{
    // Without a main form, or after termination, Run returns without showing anything.
    if (!mainForm_ || terminated_)
        return;
    if (ShowMainForm)
        mainForm_->Show();
    QEventLoop loop;
    mainLoop_ = &loop;
    // Leave clears mainLoop_ on every exit, including an exception, so EndLoops never quits a loop
    // that no longer exists.
    struct Leave {
        TApplication* app;
        ~Leave() { app->mainLoop_ = nullptr; }
    } leave{this};
    // exec is entered again until terminated_ is set, so only EndLoops ends Run.
    while (!terminated_)
        loop.exec();
}

void TApplication::ProcessMessages()
{
    // processEvents alone skips the events posted before the one whose handler calls it: the glib
    // dispatcher runs posted events only after a new post woke it. A pump handles them all.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate()
{
    // The first procedure that returns false cancels the termination, and the procedures after it
    // are not asked.
    for (size_t i = 0; i < terminateProcs_.size(); ++i)
        if (!terminateProcs_[i]())
            return;
    EndLoops();
}

void TApplication::EndLoops()
{
    terminated_ = true;
    if (mainLoop_)
        mainLoop_->quit();
    EndOpenQtLoops();
    // Waking the dispatcher makes a blocked wait return, so the loops run again and see
    // terminated_.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void TApplication::DeliverMessage(MSG& Msg)
{
    // WM_QUIT ends the loops directly and bypasses the terminate procedures.
    if (Msg.message == WM_QUIT) {
        EndLoops();
        return;
    }
    // A message for a window that no longer exists is dropped before any relay sees it.
    if (Msg.hwnd && !IsWindow(Msg.hwnd))
        return;
    bool handled = false;
    for (const QPointer<TApplicationEvents>& relay : EventRelays())
        if (relay)
            emit relay->OnMessage(Msg, handled);
    // A message that a relay marked handled, or that has no window, goes no further; otherwise the
    // form owning the window gets it with a result of 0.
    if (handled || !Msg.hwnd)
        return;
    if (TForm* form = FindControl(Msg.hwnd)) {
        TMessage message{Msg.message, Msg.wParam, Msg.lParam, 0};
        form->WndProc(message);
    }
}

void TApplication::Idle()
{
    // The flag stops re-entry when an OnIdle handler processes events and the dispatcher is about
    // to block again inside it.
    if (inIdle_)
        return;
    inIdle_ = true;
    bool done = true;
    for (const QPointer<TApplicationEvents>& relay : EventRelays()) {
        if (!relay)
            continue;
        try {
            emit relay->OnIdle(this, done);
        } catch (...) {
            HandleException(this);
        }
    }
    inIdle_ = false;
    if (!done) // raise it again before the loop waits
        QMetaObject::invokeMethod(
            this, [] {}, Qt::QueuedConnection);
}

void TApplication::HandleException(QObject* Sender)
{
    // HandleException must be called from a catch block; outside one there is no current exception
    // and it does nothing.
    std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    auto raise = [this, Sender](Exception* E) {
        bool relayed = false;
        for (const QPointer<TApplicationEvents>& relay : EventRelays()) {
            if (!relay || !relay->HasExceptionHandler())
                continue;
            relayed = true;
            try {
                emit relay->OnException(Sender, E);
            } catch (const std::exception& inner) {
                TW_WARN(vcl, "OnException: %s", inner.what());
            } catch (...) {
                TW_WARN(vcl, "OnException: unbekannte Ausnahme");
            }
        }
        if (!relayed)
            ShowException(*E);
    };
    try {
        std::rethrow_exception(current);
    } catch (Exception& e) {
        raise(&e);
    } catch (const std::exception& e) {
        // Standard exceptions are wrapped with their what() text, and any other exception gets a
        // generic text, so handlers always receive an Exception.
        Exception wrapped(e.what());
        raise(&wrapped);
    } catch (...) {
        Exception wrapped("Unbekannte Ausnahme");
        raise(&wrapped);
    }
}
