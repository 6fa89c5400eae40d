/*
 * Builds this error window from its description; any label link opens both download addresses in
 * turn.
 */
#include "Fehler_agent_install.h"

#include "ui_Fehler_agent_install.h"

#include "WebAddresses.h"

TFehlerMeldungAGENT* FehlerMeldungAGENT = nullptr;

TFehlerMeldungAGENT::TFehlerMeldungAGENT(TComponent* Owner)
    : TLinkForm(Owner, Ui::TFehlerMeldungAGENT(), {AgentDownload, AgentGermanDownload})
{
}
