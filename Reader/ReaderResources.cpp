/*
 * Draws the reading program's picture and icons with a painter at run time and registers them with
 * the class library under names and numbers. Each drawing function places its shapes at fixed
 * fractions of a box or size, so one drawing serves every size. IconOf gathers one pixmap per size
 * into a single icon. The registrations hand over functions rather than finished images.
 */
#include "ReaderResources.h"

#include "vcl/Resources.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// Red lips, drawn into the square box (x, y, s).
void DrawLips(QPainter& p, QRectF box)
{
    const qreal w = box.width(), h = box.height();
    // Points are fractions of the box: at(0.5, 0.3) in the box (2, 24, 30, 22) lands on (17,
    // 30.6).
    auto at = [&](qreal fx, qreal fy) { return QPointF(box.x() + fx * w, box.y() + fy * h); };
    QPainterPath upper;
    upper.moveTo(at(0.0, 0.5));
    upper.cubicTo(at(0.15, 0.2), at(0.35, 0.1), at(0.5, 0.3));
    upper.cubicTo(at(0.65, 0.1), at(0.85, 0.2), at(1.0, 0.5));
    // The third curve runs back along the mouth line at about 0.45 to 0.5, closing the upper lip.
    upper.cubicTo(at(0.7, 0.45), at(0.3, 0.45), at(0.0, 0.5));
    QPainterPath lower;
    lower.moveTo(at(0.0, 0.5));
    lower.cubicTo(at(0.3, 0.58), at(0.7, 0.58), at(1.0, 0.5));
    // The lower lip shares the mouth line and bulges down to 0.95 of the box.
    lower.cubicTo(at(0.8, 0.95), at(0.2, 0.95), at(0.0, 0.5));
    // Pen width is w/24 with a floor of 1: a 30-wide box gets 1.25, a 9.6-wide one gets 1.
    p.setPen(QPen(QColor(120, 0, 0), std::max<qreal>(1.0, w / 24)));
    p.setBrush(QColor(220, 20, 30));
    p.drawPath(upper);
    p.setBrush(QColor(200, 10, 20));
    p.drawPath(lower);
}

// A yellow speech balloon with its tail pointing down to the left.
void DrawBalloon(QPainter& p, QRectF box, bool withLines)
{
    const qreal w = box.width(), h = box.height();
    auto at = [&](qreal fx, qreal fy) { return QPointF(box.x() + fx * w, box.y() + fy * h); };
    QPainterPath balloon;
    // The ellipse fills the top 72% of the box; the tail reaches down to the bottom-left corner.
    balloon.addEllipse(QRectF(at(0.0, 0.0), at(1.0, 0.72)));
    QPainterPath tail;
    tail.moveTo(at(0.2, 0.5));
    tail.lineTo(at(0.02, 1.0));
    tail.lineTo(at(0.45, 0.62));
    tail.closeSubpath();
    p.setPen(QPen(QColor(150, 110, 0), std::max<qreal>(1.0, w / 24)));
    p.setBrush(QColor(255, 220, 0));
    // United first, so one outline runs around balloon and tail with no seam between them.
    p.drawPath(balloon.united(tail));
    if (withLines) {
        p.setPen(QPen(QColor(150, 110, 0), std::max<qreal>(1.0, w / 20)));
        for (int i = 0; i < 3; ++i) {
            // Three text lines at heights 0.22, 0.36 and 0.50 of the box.
            qreal fy = 0.22 + i * 0.14;
            p.drawLine(at(0.22, fy), at(0.78, fy));
        }
    }
}

QPixmap Lips()
{
    // The picture has an opaque white background, unlike the transparent icons.
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    DrawBalloon(p, QRectF(20, 3, 28, 26), true);
    DrawLips(p, QRectF(2, 24, 30, 22));
    p.end();
    return QPixmap::fromImage(img);
}

QPixmap TransparentSquare(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap TaskIconImage(int size)
{
    QPixmap pm = TransparentSquare(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Text lines only from 32 pixels up; at 16 the balloon is just 9.6 pixels wide.
    DrawBalloon(p, QRectF(s * 0.38, s * 0.02, s * 0.6, s * 0.55), size >= 32);
    DrawLips(p, QRectF(s * 0.02, s * 0.46, s * 0.62, s * 0.5));
    return pm;
}

// Icon 5: "i" for information on a blue disc.
QPixmap InfoImage(int size)
{
    QPixmap pm = TransparentSquare(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(0, 40, 120), std::max<qreal>(1.0, s / 16)));
    p.setBrush(QColor(30, 90, 210));
    p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.42, s * 0.18, s * 0.16, s * 0.16));
    p.drawRect(QRectF(s * 0.43, s * 0.40, s * 0.14, s * 0.42));
    return pm;
}

// Icon 6: a grey gear.
QPixmap GearImage(int size)
{
    QPixmap pm = TransparentSquare(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size, c = s / 2;
    const int teeth = 8;
    QPainterPath gear;
    // Thirty-two points at 11.25-degree steps; in each group of four, two lie on the outer radius
    // 0.47 and two on the inner 0.36, giving 8 teeth.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = i * M_PI * 2 / (teeth * 4);
        const qreal r = (i % 4 < 2) ? s * 0.47 : s * 0.36;
        const QPointF pt(c + r * std::cos(angle), c + r * std::sin(angle));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(c, c), s * 0.14, s * 0.14);
    p.setPen(QPen(QColor(60, 60, 60), std::max<qreal>(1.0, s / 24)));
    p.setBrush(QColor(150, 150, 150));
    // The hole is cut out, so it stays transparent.
    p.drawPath(gear.subtracted(hole));
    return pm;
}

QIcon IconOf(QPixmap (*image)(int), std::initializer_list<int> sizes)
{
    QIcon icon;
    for (int size : sizes)
        icon.addPixmap(image(size));
    return icon;
}

} // namespace

void RegisterReaderResources()
{
    RegisterPictureResource("LIPS", Lips);
    RegisterIconResource("TASKICON1", [] { return IconOf(TaskIconImage, {16, 32}); });
    RegisterIconResource(5, [] { return IconOf(InfoImage, {16, 32, 48}); });
    RegisterIconResource(6, [] { return IconOf(GearImage, {16, 32, 48}); });
}
