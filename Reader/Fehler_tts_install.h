#pragma once
// The window shown when no speech engine is installed, with the download link.
#include "LinkForm.h"

class TFehlerMeldungTTS : public TLinkForm {
    Q_OBJECT
public:
    explicit TFehlerMeldungTTS(TComponent* Owner);
};

extern TFehlerMeldungTTS* FehlerMeldungTTS;
