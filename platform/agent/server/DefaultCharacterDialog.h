#pragma once
// The server's dialog for choosing the default character among the installed character files;
// OK stores the choice in the server's key.
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;

class DefaultCharacterDialog : public QDialog {
public:
    DefaultCharacterDialog();

    void accept() override;

private:
    void ShowPreview();

    QListWidget* characterList_;
    QLabel* preview_;
    std::vector<std::string> files_; // per list row
    std::vector<QImage> previews_;
};
