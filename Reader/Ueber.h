#pragma once
// The about window: product name and the link to the web site.
#include "base/AnsiString.h"
#include "vcl/Forms.h"

class THTMLabel;
class TImage;

class TInfo : public TForm {
    Q_OBJECT
public:
    explicit TInfo(TComponent* Owner);

    THTMLabel* HTMLabel1 = nullptr;
    TImage* Image1 = nullptr;

public slots:
    void HTMLabel1AnchorClick(QObject* Sender, AnsiString Anchor);
};

extern TInfo* Info;
