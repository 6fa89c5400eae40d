#pragma once
// The character on the desktop: a frameless, translucent, always-on-top window shaped by the
// alpha of the frame it shows, with a speech balloon above it. It plays animations frame by
// frame, can be dragged with the left mouse button and opens the command menu on a right click;
// what the user does goes to the callbacks.
#include "agent/core/CharacterFile.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class SpeechBalloon;

class CharacterWindow : public QWidget {
public:
    struct Callbacks {
        std::function<void(QPoint globalPos)> ContextMenu;
        // keys: the AgentKey* mask; positions are screen pixels.
        std::function<void(short keys, QPoint globalPos)> Click, DoubleClick, DragStart, DragComplete;
    };

    CharacterWindow(const CharacterData& character, Callbacks callbacks);
    ~CharacterWindow() override;

    // Plays the animation once (loop: again and again until StopAnimation); `done` runs after its
    // last frame (never for a loop, nor after StopAnimation or another Play).
    void Play(const CharacterAnimation& animation, bool loop, std::function<void()> done = {});
    void StopAnimation();
    bool Animating() const { return steps_ != nullptr; }
    void ShowFrame(int index);
    int CurrentFrame() const { return frame_; }

    // The balloon with a text (wrapped), or none.
    void ShowBalloon(const QString& text);
    void HideBalloon();
    bool BalloonShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void NextStep();
    void PlaceBalloon();

    const CharacterData& character_;
    Callbacks calls_;
    int frame_ = -1;
    const CharacterAnimation* steps_ = nullptr;
    size_t stepIndex_ = 0;
    bool loop_ = false;
    std::function<void()> done_;
    QTimer stepTimer_;
    // Dragging: where the press was, relative to the window, and whether it became a drag.
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressOffset_, pressGlobal_;
    std::unique_ptr<SpeechBalloon> balloon_;
};
