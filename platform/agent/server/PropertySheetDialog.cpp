#include "agent/server/PropertySheetDialog.h"

#include "agent/server/AgentStore.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "ui_PropertySheetDialog.h"

PropertySheetDialog::PropertySheetDialog() : Form(std::make_unique<Ui::PropertySheetDialog>())
{
    Form->setupUi(this);
    connect(Form->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Form->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    AgentOutputSettings s = ReadOutputSettings();
    Form->balloonBox->setChecked(s.Balloon);
    Form->speechBox->setChecked(s.Speech);
}

PropertySheetDialog::~PropertySheetDialog() = default;

bool PropertySheetDialog::HasPage(const QString& name)
{
    return name.compare("Output", Qt::CaseInsensitive) == 0;
}

bool PropertySheetDialog::SelectPage(const QString& name)
{
    for (int i = 0; i < Form->pages->count(); ++i)
        if (Form->pages->widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            Form->pages->setCurrentIndex(i);
            return true;
        }
    return false;
}

void PropertySheetDialog::accept()
{
    AgentOutputSettings s;
    s.Balloon = Form->balloonBox->isChecked();
    s.Speech = Form->speechBox->isChecked();
    try {
        WriteOutputSettings(s);
    } catch (const Exception& e) {
        TW_WARN(agent, "the character settings cannot be stored: %s", e.what());
        return reject();
    }
    QDialog::accept();
}
