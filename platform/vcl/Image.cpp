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
        if (pm.isNull())
            throw Exception("Ressource " + name.toStdString() + " wurde nicht gefunden");
    }
    FPicture = name;
    FSource = pm;
    Prepare();
}

void TImage::SetTransparent(bool on)
{
    FTransparent = on;
    Prepare();
}

void TImage::SetCenter(bool on)
{
    FCenter = on;
    update();
}

void TImage::SetStretch(bool on)
{
    FStretch = on;
    update();
}

void TImage::Prepare()
{
    if (FSource.isNull() || !FTransparent) {
        FDrawn = FSource;
    } else {
        QImage img = FSource.toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb key = img.pixel(0, img.height() - 1);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (line[x] == key)
                    line[x] = qRgba(0, 0, 0, 0);
        }
        FDrawn = QPixmap::fromImage(img);
    }
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FDrawn.isNull())
        return;
    QPainter p(this);
    if (FStretch) {
        p.drawPixmap(rect(), FDrawn);
        return;
    }
    QPoint at(0, 0);
    if (FCenter)
        at = QPoint((width() - FDrawn.width()) / 2, (height() - FDrawn.height()) / 2);
    p.drawPixmap(at, FDrawn);
}
