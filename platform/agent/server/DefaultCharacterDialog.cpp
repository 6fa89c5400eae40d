/*
 * Lists the installed character files that can be read, previews each one's first frame, and on OK
 * stores the chosen file name as the default character.
 */
#include "agent/server/DefaultCharacterDialog.h"

#include "agent/core/CharacterFile.h"
#include "agent/server/AgentStore.h"
#include "base/Files.h"
#include "base/Trace.h"
#include "ui_DefaultCharacterDialog.h"

#include <QPixmap>

DefaultCharacterDialog::DefaultCharacterDialog()
{
    Ui::DefaultCharacterDialog ui;
    ui.setupUi(this);
    characterList_ = ui.characterList;
    preview_ = ui.preview;
    connect(characterList_, &QListWidget::currentRowChanged, this, [this] { ShowPreview(); });

    AnsiString current = ExtractFileName(DefaultCharacterPath());
    // Each file is read in full; one that throws is only logged and skipped, so files_, previews_
    // and the list rows stay aligned row for row.
    for (const AnsiString& file : InstalledCharacters()) {
        try {
            CharacterData c = ReadCharacterFile(CharactersFolder() + "/" + file);
            files_.push_back(file);
            // The first frame is the preview, so a character with no frames cannot be listed here.
            previews_.push_back(c.Frames.front());
            characterList_->addItem(QString::fromStdString(c.Name + " (" + file + ")"));
            // The current default is preselected by comparing file names.
            if (file == current)
                characterList_->setCurrentRow(int(files_.size()) - 1);
        } catch (const Exception& e) {
            TW_WARN(agent, "%s", e.what());
        }
    }
    // Without a readable default the first row is chosen; with no files at all OK stays disabled.
    if (characterList_->currentRow() < 0 && !files_.empty())
        characterList_->setCurrentRow(0);
    ui.okButton->setEnabled(!files_.empty());
}

void DefaultCharacterDialog::ShowPreview()
{
    int row = characterList_->currentRow();
    preview_->setPixmap(
        row >= 0 && size_t(row) < previews_.size() ? QPixmap::fromImage(previews_[size_t(row)]) : QPixmap());
}

void DefaultCharacterDialog::accept()
{
    int row = characterList_->currentRow();
    if (row >= 0 && size_t(row) < files_.size()) {
        try {
            WriteDefaultCharacter(files_[size_t(row)]);
        } catch (const Exception& e) {
            TW_WARN(agent, "the default character cannot be stored: %s", e.what());
            // A choice that cannot be stored closes the dialog as rejected, not accepted.
            return reject();
        }
    }
    QDialog::accept();
}
