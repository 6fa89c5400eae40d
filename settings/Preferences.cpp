// The check boxes and the language list: each change is stored at once.
#include "SettingsForm.h"

#include "configuration/AgentSettings.h"

void TForm1::noAgentClick(QObject*)
{
    try {
        AgentSettings::WriteNoAgent(!noAgent->Checked());
    } catch (const Exception&) {
        // the box keeps its state, the stored value stays
    }
    Lang->setEnabled(noAgent->Checked());
}

void TForm1::useStandardModeClick(QObject*)
{
    try {
        AgentSettings::WriteUseStandardMode(useStandardMode->Checked());
    } catch (const Exception&) {
        // the box keeps its state, the stored value stays
    }
}

void TForm1::Language(QObject*)
{
    try {
        AgentSettings::WriteIsEnglish(Lang->Text() != "Deutsch");
    } catch (const Exception&) {
        // nothing is stored then
    }
}
