/*
 * Builds this error window from its description; any label link opens its download address.
 */
#include "Fehler_sapi_install.h"

#include "ui_Fehler_sapi_install.h"

#include "WebAddresses.h"

TFehlerMeldungSAPI* FehlerMeldungSAPI = nullptr;

TFehlerMeldungSAPI::TFehlerMeldungSAPI(TComponent* Owner)
    : TLinkForm(Owner, Ui::TFehlerMeldungSAPI(), {SapiDownload})
{
}
