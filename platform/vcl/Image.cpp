/*
 * Shows a picture resource, optionally with one colour made transparent, drawn stretched, centred
 * or at the top left. Setting Picture or Transparent rebuilds the drawn copy through Prepare,
 * while Center and Stretch only repaint.
 */
#include "vcl/Image.h"

#include "base/SysUtils.h"
#include "vcl/Resources.h"

#include <QImage>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QString& name)
{
    QPixmap pm;
    if (!name.isEmpty()) {
        pm = LoadPictureResource(name.toStdString());
        // An unknown name throws before any state changes; an empty name clears the picture.
        if (pm.isNull())
            throw Exception("Ressource " + name.toStdString() + " wurde nicht gefunden");
    }
    picture_ = name;
    source_ = pm;
    Prepare();
}

void TImage::SetTransparent(bool on)
{
    transparent_ = on;
    Prepare();
}

void TImage::SetCenter(bool on)
{
    center_ = on;
    update();
}

void TImage::SetStretch(bool on)
{
    stretch_ = on;
    update();
}

void TImage::Prepare()
{
    if (source_.isNull() || !transparent_) {
        drawn_ = source_;
    } else {
        QImage img = source_.toImage().convertToFormat(QImage::Format_ARGB32);
        // The colour of the bottom-left pixel is the transparent one; every pixel of exactly that
        // colour becomes fully clear.
        const QRgb key = img.pixel(0, img.height() - 1);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (line[x] == key)
                    line[x] = qRgba(0, 0, 0, 0);
        }
        drawn_ = QPixmap::fromImage(img);
    }
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (drawn_.isNull())
        return;
    QPainter p(this);
    // Stretch takes precedence over Center.
    if (stretch_) {
        p.drawPixmap(rect(), drawn_);
        return;
    }
    QPoint at(0, 0);
    if (center_)
        at = QPoint((width() - drawn_.width()) / 2, (height() - drawn_.height()) / 2);
    p.drawPixmap(at, drawn_);
}
