#include "vcl/Button.h"

#include "vcl/Forms.h"

TButton::TButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::Click()
{
    if (FModalResult != 0)
        if (auto* form = dynamic_cast<TForm*>(window()))
            form->ModalResult = FModalResult;
    emit OnClick(this);
}
