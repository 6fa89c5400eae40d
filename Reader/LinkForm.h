#pragma once
// The small windows whose label links open fixed addresses on our web server: the information
// window and the error windows. Any anchor opens the window's addresses, one after the other;
// "Ok" ends an error window with mrCancel.
#include "base/AnsiString.h"
#include "vcl/Forms.h"

#include <utility>
#include <vector>

class TButton;
class THTMLabel;
class TImage;

class TLinkForm : public TForm {
    Q_OBJECT
public:
    THTMLabel* HTMLabel1 = nullptr;
    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr; // null in the information window

public slots:
    void HTMLabel1AnchorClick(QObject* Sender, AnsiString Anchor);
    void Button1Click(QObject* Sender);

protected:
    template <class Ui>
    TLinkForm(TComponent* Owner, Ui&& ui, std::vector<const char*> addresses)
        : TForm(Owner), addresses_(std::move(addresses))
    {
        LoadForm(ui);
        HTMLabel1 = ui.HTMLabel1;
        Image1 = ui.Image1;
        if constexpr (requires { ui.Button1; })
            Button1 = ui.Button1;
    }

private:
    std::vector<const char*> addresses_;
};
