#pragma once
// The window shown when the character server is missing, with the download link.
#include "LinkForm.h"

class TFehlerMeldungAGENT : public TLinkForm {
    Q_OBJECT
public:
    explicit TFehlerMeldungAGENT(TComponent* Owner);
};

extern TFehlerMeldungAGENT* FehlerMeldungAGENT;
