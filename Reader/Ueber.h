#pragma once
// The about window: product name and the link to the web site.
#include "LinkForm.h"

class TInfo : public TLinkForm {
    Q_OBJECT
public:
    explicit TInfo(TComponent* Owner);
};

extern TInfo* Info;
