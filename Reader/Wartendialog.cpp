/*
 * Builds the wait window from its designed layout and keeps three of its widgets as fields.
 */
#include "Wartendialog.h"

#include "ui_Wartendialog.h"

TfrmWarten* frmWarten = nullptr;

TfrmWarten::TfrmWarten(TComponent* Owner) : TForm(Owner)
{
    Ui::TfrmWarten ui;
    LoadForm(ui);
    Animate1 = ui.Animate1;
    HTMLabel1 = ui.HTMLabel1;
    LayeredForm1 = ui.LayeredForm1;
}
