/*
 * Implements forms as top-level Qt widgets, each with a numeric handle, together with the close
 * and modal protocols. A process-wide table maps handles to living forms; the constructor fills it
 * and the destructor empties it, both under a mutex. Close and the close box run OnCloseQuery,
 * then OnClose, and act on the returned action. ShowModal runs the event loop itself and, once
 * ModalResult is set, lets CloseModal ask the same handlers before it returns.
 */
#include "vcl/Forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <map>
#include <mutex>

// Window handles: unique for the life of the process, valid while their form lives. Posting
// may happen from any thread, so the table is locked.
namespace {
std::mutex handleLock;
// A function-local static, created on first use, so it exists for any form built during static
// initialization.
std::map<HWND, TForm*>& Handles()
{
    static std::map<HWND, TForm*> handles;
    return handles;
}
// Handles step by 4 from this start and are never reused.
uintptr_t nextHandle = 0x10010;
} // namespace

TForm* FindControl(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(handleLock);
    auto it = Handles().find(hwnd);
    return it == Handles().end() ? nullptr : it->second;
}

// Null is never a handle, so it is rejected without locking.
BOOL IsWindow(HWND hwnd) { return hwnd && FindControl(hwnd) ? TRUE : FALSE; }

// The QWidget has no parent, which makes the form a top-level window; ownership comes through
// TComponent.
TForm::TForm(TComponent* AOwner) : QWidget(nullptr), TComponent(AOwner)
{
    std::lock_guard<std::mutex> lock(handleLock);
    handle_ = reinterpret_cast<HWND>(nextHandle);
    nextHandle += 4;
    Handles()[handle_] = this;
}

TForm::~TForm()
{
    {
        std::lock_guard<std::mutex> lock(handleLock);
        // Unregistered first, so FindControl returns null for this handle while the rest of the
        // destruction runs.
        Handles().erase(handle_);
    }
    if (Application)
        Application->ForgetForm(this);
    // Owned components first, while the widgets they may refer to still exist.
    DestroyComponents();
}

void TForm::FormLoaded()
{
    Name = objectName().toStdString();

    // Runs after setupUi, so the .ui's dynamic properties are set. An empty value or bsSizeable
    // keeps Qt's default window, and an unknown value throws. bsDialog, bsToolWindow and bsSingle
    // fix the size at the loaded one.
    const QString border = property("BorderStyle").toString();
    if (border == "bsDialog") {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(size());
    } else if (border == "bsToolWindow") {
        setWindowFlags(Qt::Tool);
        setFixedSize(size());
    } else if (border == "bsSizeToolWin") {
        setWindowFlags(Qt::Tool);
    } else if (border == "bsSingle") {
        setFixedSize(size());
    } else if (border == "bsNone") {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    } else if (!border.isEmpty() && border != "bsSizeable") {
        throw Exception("Ungültiger Wert für BorderStyle: " + border.toStdString());
    }

    // Position is only checked here; it takes effect on the first Show.
    const QString position = property("Position").toString();
    if (!position.isEmpty() && position != "poDesigned" && position != "poScreenCenter" &&
        position != "poDesktopCenter")
        throw Exception("Ungültiger Wert für Position: " + position.toStdString());

    BindHandlers(this, this);
}

void TForm::PlaceOnFirstShow()
{
    if (placed_)
        return;
    // Set before the screen is checked, so a form is placed at most once, even when no screen is
    // found.
    placed_ = true;
    const QString position = property("Position").toString();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || (position != "poScreenCenter" && position != "poDesktopCenter"))
        return;
    // poScreenCenter centres on the primary screen's work area, poDesktopCenter on the whole
    // virtual desktop; a 400x300 form on a 1920x1040 area gets its top left at (959,519) -
    // (199,149) = (760,370).
    const QRect area = position == "poScreenCenter" ? screen->availableGeometry() : screen->virtualGeometry();
    move(area.center() - rect().center());
}

void TForm::DoCreate()
{
    try {
        emit OnCreate(this);
    } catch (...) {
        // Without an application object, the exception goes on to the caller of DoCreate.
        if (!Application)
            throw;
        Application->HandleException(this);
    }
}

void TForm::Show()
{
    PlaceOnFirstShow();
    show();
    // raise brings a form that is already shown to the front.
    raise();
}

void TForm::Hide() { hide(); }

void TForm::SetVisible(bool visible) { visible ? Show() : Hide(); }

AnsiString TForm::Caption() const { return windowTitle().toStdString(); }

void TForm::SetCaption(const AnsiString& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TForm::Release()
{
    // The QPointer becomes null if the form is deleted before the queued call runs, and deleting
    // null does nothing.
    QPointer<TForm> self(this);
    QMetaObject::invokeMethod(
        qApp, [self] { delete self.data(); }, Qt::QueuedConnection);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    emit OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close()
{
    // Inside ShowModal, Close only sets the result; the modal loop then asks CloseQuery and
    // OnClose.
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    emit OnClose(this, action);
    if (action == caNone)
        return;
    // Closing the main form ends the application whatever action was chosen, unless it was caNone.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: showMinimized(); break;
    case caFree: Release(); break;
    case caNone: break;
    }
}

// Ignoring the event keeps Qt from hiding the window itself; Close then hides it, frees it or
// keeps it.
void TForm::closeEvent(QCloseEvent* event)
{
    // The close box: the window stays until Close has decided.
    event->ignore();
    Close();
}

void TForm::CloseModal()
{
    // Starts at caNone, so a refusal in OnCloseQuery or OnClose resets ModalResult to mrNone and
    // the loop goes on.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        emit OnClose(this, action);
    }
    // caFree queues deletion; the form is hidden by ShowModal's cleanup in every case.
    if (action == caNone)
        ModalResult = mrNone;
    else if (action == caFree)
        Release();
}

TModalResult TForm::ShowModal()
{
    ModalResult = mrNone;
    modal_ = true;
    setWindowModality(Qt::ApplicationModal);
    // Restores the non-modal state on every way out of ShowModal, including an exception thrown
    // from an event handler.
    struct Leave {
        TForm* form;
        ~Leave()
        {
            form->modal_ = false;
            form->hide();
            form->setWindowModality(Qt::NonModal);
        }
    } leave{this};
    Show();
    activateWindow();
    for (;;) {
        // Waits for at least one event, so the loop does not spin; a ModalResult set by a handler
        // is seen once that event is done.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Termination overrides any pending result and skips CloseModal's handlers.
        if (Application && Application->Terminated())
            ModalResult = mrCancel;
        else if (ModalResult != mrNone)
            CloseModal();
        if (ModalResult != mrNone)
            return ModalResult;
    }
}

void TForm::WndProc(TMessage& Message) { Dispatch(Message); }

// The base map handles no message and answers 0.
void TForm::Dispatch(TMessage& Message) { Message.Result = 0; }
