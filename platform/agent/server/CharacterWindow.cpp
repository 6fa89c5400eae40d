/*
 * Draws a character's current frame in a window shaped to that frame's alpha, steps through
 * animations on a single-shot timer and turns mouse input into the callbacks. Play keeps the
 * animation by pointer, and NextStep advances it one step per timeout, calling the done callback
 * after the last step unless it loops; StopAnimation or a new Play drops that callback. A left
 * press that moves past the drag distance becomes a drag that moves the window; otherwise its
 * release is a click. The balloon follows the window's moves and hides with it.
 */
#include "agent/server/CharacterWindow.h"

#include "agent/AgentServer.h"
#include "agent/server/SpeechBalloon.h"

#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace {

short KeysOf(const QMouseEvent* e)
{
    short keys = 0;
    // buttons() on a release no longer holds the released button, so button() is checked as well.
    if (e->buttons() & Qt::LeftButton || e->button() == Qt::LeftButton)
        keys |= AgentKeyLeftButton;
    if (e->buttons() & Qt::RightButton || e->button() == Qt::RightButton)
        keys |= AgentKeyRightButton;
    if (e->modifiers() & Qt::ShiftModifier)
        keys |= AgentKeyShift;
    if (e->modifiers() & Qt::ControlModifier)
        keys |= AgentKeyControl;
    return keys;
}

} // namespace

CharacterWindow::CharacterWindow(const CharacterData& character, Callbacks callbacks)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      character_(character),
      calls_(std::move(callbacks)),
      balloon_(std::make_unique<SpeechBalloon>())
{
    setObjectName("AgentCharacterWindow");
    setWindowTitle(QString::fromStdString(character.Name));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(character.Width, character.Height);
    // Each step restarts the timer with its own duration, so it fires once per step.
    stepTimer_.setSingleShot(true);
    QObject::connect(&stepTimer_, &QTimer::timeout, this, [this] { NextStep(); });
    // A fixed place until a client sets one, rather than the window manager's choice.
    move(0, 0);
    ShowFrame(0);
}

CharacterWindow::~CharacterWindow() = default;

void CharacterWindow::ShowFrame(int index)
{
    // Out-of-range indices are ignored, and so is the frame already shown, which saves rebuilding
    // the mask; frame_ starts at -1, so the constructor's ShowFrame(0) applies.
    if (index < 0 || size_t(index) >= character_.Frames.size() || index == frame_)
        return;
    frame_ = index;
    // The window takes the shape of the frame's visible pixels.
    const QImage& image = character_.Frames[size_t(index)];
    QBitmap shape = QBitmap::fromImage(image.createAlphaMask());
    // A null mask leaves the previous shape in place.
    if (!shape.isNull())
        setMask(shape);
    update();
}

void CharacterWindow::Play(const CharacterAnimation& animation, bool loop, std::function<void()> done)
{
    stepTimer_.stop();
    // The animation is kept by pointer and must outlive the play; its Steps must not be empty,
    // since the first one is read.
    steps_ = &animation;
    stepIndex_ = 0;
    loop_ = loop;
    // A previous done callback is dropped here without running.
    done_ = std::move(done);
    const AnimationStep& first = animation.Steps.front();
    ShowFrame(first.Frame);
    stepTimer_.start(first.DurationMs);
}

void CharacterWindow::StopAnimation()
{
    stepTimer_.stop();
    steps_ = nullptr;
    done_ = nullptr;
}

void CharacterWindow::NextStep()
{
    // A timeout after StopAnimation finds no animation and does nothing.
    if (!steps_)
        return;
    // With 3 steps the index goes 0, 1, 2, and the next timeout makes it 3, which ends a single
    // play or wraps a loop back to 0.
    if (++stepIndex_ >= steps_->Steps.size()) {
        if (!loop_) {
            // Cleared before done runs, so Animating() is false inside it and a Play started from
            // it is not overwritten afterwards.
            steps_ = nullptr;
            // The callback may start the next animation.
            std::function<void()> done = std::move(done_);
            done_ = nullptr;
            if (done)
                done();
            return;
        }
        stepIndex_ = 0;
    }
    const AnimationStep& step = steps_->Steps[stepIndex_];
    ShowFrame(step.Frame);
    stepTimer_.start(step.DurationMs);
}

void CharacterWindow::ShowBalloon(const QString& text)
{
    balloon_->SetText(text);
    // Text and place are set even for a hidden window, but the balloon shows only beside a visible
    // one.
    balloon_->PlaceAt(frameGeometry());
    if (isVisible())
        balloon_->show();
}

void CharacterWindow::HideBalloon()
{
    balloon_->hide();
    // Clearing the text is what makes BalloonShown false; hiding alone, as in hideEvent, keeps it
    // true.
    balloon_->SetText(QString());
}

bool CharacterWindow::BalloonShown() const { return !balloon_->Text().isEmpty(); }

void CharacterWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Source mode writes the frame's pixels, transparent ones included, instead of blending them
    // over what the window held.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    if (frame_ >= 0)
        p.drawImage(0, 0, character_.Frames[size_t(frame_)]);
}

void CharacterWindow::mousePressEvent(QMouseEvent* e)
{
    // A right press opens the menu at once and never starts a drag.
    if (e->button() == Qt::RightButton) {
        if (calls_.ContextMenu)
            calls_.ContextMenu(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    dragging_ = false;
    pressGlobal_ = e->globalPosition().toPoint();
    // The offset from the window's corner to the press keeps the same point under the cursor while
    // dragging.
    pressOffset_ = pressGlobal_ - pos();
}

void CharacterWindow::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_)
        return;
    QPoint global = e->globalPosition().toPoint();
    // Moves shorter than the platform's drag distance, in Manhattan length, still count as a
    // possible click.
    if (!dragging_ && (global - pressGlobal_).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!dragging_) {
        dragging_ = true;
        // DragStart reports where the press was, not where the cursor is now.
        if (calls_.DragStart)
            calls_.DragStart(KeysOf(e), pressGlobal_);
    }
    move(global - pressOffset_);
}

void CharacterWindow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    QPoint global = e->globalPosition().toPoint();
    // A release after a drag reports DragComplete instead of Click.
    if (dragging_) {
        dragging_ = false;
        if (calls_.DragComplete)
            calls_.DragComplete(KeysOf(e), global);
    } else if (calls_.Click) {
        calls_.Click(KeysOf(e), global);
    }
}

void CharacterWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && calls_.DoubleClick)
        calls_.DoubleClick(KeysOf(e), e->globalPosition().toPoint());
}

void CharacterWindow::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    // The balloon is moved only while it is visible.
    if (balloon_->isVisible())
        balloon_->PlaceAt(frameGeometry());
}

void CharacterWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    balloon_->hide();
}
