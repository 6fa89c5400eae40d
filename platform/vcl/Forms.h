#pragma once
// Forms and the application object.
//
// A form is a Qt Designer .ui file plus a class derived from TForm whose constructor calls
// LoadForm(ui). Handlers are the form's slots, bound by name: every object of the .ui (the form
// included) carries dynamic properties named like its events with the handler's name as value,
//   <property name="OnTimer" stdset="0"><string>StartTimer</string></property>
// and LoadForm connects the object's signal OnTimer(QObject*) to the form's slot
// StartTimer(QObject*), spelled with the same parameter types. See platform/vcl/README.md.
#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Messages.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <vector>

class QCloseEvent;
class TApplication;

class TForm : public QWidget, public TComponent {
    Q_OBJECT
public:
    // A form is always a top-level window; AOwner (the application, another component or none)
    // deletes it.
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    void Show();
    void Hide();
    // Asks OnCloseQuery, then OnClose with caHide (caFree, caNone and caMinimize as the handler
    // says). Closing the main form terminates the application; a modal form ends its loop.
    void Close();
    // Shows the form modally and runs a message loop until ModalResult is non-zero (the close
    // box gives mrCancel); hides the form and returns the result. The end of the application
    // ends it with mrCancel; once the application has ended, the form ends so at its loop's
    // first pass, as soon as it is shown.
    TModalResult ShowModal();
    // Deletes the form once the current event is done.
    void Release();

    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible);
    HWND Handle() const { return handle_; }
    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);

    // Set non-zero while the form is modal, it ends ShowModal with this result.
    TModalResult ModalResult = mrNone;

    // A message for this form's window: WndProc hands it to Dispatch, the form's message map.
    // A form overrides Dispatch for the messages it handles and calls TForm::Dispatch for the rest.
    virtual void WndProc(TMessage& Message);
    virtual void Dispatch(TMessage& Message);

    // Raises OnCreate; TApplication::CreateForm calls it once the constructor has returned. An
    // exception of the handler goes to Application->HandleException.
    void DoCreate();

signals:
    void OnCreate(QObject* Sender);
    void OnCloseQuery(QObject* Sender, bool& CanClose);
    void OnClose(QObject* Sender, TCloseAction& Action);

protected:
    // Builds the form from its .ui class, applies the form properties (BorderStyle, Position,
    // geometry as client size, windowTitle as Caption) and binds every On... property.
    template <class Ui>
    void LoadForm(Ui& ui)
    {
        ui.setupUi(this);
        FormLoaded();
    }

    void closeEvent(QCloseEvent* event) override;

private:
    void FormLoaded();
    void PlaceOnFirstShow();
    bool CloseQuery();
    void CloseModal();

    HWND handle_ = nullptr;
    bool modal_ = false;
    bool placed_ = false;
};

// The window of a handle, or null when it is none (any more).
TForm* FindControl(HWND hwnd);

class TApplication : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit TApplication(TComponent* AOwner = nullptr);
    ~TApplication() override;

    // Runs InitProc when set, then the procedures registered with AddInitProc, in the order of
    // registration.
    void Initialize();
    void AddInitProc(std::function<void()> proc);

    // Constructs T with the application as owner, stores it in Reference, raises its OnCreate;
    // the first form created this way becomes the main form. Without a display
    // (TVclApplication::WithoutDisplay) no form is made: the program ends with exit code 1,
    // saying so on stderr.
    template <class T>
    void CreateForm(T*& Reference)
    {
        RequireDisplay();
        T* form = new T(this);
        Reference = form;
        form->DoCreate();
        if (!mainForm_)
            mainForm_ = form;
    }

    // Shows the main form (when ShowMainForm) and runs the message loop until the application is
    // terminated (Terminate, PostQuitMessage, the main form's close).
    void Run();
    // Handles the events that are pending now (posted messages, timers due), then returns.
    void ProcessMessages();
    // Asks the terminate procedures; when none refuses, ends the message loops: the main loop and
    // every loop open in it (popup menus, message boxes, modal forms and dialogs). A picked item
    // of a menu ended so does not run; a menu or box opened later returns at once, a modal form
    // at its loop's first pass.
    void Terminate();
    bool Terminated() const { return terminated_; }
    TForm* MainForm() const { return mainForm_; }

    // Called inside a catch block: hands the exception being handled to every bound OnException
    // of the TApplicationEvents; without one, shows it with ShowException.
    void HandleException(QObject* Sender);
    // A message box with the exception's message, caption Title.
    void ShowException(const Exception& E);
    // A modal message box: Flags are MB_* buttons and icon, the result one of the ID* answers.
    int MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags = MB_OK);

    // Asked when the application is to terminate; a procedure returning false keeps it running.
    void AddTerminateProc(std::function<bool()> proc);

    AnsiString Title;
    bool ShowMainForm = true;

    // For the class library's loops: deliver a message taken from the queue (OnMessage, then the
    // window), and raise the idle event.
    void DeliverMessage(MSG& Msg);
    void Idle();

private:
    void RequireDisplay();
    void ForgetForm(TForm* form);
    void EndLoops();
    friend class TForm;

    std::vector<std::function<void()>> initProcs_;
    std::vector<std::function<bool()>> terminateProcs_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool inIdle_ = false;
    class QEventLoop* mainLoop_ = nullptr;
};

extern TApplication* Application;

// The initialization step that units install during the program's static initialization, before
// the Application exists. A unit that installs its own keeps the one it found and calls it first.
extern void (*InitProc)();
