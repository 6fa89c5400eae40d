#pragma once
// The window shown when no character is installed, with the download link.
#include "LinkForm.h"

class TFehlerMeldungAGENTS : public TLinkForm {
    Q_OBJECT
public:
    explicit TFehlerMeldungAGENTS(TComponent* Owner);
};

extern TFehlerMeldungAGENTS* FehlerMeldungAGENTS;
