#pragma once
// The server's dialog for choosing the default character among the installed character files;
// OK stores the choice in the server's key.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class DefaultCharacterDialog;
}

class DefaultCharacterDialog : public QDialog {
public:
    DefaultCharacterDialog();
    ~DefaultCharacterDialog() override;

    void accept() override;

private:
    void ShowPreview();

    std::unique_ptr<Ui::DefaultCharacterDialog> form_;
    std::vector<std::string> files_; // per list row
    std::vector<QImage> previews_;
};
