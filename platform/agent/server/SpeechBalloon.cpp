/*
 * Sizes, places and paints the speech balloon window. SetText measures the wrapped text and fixes
 * the window's size. PlaceAt uses that size, so SetText comes first: it centers the window on the
 * character, picks above or below, and masks the window to Shape. Shape and TextRect both read
 * below_, so paintEvent draws the tail and the text on the side PlaceAt chose.
 */
#include "agent/server/SpeechBalloon.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
constexpr int TextWidth = 220, Padding = 10, Tail = 14, MaxLines = 6;
// More than the balloon's lines can hold in any font; only this much is laid out, so that a long
// text does not keep the GUI busy.
constexpr int ShownLength = 2000;
} // namespace

SpeechBalloon::SpeechBalloon()
    : QWidget(nullptr,
              Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("AgentSpeechBalloon");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void SpeechBalloon::SetText(const QString& text)
{
    text_ = text;
    setAccessibleName(text);
    QFontMetrics m(font());
    QRect r = m.boundingRect(QRect(0, 0, TextWidth, m.lineSpacing() * MaxLines), Qt::TextWordWrap,
                             text.left(ShownLength));
    // The height is the wrapped text capped at MaxLines lines, plus padding on both sides and the
    // tail. With a line spacing of 16 and a text needing 10 lines: min(160, 96) + 20 + 14 = 130,
    // and the width is 240.
    resize(TextWidth + 2 * Padding, std::min(r.height(), m.lineSpacing() * MaxLines) + 2 * Padding + Tail);
    update();
}

void SpeechBalloon::PlaceAt(const QRect& character)
{
    QScreen* screen = QGuiApplication::screenAt(character.center());
    // When no screen lies under the character's center, a 32768-pixel square from the origin is
    // used as the area.
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    // The window is centered on the character and clamped into the area. The max keeps the upper
    // bound from falling below the left edge, so a balloon wider than the area sits at that edge.
    int x = std::clamp(character.center().x() - width() / 2, area.left(),
                       std::max(area.left(), area.right() - width()));
    // The balloon goes below only when, placed above, it would cross the area's top.
    below_ = character.top() - height() < area.top();
    int y = below_ ? character.bottom() + 1 : character.top() - height();
    move(x, y);
    // The shape also where the desktop has no translucent windows.
    setMask(QRegion(Shape().toFillPolygon().toPolygon()));
    update();
}

QRect SpeechBalloon::TextRect() const
{
    int top = below_ ? Tail : 0;
    return QRect(Padding, top + Padding, width() - 2 * Padding, height() - Tail - 2 * Padding);
}

QPainterPath SpeechBalloon::Shape() const
{
    // The half-pixel offsets put the 1-pixel outline on pixel centers. The body leaves the Tail
    // strip at the top when the balloon is below the character, and at the bottom otherwise.
    QRectF body(0.5, below_ ? Tail + 0.5 : 0.5, width() - 1.0, height() - Tail - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, 8, 8);
    QPainterPath tail;
    double cx = width() / 2.0;
    if (below_) {
        // The tail's base starts one pixel inside the body, so the united path has no gap between
        // them.
        tail.moveTo(cx - 8, body.top() + 1);
        tail.lineTo(cx, 0.5);
        tail.lineTo(cx + 8, body.top() + 1);
    } else {
        tail.moveTo(cx - 8, body.bottom() - 1);
        tail.lineTo(cx, height() - 0.5);
        tail.lineTo(cx + 8, body.bottom() - 1);
    }
    return path.united(tail);
}

void SpeechBalloon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(Shape());
    p.setPen(Qt::black);
    p.drawText(TextRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_.left(ShownLength));
}
