/*
 * Creates the about window from its designed layout, linked to the home page.
 */
#include "Ueber.h"

#include "ui_Ueber.h"

#include "WebAddresses.h"

TInfo* Info = nullptr;

TInfo::TInfo(TComponent* Owner) : TLinkForm(Owner, Ui::TInfo(), {ProductHomePage}) {}
