/*
 * Every click, by the user or through Click, first sets the owning TForm's ModalResult when
 * nonzero, then emits OnClick.
 */
#include "vcl/Button.h"

#include "vcl/Forms.h"

TButton::TButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::Click()
{
    if (modalResult_ != 0)
        if (auto* form = dynamic_cast<TForm*>(window()))
            form->ModalResult = modalResult_;
    emit OnClick(this);
}
