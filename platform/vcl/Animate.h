#pragma once
// An animation control with the system's common animations drawn by us; only the file-copy
// animation ("aviCopyFile": a sheet of paper flying from one folder to the other) is there.
#include <QString>
#include <QTimer>
#include <QWidget>

class TAnimate : public QWidget {
    Q_OBJECT
    // "aviNone" or "aviCopyFile".
    Q_PROPERTY(QString CommonAVI READ CommonAVI WRITE SetCommonAVI)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    // Frames are counted from 1; the frames StartFrame..StopFrame play over and over.
    // StopFrame 0 (or one past the end) is the last frame.
    Q_PROPERTY(int StartFrame READ StartFrame WRITE SetStartFrame)
    Q_PROPERTY(int StopFrame READ StopFrame WRITE SetStopFrame)

public:
    explicit TAnimate(QWidget* parent = nullptr);

    QString CommonAVI() const { return commonAVI_; }
    void SetCommonAVI(const QString& name);
    bool Active() const { return active_; }
    void SetActive(bool on);
    int StartFrame() const { return startFrame_; }
    void SetStartFrame(int frame);
    int StopFrame() const { return stopFrame_; }
    void SetStopFrame(int frame);

    // Frames of the current animation (0 without one) and the frame on screen.
    int FrameCount() const;
    int CurrentFrame() const { return frame_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int FirstFrame() const;
    int LastFrame() const;
    void Advance();
    void Restart();

    QString commonAVI_ = QStringLiteral("aviNone");
    bool active_ = false;
    int startFrame_ = 1;
    int stopFrame_ = 0;
    int frame_ = 0;
    QTimer timer_;
};
