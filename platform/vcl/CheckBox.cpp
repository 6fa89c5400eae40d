#include "vcl/CheckBox.h"

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent)
{
    // clicked comes only from the user (mouse, keyboard) or click(), never from setChecked.
    connect(this, &QCheckBox::clicked, this, [this] { emit OnClick(this); });
}
