/*
 * Keeps the window opacity of the form holding this component in step with Alpha and LayerType,
 * reapplying it on construction, on each setter that changes them and on each change of parent.
 */
#include "vcl/LayeredForm.h"

#include "base/SysUtils.h"
#include "vcl/ColorNames.h"

#include <QEvent>

#include <algorithm>

TLayeredForm::TLayeredForm(QWidget* parent) : TNonVisualComponent(parent) { Apply(); }

void TLayeredForm::SetAlpha(int alpha)
{
    // Out-of-range values are pinned: 300 becomes 255 and -5 becomes 0.
    alpha_ = std::clamp(alpha, 0, 255);
    Apply();
}

void TLayeredForm::SetColorKey(const QVariant& color) { colorKey_ = VariantToColor(color); }

void TLayeredForm::SetLayerType(const QString& type)
{
    if (type != QLatin1String("ltAlphaBlend") && type != QLatin1String("ltColorKey"))
        throw Exception("Ungültiger Wert '" + type.toStdString() + "' für LayerType");
    layerType_ = type;
    Apply();
}

bool TLayeredForm::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange)
        Apply();
    return TNonVisualComponent::event(e);
}

void TLayeredForm::Apply()
{
    QWidget* form = parentWidget() ? parentWidget()->window() : nullptr;
    if (!form)
        return;
    // Only "ltAlphaBlend" dims the window, e.g. Alpha 128 gives 128 / 255 ≈ 0.50; "ltColorKey"
    // leaves the window fully opaque.
    form->setWindowOpacity(layerType_ == QLatin1String("ltAlphaBlend") ? alpha_ / 255.0 : 1.0);
}
