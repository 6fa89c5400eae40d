/*
 * Interval and enabled state are kept here; each change calls Restart, which stops the QTimer and
 * starts it again only when enabled with a positive interval.
 */
#include "vcl/ExtCtrls.h"

#include <QTimer>

TTimer::TTimer(QWidget* parent) : TNonVisualComponent(parent), timer_(new QTimer(this))
{
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { emit OnTimer(this); });
    Restart();
}

void TTimer::SetInterval(int milliseconds)
{
    interval_ = milliseconds;
    Restart();
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Restart();
}

void TTimer::Restart()
{
    timer_->stop();
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
}
