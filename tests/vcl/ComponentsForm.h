#pragma once
// A form with one of each visual component, built from ComponentsForm.ui; it records its events.
#include "vcl/Forms.h"

#include "ui_ComponentsForm.h"

#include <string>
#include <vector>

class TComponentsForm : public TForm {
    Q_OBJECT
public:
    explicit TComponentsForm(TComponent* Owner) : TForm(Owner) { LoadForm(ui); }

    Ui::TComponentsForm ui;
    std::vector<std::string> Anchors;
    int Clicks = 0;

public slots:
    void HTMLabel1AnchorClick(QObject* Sender, AnsiString Anchor)
    {
        if (Sender == ui.HTMLabel1)
            Anchors.push_back(Anchor);
    }
    void Button1Click(QObject*) { ++Clicks; }
};
