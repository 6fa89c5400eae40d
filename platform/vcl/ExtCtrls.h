#pragma once
// Timers.
#include "vcl/Controls.h"

class QTimer;

// A message timer: it fires only where the application's events are handled (message loops,
// ProcessMessages), never during a blocking wait. Setting Interval or Enabled starts the count
// afresh. Enabled from creation; an interval of 0 never fires.
class TTimer : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
public:
    explicit TTimer(QWidget* parent = nullptr);

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

signals:
    void OnTimer(QObject* Sender);

private:
    void Restart();

    QTimer* timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};
