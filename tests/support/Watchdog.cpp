/*
 * Guards a test twice: a single-shot Qt timer fails the test and ends every running loop, and a
 * thread exits the whole process after twice the time unless the destructor signals first. The
 * timer is armed only when a Qt application object exists; the thread always runs.
 */
#include "support/Watchdog.h"

#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// A widget that is a QDialog takes the first branch whatever else it is; only other widgets are
// tried as menus, then as TForm.
void EndEveryLoop()
{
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
}

} // namespace

Watchdog::Watchdog(int milliseconds, std::function<void()> alsoEnd)
{
    if (QCoreApplication::instance()) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [alsoEnd] {
            ADD_FAILURE() << "watchdog: the test did not end";
            if (alsoEnd)
                alsoEnd();
            EndEveryLoop();
        });
        timer_.start(milliseconds);
    }
    thread_ = std::thread([this, milliseconds] {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns false only when twice the time passes without stopped_, e.g. 120 s for the
        // default 60000; spurious wakeups are rechecked.
        if (!done_.wait_for(lock, std::chrono::milliseconds(2 * milliseconds), [this] { return stopped_; })) {
            std::fprintf(stderr, "watchdog: the test hangs\n");
            // _Exit skips destructors and atexit handlers, which a hung main thread could block.
            std::_Exit(3);
        }
    });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so the thread cannot check the predicate and then miss the notify.
        stopped_ = true;
    }
    done_.notify_all();
    thread_.join();
}
