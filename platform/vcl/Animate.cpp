/*
 * Draws the file-copy animation with QPainter and steps through its frames on a timer. Every
 * setter calls Restart, which puts the frame back to the first of the StartFrame..StopFrame range
 * and starts or stops the timer. Each timer tick calls Advance, which moves one frame on and wraps
 * after the last. paintEvent draws the current frame centred in the widget.
 */
#include "vcl/Animate.h"

#include "base/SysUtils.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const int kCopyFrames = 20;
const int kFrameMs = 70;
const QSize kCopySize(272, 60);

void DrawFolder(QPainter& p, QPointF at)
{
    const QColor edge(128, 96, 0);
    p.setPen(QPen(edge, 1));
    // the back with its tab
    QPainterPath back;
    back.moveTo(at + QPointF(0, 6));
    back.lineTo(at + QPointF(0, 30));
    back.lineTo(at + QPointF(44, 30));
    back.lineTo(at + QPointF(44, 6));
    back.lineTo(at + QPointF(20, 6));
    back.lineTo(at + QPointF(16, 1));
    back.lineTo(at + QPointF(3, 1));
    back.closeSubpath();
    p.setBrush(QColor(230, 180, 40));
    p.drawPath(back);
    // the open front flap
    QPainterPath front;
    front.moveTo(at + QPointF(0, 30));
    front.lineTo(at + QPointF(6, 12));
    front.lineTo(at + QPointF(50, 12));
    front.lineTo(at + QPointF(44, 30));
    front.closeSubpath();
    p.setBrush(QColor(255, 220, 90));
    p.drawPath(front);
}

void DrawSheet(QPainter& p, QPointF centre, qreal angle)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-7, -9, 14, 18));
    p.setPen(QPen(QColor(40, 40, 160), 1));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(-4, -5 + i * 3.5), QPointF(4, -5 + i * 3.5));
    p.restore();
}

// Frame n of 1..kCopyFrames: the sheet rises from the left folder, flies over in an arc,
// turning as it goes, and sinks into the right one.
void DrawCopyFrame(QPainter& p, int frame)
{
    const QPointF left(30, 24), right(198, 24);
    // The left folder is drawn before the sheet and the right one after it, so the sheet passes in
    // front of the first and is covered by the second as it lands.
    DrawFolder(p, left);
    // t runs from 0 at frame 1 to 1 at frame kCopyFrames; frame 11 gives t = 10/19, about 0.53.
    const qreal t = kCopyFrames > 1 ? qreal(frame - 1) / (kCopyFrames - 1) : 0;
    // x moves linearly from 52 to 220, y follows a half sine that lifts the sheet 24 pixels at
    // mid-flight and returns to 28 at both ends, and the sheet makes one full turn.
    const qreal x = 52 + t * (220 - 52);
    const qreal y = 28 - 24 * std::sin(t * M_PI);
    DrawSheet(p, QPointF(x, y), 360 * t);
    DrawFolder(p, right);
}

} // namespace

TAnimate::TAnimate(QWidget* parent) : QWidget(parent)
{
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Advance(); });
}

void TAnimate::SetCommonAVI(const QString& name)
{
    // Only these two names are accepted; an unknown name raises before any state changes.
    if (name != QLatin1String("aviNone") && name != QLatin1String("aviCopyFile"))
        throw Exception("Die Animation '" + name.toStdString() + "' gibt es nicht");
    commonAVI_ = name;
    Restart();
}

void TAnimate::SetActive(bool on)
{
    active_ = on;
    Restart();
}

void TAnimate::SetStartFrame(int frame)
{
    startFrame_ = frame;
    Restart();
}

void TAnimate::SetStopFrame(int frame)
{
    stopFrame_ = frame;
    Restart();
}

int TAnimate::FrameCount() const { return commonAVI_ == QLatin1String("aviCopyFile") ? kCopyFrames : 0; }

// StartFrame is clamped into 1..FrameCount; with no animation the range is just 1..1.
int TAnimate::FirstFrame() const { return std::clamp(startFrame_, 1, std::max(1, FrameCount())); }

int TAnimate::LastFrame() const
{
    // A StopFrame of 0 or less means the last frame, and larger values are capped at the count. A
    // stop before the start is raised to the start, so start 15 with stop 5 plays only frame 15.
    int last = stopFrame_ <= 0 ? FrameCount() : std::min(stopFrame_, FrameCount());
    return std::max(last, FirstFrame());
}

void TAnimate::Restart()
{
    // frame_ 0 marks that there is no animation, and paintEvent then draws nothing.
    frame_ = FrameCount() ? FirstFrame() : 0;
    if (active_ && FrameCount())
        timer_.start();
    else
        timer_.stop();
    update();
}

void TAnimate::Advance()
{
    frame_ = frame_ >= LastFrame() ? FirstFrame() : frame_ + 1;
    update();
}

QSize TAnimate::sizeHint() const { return FrameCount() ? kCopySize : QSize(0, 0); }

void TAnimate::paintEvent(QPaintEvent*)
{
    if (!frame_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The offsets centre the 272x60 drawing; in a smaller widget they are negative and the edges
    // are clipped.
    p.translate((width() - kCopySize.width()) / 2.0, (height() - kCopySize.height()) / 2.0);
    DrawCopyFrame(p, frame_);
}
