/*
 * Builds this error window from its description; any label link opens its download address.
 */
#include "Fehler_tts_install.h"

#include "ui_Fehler_tts_install.h"

#include "WebAddresses.h"

TFehlerMeldungTTS* FehlerMeldungTTS = nullptr;

TFehlerMeldungTTS::TFehlerMeldungTTS(TComponent* Owner)
    : TLinkForm(Owner, Ui::TFehlerMeldungTTS(), {TtsDownload})
{
}
