#pragma once
// Makes the form it is placed on a layered window: with LayerType "ltAlphaBlend" the whole window
// is drawn with the opacity Alpha / 255. Never visible itself.
#include "vcl/Controls.h"

#include <QColor>
#include <QString>
#include <QVariant>

class TLayeredForm : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(int Alpha READ Alpha WRITE SetAlpha)
    // A colour (QColor or "clBlack"); it counts only for a colour-keyed layer.
    Q_PROPERTY(QVariant ColorKey READ ColorKey WRITE SetColorKey)
    // "ltAlphaBlend" or "ltColorKey".
    Q_PROPERTY(QString LayerType READ LayerType WRITE SetLayerType)

public:
    explicit TLayeredForm(QWidget* parent = nullptr);

    int Alpha() const { return alpha_; }
    void SetAlpha(int alpha);
    QVariant ColorKey() const { return QVariant::fromValue(colorKey_); }
    void SetColorKey(const QVariant& color);
    QString LayerType() const { return layerType_; }
    void SetLayerType(const QString& type);

protected:
    bool event(QEvent* e) override;

private:
    void Apply();

    int alpha_ = 255;
    QColor colorKey_ = Qt::black;
    QString layerType_ = QStringLiteral("ltAlphaBlend");
};
