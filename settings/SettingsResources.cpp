/*
 * Draws the settings window's pictures with QPainter at run time and registers them under resource
 * names: four 40-pixel pictures and an icon of 16, 32 and 48 pixels. Each picture draws onto its
 * own transparent canvas. DrawFigure scales a head-and-body figure to whatever box it gets, so the
 * same figure serves both the pictures and every icon size.
 */
#include "SettingsResources.h"

#include "vcl/Resources.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int GlyphSize = 40;

QPixmap Canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

// A small figure: a round head with eyes and a smile on a body, filling the box.
void DrawFigure(QPainter& p, QRectF box, QColor body)
{
    const qreal w = box.width(), h = box.height();
    // The pen width scales with the box but never drops below 1: a 16-pixel icon gives 16/30 ≈
    // 0.53, which becomes 1.
    p.setPen(QPen(QColor(40, 40, 80), std::max<qreal>(1.0, w / 30)));
    p.setBrush(body);
    // The body fills the lower 43 percent, starting at 55 percent of the height. The head spans
    // from 5 to 55 percent, so it touches the body's top edge.
    p.drawRoundedRect(QRectF(box.x() + w * 0.22, box.y() + h * 0.55, w * 0.56, h * 0.43), w * 0.12, w * 0.12);
    p.setBrush(QColor(255, 220, 170));
    const QRectF head(box.x() + w * 0.25, box.y() + h * 0.05, w * 0.5, h * 0.5);
    p.drawEllipse(head);
    p.setBrush(QColor(40, 40, 80));
    p.drawEllipse(QPointF(head.x() + head.width() * 0.33, head.y() + head.height() * 0.4), w * 0.03,
                  w * 0.03);
    p.drawEllipse(QPointF(head.x() + head.width() * 0.67, head.y() + head.height() * 0.4), w * 0.03,
                  w * 0.03);
    p.setBrush(Qt::NoBrush);
    // Qt gives arc angles in sixteenths of a degree: the arc starts at 200 degrees and spans 140
    // degrees to 340, the lower part of the ellipse, which draws a smile.
    p.drawArc(QRectF(head.x() + head.width() * 0.3, head.y() + head.height() * 0.45, head.width() * 0.4,
                     head.height() * 0.3),
              200 * 16, 140 * 16);
}

QPixmap StandardAgentGlyph()
{
    QPixmap pm = Canvas(GlyphSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The figure sits in x 4 to 36 and y 2 to 38, and the tick drawn next lies over its lower
    // right.
    DrawFigure(p, QRectF(4, 2, 32, 36), QColor(60, 120, 220));
    // A tick: the chosen one.
    p.setPen(QPen(QColor(0, 150, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(26, 30), QPointF(31, 36), QPointF(38, 24)}));
    return pm;
}

QPixmap AgentFileGlyph()
{
    QPixmap pm = Canvas(GlyphSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A folder with a magnifying glass.
    p.setPen(QPen(QColor(140, 100, 0), 1.5));
    p.setBrush(QColor(250, 205, 80));
    QPainterPath folder;
    folder.moveTo(2, 10);
    folder.lineTo(14, 10);
    folder.lineTo(17, 14);
    folder.lineTo(34, 14);
    folder.lineTo(34, 34);
    folder.lineTo(2, 34);
    folder.closeSubpath();
    p.drawPath(folder);
    p.setPen(QPen(QColor(50, 50, 50), 3));
    p.setBrush(QColor(200, 230, 255, 200));
    p.drawEllipse(QPointF(24, 22), 8, 8);
    p.setPen(QPen(QColor(50, 50, 50), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 28), QPointF(37, 35));
    return pm;
}

QPixmap AgentPropertiesGlyph()
{
    QPixmap pm = Canvas(GlyphSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawFigure(p, QRectF(0, 2, 30, 34), QColor(220, 120, 40));
    // A gear wheel.
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(QColor(160, 160, 170));
    const QPointF c(30, 30);
    QPainterPath gear;
    // Eight teeth 45 degrees apart, each a 4 by 5 rectangle from radius 9 to 4. Each tooth
    // overlaps the 6.5 radius disc, so simplified merges teeth and disc into one outline.
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 45);
        gear.addPolygon(t.map(QPolygonF(QRectF(-2, -9, 4, 5))));
    }
    gear.addEllipse(c, 6.5, 6.5);
    p.drawPath(gear.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(c, 2.5, 2.5);
    return pm;
}

QPixmap EngineDialogGlyph()
{
    QPixmap pm = Canvas(GlyphSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A loudspeaker with sound waves.
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(90, 90, 100));
    p.drawPolygon(QPolygonF(
        {QPointF(4, 15), QPointF(11, 15), QPointF(20, 7), QPointF(20, 33), QPointF(11, 25), QPointF(4, 25)}));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 110, 200), 2.5, Qt::SolidLine, Qt::RoundCap));
    // Radii 6, 11 and 16 give three arcs centred on the speaker's front at (20, 20), each spanning
    // from -50 to 50 degrees and so opening to the right.
    for (int r = 6; r <= 16; r += 5)
        p.drawArc(QRectF(20 - r, 20 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    return pm;
}

QPixmap IconImage(int size)
{
    QPixmap pm = Canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawFigure(p, QRectF(0, 0, size, size), QColor(60, 120, 220));
    return pm;
}

} // namespace

void RegisterSettingsResources()
{
    RegisterPictureResource("STANDARDAGENT", StandardAgentGlyph);
    RegisterPictureResource("AGENTFILE", AgentFileGlyph);
    RegisterPictureResource("AGENTPROPERTIES", AgentPropertiesGlyph);
    RegisterPictureResource("ENGINEDIALOG", EngineDialogGlyph);
    RegisterIconResource(SettingsIconName, [] {
        QIcon icon;
        // Three pixmap sizes are added so that the icon can offer an image drawn at each of them.
        for (int size : {16, 32, 48})
            icon.addPixmap(IconImage(size));
        return icon;
    });
}
