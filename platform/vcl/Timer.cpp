#include "vcl/ExtCtrls.h"

#include <QTimer>

TTimer::TTimer(QWidget* parent) : TNonVisualComponent(parent), FTimer(new QTimer(this))
{
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, [this] { emit OnTimer(this); });
    Restart();
}

void TTimer::SetInterval(int milliseconds)
{
    FInterval = milliseconds;
    Restart();
}

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    Restart();
}

void TTimer::Restart()
{
    FTimer->stop();
    if (FEnabled && FInterval > 0)
        FTimer->start(FInterval);
}
