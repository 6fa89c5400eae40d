#pragma once
// The server's settings dialog; its page "Output" switches the speech balloon and the speech
// output. OK stores them in the server's key.
#include <QDialog>

class QCheckBox;
class QTabWidget;

class PropertySheetDialog : public QDialog {
public:
    PropertySheetDialog();

    // Selects the page by its name (case-insensitive); false when there is none of that name.
    bool SelectPage(const QString& name);
    static bool HasPage(const QString& name);

    void accept() override;

private:
    QTabWidget* pages_;
    QCheckBox* balloonBox_;
    QCheckBox* speechBox_;
};
