#pragma once
// The wait window shown while a document is converted or a page loads; it has no code of its own.
#include "vcl/Forms.h"

class TAnimate;
class THTMLabel;
class TLayeredForm;

class TfrmWarten : public TForm {
    Q_OBJECT
public:
    explicit TfrmWarten(TComponent* Owner);

    TAnimate* Animate1 = nullptr;
    THTMLabel* HTMLabel1 = nullptr;
    TLayeredForm* LayeredForm1 = nullptr;
};

extern TfrmWarten* frmWarten;
