#include "agent/server/DefaultCharacterDialog.h"

#include "agent/core/CharacterFile.h"
#include "agent/server/AgentStore.h"
#include "base/Files.h"
#include "base/Trace.h"
#include "ui_DefaultCharacterDialog.h"

#include <QPixmap>

DefaultCharacterDialog::DefaultCharacterDialog() : form_(std::make_unique<Ui::DefaultCharacterDialog>())
{
    form_->setupUi(this);
    connect(form_->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(form_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(form_->characterList, &QListWidget::currentRowChanged, this, [this] { ShowPreview(); });

    AnsiString current = ExtractFileName(DefaultCharacterPath());
    for (const AnsiString& file : InstalledCharacters()) {
        try {
            CharacterData c = ReadCharacterFile(CharactersFolder() + "/" + file);
            files_.push_back(file);
            previews_.push_back(c.Frames.front());
            form_->characterList->addItem(QString::fromStdString(c.Name + " (" + file + ")"));
            if (file == current)
                form_->characterList->setCurrentRow(int(files_.size()) - 1);
        } catch (const Exception& e) {
            TW_WARN(agent, "%s", e.what());
        }
    }
    if (form_->characterList->currentRow() < 0 && !files_.empty())
        form_->characterList->setCurrentRow(0);
    form_->okButton->setEnabled(!files_.empty());
}

DefaultCharacterDialog::~DefaultCharacterDialog() = default;

void DefaultCharacterDialog::ShowPreview()
{
    int row = form_->characterList->currentRow();
    form_->preview->setPixmap(
        row >= 0 && size_t(row) < previews_.size() ? QPixmap::fromImage(previews_[size_t(row)]) : QPixmap());
}

void DefaultCharacterDialog::accept()
{
    int row = form_->characterList->currentRow();
    if (row >= 0 && size_t(row) < files_.size()) {
        try {
            WriteDefaultCharacter(files_[size_t(row)]);
        } catch (const Exception& e) {
            TW_WARN(agent, "the default character cannot be stored: %s", e.what());
            return reject();
        }
    }
    QDialog::accept();
}
