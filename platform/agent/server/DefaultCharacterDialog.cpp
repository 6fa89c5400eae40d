#include "agent/server/DefaultCharacterDialog.h"

#include "agent/core/CharacterFile.h"
#include "agent/server/AgentStore.h"
#include "base/Files.h"
#include "base/Trace.h"
#include "ui_DefaultCharacterDialog.h"

#include <QPixmap>

DefaultCharacterDialog::DefaultCharacterDialog() : Form(std::make_unique<Ui::DefaultCharacterDialog>())
{
    Form->setupUi(this);
    connect(Form->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Form->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Form->characterList, &QListWidget::currentRowChanged, this, [this] { ShowPreview(); });

    AnsiString current = ExtractFileName(DefaultCharacterPath());
    for (const AnsiString& file : InstalledCharacters()) {
        try {
            CharacterData c = ReadCharacterFile(CharactersFolder() + "/" + file);
            Files.push_back(file);
            Previews.push_back(c.Frames.front());
            Form->characterList->addItem(QString::fromStdString(c.Name + " (" + file + ")"));
            if (file == current)
                Form->characterList->setCurrentRow(int(Files.size()) - 1);
        } catch (const Exception& e) {
            TW_WARN(agent, "%s", e.what());
        }
    }
    if (Form->characterList->currentRow() < 0 && !Files.empty())
        Form->characterList->setCurrentRow(0);
    Form->okButton->setEnabled(!Files.empty());
}

DefaultCharacterDialog::~DefaultCharacterDialog() = default;

void DefaultCharacterDialog::ShowPreview()
{
    int row = Form->characterList->currentRow();
    Form->preview->setPixmap(
        row >= 0 && size_t(row) < Previews.size() ? QPixmap::fromImage(Previews[size_t(row)]) : QPixmap());
}

void DefaultCharacterDialog::accept()
{
    int row = Form->characterList->currentRow();
    if (row >= 0 && size_t(row) < Files.size()) {
        try {
            WriteDefaultCharacter(Files[size_t(row)]);
        } catch (const Exception& e) {
            TW_WARN(agent, "the default character cannot be stored: %s", e.what());
            return reject();
        }
    }
    QDialog::accept();
}
