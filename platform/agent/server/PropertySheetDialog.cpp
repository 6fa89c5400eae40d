#include "agent/server/PropertySheetDialog.h"

#include "agent/server/AgentStore.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "ui_PropertySheetDialog.h"

PropertySheetDialog::PropertySheetDialog() : form_(std::make_unique<Ui::PropertySheetDialog>())
{
    form_->setupUi(this);
    connect(form_->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(form_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    AgentOutputSettings s = ReadOutputSettings();
    form_->balloonBox->setChecked(s.Balloon);
    form_->speechBox->setChecked(s.Speech);
}

PropertySheetDialog::~PropertySheetDialog() = default;

bool PropertySheetDialog::HasPage(const QString& name)
{
    return name.compare("Output", Qt::CaseInsensitive) == 0;
}

bool PropertySheetDialog::SelectPage(const QString& name)
{
    for (int i = 0; i < form_->pages->count(); ++i)
        if (form_->pages->widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            form_->pages->setCurrentIndex(i);
            return true;
        }
    return false;
}

void PropertySheetDialog::accept()
{
    AgentOutputSettings s;
    s.Balloon = form_->balloonBox->isChecked();
    s.Speech = form_->speechBox->isChecked();
    try {
        WriteOutputSettings(s);
    } catch (const Exception& e) {
        TW_WARN(agent, "the character settings cannot be stored: %s", e.what());
        return reject();
    }
    QDialog::accept();
}
