#include "vcl/CheckBox.h"

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent)
{
    // The class library's box: 13 pixels, its text 4 pixels beside it.
    setStyleSheet("QCheckBox { spacing: 4px; } QCheckBox::indicator { width: 13px; height: 13px; }");
    // clicked comes only from the user (mouse, keyboard) or click(), never from setChecked.
    connect(this, &QCheckBox::clicked, this, [this] { emit OnClick(this); });
}
