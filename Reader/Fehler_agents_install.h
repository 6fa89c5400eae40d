#pragma once
// The window shown when no character is installed, with the download link.
#include "base/AnsiString.h"
#include "vcl/Forms.h"

class TButton;
class THTMLabel;
class TImage;

class TFehlerMeldungAGENTS : public TForm {
    Q_OBJECT
public:
    explicit TFehlerMeldungAGENTS(TComponent* Owner);

    THTMLabel* HTMLabel1 = nullptr;
    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr;

public slots:
    void HTMLabel1AnchorClick(QObject* Sender, AnsiString Anchor);
    void Button1Click(QObject* Sender);
};

extern TFehlerMeldungAGENTS* FehlerMeldungAGENTS;
