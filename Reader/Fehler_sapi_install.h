#pragma once
// The window shown when the speech run time is missing, with the download link.
#include "LinkForm.h"

class TFehlerMeldungSAPI : public TLinkForm {
    Q_OBJECT
public:
    explicit TFehlerMeldungSAPI(TComponent* Owner);
};

extern TFehlerMeldungSAPI* FehlerMeldungSAPI;
