/*
 * Builds this error window from its description; any label link opens both character download
 * addresses in turn.
 */
#include "Fehler_agents_install.h"

#include "ui_Fehler_agents_install.h"

#include "WebAddresses.h"

TFehlerMeldungAGENTS* FehlerMeldungAGENTS = nullptr;

TFehlerMeldungAGENTS::TFehlerMeldungAGENTS(TComponent* Owner)
    : TLinkForm(Owner, Ui::TFehlerMeldungAGENTS(), {MerlinDownload, PeedyDownload})
{
}
