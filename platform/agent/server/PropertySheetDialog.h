#pragma once
// The server's settings dialog; its page "Output" switches the speech balloon and the speech
// output. OK stores them in the server's key.
#include <QDialog>

#include <memory>

namespace Ui {
class PropertySheetDialog;
}

class PropertySheetDialog : public QDialog {
public:
    PropertySheetDialog();
    ~PropertySheetDialog() override;

    // Selects the page by its name (case-insensitive); false when there is none of that name.
    bool SelectPage(const QString& name);
    static bool HasPage(const QString& name);

    void accept() override;

private:
    std::unique_ptr<Ui::PropertySheetDialog> form_;
};
