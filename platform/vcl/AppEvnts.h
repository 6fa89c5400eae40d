#pragma once
// The application's events, relayed to a form's handlers.
#include "vcl/Controls.h"
#include "vcl/Messages.h"

#include <vector>

// Every TApplicationEvents that exists receives the application's events, in creation order.
class TApplicationEvents : public TNonVisualComponent {
    Q_OBJECT
public:
    explicit TApplicationEvents(QWidget* parent = nullptr);
    ~TApplicationEvents() override;

    static std::vector<TApplicationEvents*> Instances();
    bool HasExceptionHandler() const;

signals:
    // An exception escaped an event handler.
    void OnException(QObject* Sender, Exception* E);
    // A message loop is about to wait; Done starts true (false: raise it again before waiting).
    void OnIdle(QObject* Sender, bool& Done);
    // A loop took a posted message from the queue; Handled keeps it from its window.
    void OnMessage(MSG& Msg, bool& Handled);
};
