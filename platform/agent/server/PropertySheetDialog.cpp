/*
 * Edits the balloon and speech output settings: the check boxes start from the stored values, and
 * OK writes both back or rejects the dialog when storing fails.
 */
#include "agent/server/PropertySheetDialog.h"

#include "agent/server/AgentStore.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "ui_PropertySheetDialog.h"

PropertySheetDialog::PropertySheetDialog()
{
    Ui::PropertySheetDialog ui;
    ui.setupUi(this);
    pages_ = ui.pages;
    balloonBox_ = ui.balloonBox;
    speechBox_ = ui.speechBox;
    AgentOutputSettings s = ReadOutputSettings();
    balloonBox_->setChecked(s.Balloon);
    speechBox_->setChecked(s.Speech);
}

bool PropertySheetDialog::HasPage(const QString& name)
{
    // Only the Output page is known here, compared without case, while SelectPage matches the
    // object name of any page widget.
    return name.compare("Output", Qt::CaseInsensitive) == 0;
}

bool PropertySheetDialog::SelectPage(const QString& name)
{
    // The first page whose object name matches, ignoring case, becomes current; no match leaves
    // the current page as it is and returns false.
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            pages_->setCurrentIndex(i);
            return true;
        }
    return false;
}

void PropertySheetDialog::accept()
{
    AgentOutputSettings s;
    s.Balloon = balloonBox_->isChecked();
    s.Speech = speechBox_->isChecked();
    try {
        WriteOutputSettings(s);
    } catch (const Exception& e) {
        TW_WARN(agent, "the character settings cannot be stored: %s", e.what());
        return reject();
    }
    QDialog::accept();
}
