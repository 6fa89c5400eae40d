#pragma once
// Shared vocabulary of forms and controls, and the base of the components that show nothing.
#include "base/AnsiString.h"
#include "vcl/Classes.h"

#include <QObject>
#include <QWidget>

enum TCloseAction { caNone, caHide, caFree, caMinimize };

typedef int TModalResult;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

// A component of a form that has no picture of its own (timer, menu, event relay, ...). In a .ui
// file it is a custom widget like any other; it hides itself and takes no room in a layout.
class TNonVisualComponent : public QWidget {
    Q_OBJECT
public:
    explicit TNonVisualComponent(QWidget* parent = nullptr);

    // The component's name: its objectName, as the .ui file gives it.
    AnsiString Name() const;
};

// Connects the event `eventName` of `component` (its signal of that name) to the method
// `handlerName` of `target` with the same parameter list, as a direct connection. Raises an
// Exception naming the handler when the target has no such method, and one naming the event when
// the component has no such signal.
void BindHandler(QObject* component, const char* eventName, QObject* target, const AnsiString& handlerName);

// Binds every dynamic property named On... of `root` and of all objects below it to the method of
// `target` that the property's value names (see BindHandler).
void BindHandlers(QObject* root, QObject* target);
