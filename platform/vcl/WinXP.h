#pragma once
// Asked the old platform for its themed controls; here the controls are always themed, so it
// does nothing.
#include "vcl/Controls.h"

class TWinXP : public TNonVisualComponent {
    Q_OBJECT

public:
    explicit TWinXP(QWidget* parent = nullptr) : TNonVisualComponent(parent) {}
};
