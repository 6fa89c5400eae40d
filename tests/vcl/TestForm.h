/*
 * A form loaded from TestForm.ui whose slots record what they receive, so a test can check which
 * handlers ran and in what order. The public fields set by a test (AllowClose, HandleInOnMessage,
 * OnTick, OnQuery, Destroyed) steer the answers the slots and the destructor give. Dispatch and
 * the OnMessage slot both append to Log, so their order shows. TBareForm loads the same .ui with
 * no slots.
 */
#pragma once
// A form built from TestForm.ui that records what its handlers see.
#include "vcl/AppEvnts.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include "ui_TestForm.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class TTestForm : public TForm {
    Q_OBJECT
public:
    explicit TTestForm(TComponent* Owner) : TForm(Owner) { LoadForm(ui); }
    // A test that points Destroyed at a bool of its own learns the form is gone; that bool has to
    // outlive the form.
    ~TTestForm() override
    {
        if (Destroyed)
            *Destroyed = true;
    }

    // Records each message that reaches Dispatch and sets 42 as its result, so a test can tell the
    // result came from here.
    void Dispatch(TMessage& Message) override
    {
        Log.push_back("Dispatch " + std::to_string(Message.Msg));
        Message.Result = 42;
    }

    Ui::TTestForm ui;
    std::vector<std::string> Log;     // OnMessage and Dispatch, in order
    std::set<UINT> HandleInOnMessage; // OnMessage marks these handled
    std::vector<std::string> Exceptions;
    std::vector<std::string> Clicks;
    std::function<void()> OnTick;
    std::function<void()> OnQuery;
    bool AllowClose = true;
    bool MainFormSetDuringCreate = false;
    int Creates = 0;
    int Ticks = 0;
    int Idles = 0;
    bool* Destroyed = nullptr;

public slots:
    void FormCreate(QObject*)
    {
        ++Creates;
        // True when Application already names a main form while this form's create handler runs.
        MainFormSetDuringCreate = Application->MainForm() != nullptr;
    }
    void FormCloseQuery(QObject*, bool& CanClose)
    {
        if (OnQuery)
            OnQuery();
        // OnQuery runs before the answer is taken, so it can change AllowClose for this same
        // query.
        CanClose = AllowClose;
    }
    void FormClose(QObject*, TCloseAction&) {}
    void TickTimer(QObject*)
    {
        ++Ticks;
        if (OnTick)
            OnTick();
    }
    void ApplicationEvents1Exception(QObject*, Exception* E) { Exceptions.push_back(E->Message); }
    void ApplicationEvents1Idle(QObject*, bool&) { ++Idles; }
    void ApplicationEvents1Message(MSG& Msg, bool& Handled)
    {
        Log.push_back("OnMessage " + std::to_string(Msg.message));
        // Only messages listed in HandleInOnMessage are marked handled; every other message is
        // logged and passed on.
        Handled = HandleInOnMessage.count(Msg.message) > 0;
    }
    void MenuClick(QObject* Sender) { Clicks.push_back(Sender->objectName().toStdString()); }
};

// The same .ui without any handler.
class TBareForm : public TForm {
public:
    explicit TBareForm(TComponent* Owner) : TForm(Owner) { LoadForm(ui); }
    Ui::TTestForm ui;
};
