/*
 * Emulates window messages on Qt. Posting wraps a MSG in a custom event queued to a single lazily
 * created receiver. That receiver hands the MSG to the Application or, without one, straight to
 * the window's WndProc. Sending calls WndProc at once and returns its Result.
 */
#include "vcl/Forms.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QThread>

#include <chrono>

namespace {
const QEvent::Type PostedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TPostedMessage : public QEvent {
public:
    explicit TPostedMessage(const MSG& msg) : QEvent(PostedMessageType), Msg(msg) {}
    MSG Msg;
};

// Receives the posted messages in the GUI thread, in posting order.
class TMessageQueue : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != PostedMessageType)
            return QObject::event(e);
        MSG msg = static_cast<TPostedMessage*>(e)->Msg;
        if (Application) {
            Application->DeliverMessage(msg);
        } else if (TForm* form = FindControl(msg.hwnd)) {
            TMessage message{msg.message, msg.wParam, msg.lParam, 0};
            form->WndProc(message);
        }
        // The event counts as handled even when no window matched, so such a message is dropped.
        return true;
    }
};

TMessageQueue* Queue()
{
    // Made on first use and moved to the application's thread, so messages posted from any thread
    // are handled there; made before any QCoreApplication exists, it stays in its creating thread.
    static TMessageQueue* queue = [] {
        auto* q = new TMessageQueue;
        if (QCoreApplication* app = QCoreApplication::instance())
            q->moveToThread(app->thread());
        return q;
    }();
    return queue;
}

DWORD TickCount()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the tick count wraps after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG m{hwnd, msg, wParam, lParam, TickCount(), {0, 0}};
    QCoreApplication* app = QCoreApplication::instance();
    // The cursor position is read only on the GUI thread; from other threads pt stays (0, 0).
    if (app && QThread::currentThread() == app->thread()) {
        const QPoint pos = QCursor::pos();
        m.pt = POINT{pos.x(), pos.y()};
    }
    QCoreApplication::postEvent(Queue(), new TPostedMessage(m));
}
} // namespace

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    Post(hwnd, msg, wParam, lParam);
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TForm* form = FindControl(hwnd);
    if (!form)
        return 0;
    TMessage message{msg, wParam, lParam, 0};
    form->WndProc(message);
    return message.Result;
}

void PostQuitMessage(int) { Post(nullptr, WM_QUIT, 0, 0); }
