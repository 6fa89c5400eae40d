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
      Character(character),
      Calls(std::move(callbacks)),
      Balloon(std::make_unique<SpeechBalloon>())
{
    setObjectName("AgentCharacterWindow");
    setWindowTitle(QString::fromStdString(character.Name));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(character.Width, character.Height);
    StepTimer.setSingleShot(true);
    QObject::connect(&StepTimer, &QTimer::timeout, this, [this] { NextStep(); });
    // A fixed place until a client sets one, rather than the window manager's choice.
    move(0, 0);
    ShowFrame(0);
}

CharacterWindow::~CharacterWindow() = default;

void CharacterWindow::ShowFrame(int index)
{
    if (index < 0 || size_t(index) >= Character.Frames.size() || index == Frame)
        return;
    Frame = index;
    // The window takes the shape of the frame's visible pixels.
    const QImage& image = Character.Frames[size_t(index)];
    QBitmap shape = QBitmap::fromImage(image.createAlphaMask());
    if (!shape.isNull())
        setMask(shape);
    update();
}

void CharacterWindow::Play(const CharacterAnimation& animation, bool loop, std::function<void()> done)
{
    StepTimer.stop();
    Steps = &animation;
    StepIndex = 0;
    Loop = loop;
    Done = std::move(done);
    const AnimationStep& first = animation.Steps.front();
    ShowFrame(first.Frame);
    StepTimer.start(first.DurationMs);
}

void CharacterWindow::StopAnimation()
{
    StepTimer.stop();
    Steps = nullptr;
    Done = nullptr;
}

void CharacterWindow::NextStep()
{
    if (!Steps)
        return;
    if (++StepIndex >= Steps->Steps.size()) {
        if (!Loop) {
            Steps = nullptr;
            // The callback may start the next animation.
            std::function<void()> done = std::move(Done);
            Done = nullptr;
            if (done)
                done();
            return;
        }
        StepIndex = 0;
    }
    const AnimationStep& step = Steps->Steps[StepIndex];
    ShowFrame(step.Frame);
    StepTimer.start(step.DurationMs);
}

void CharacterWindow::ShowBalloon(const QString& text)
{
    Balloon->SetText(text);
    Balloon->PlaceAt(frameGeometry());
    if (isVisible())
        Balloon->show();
}

void CharacterWindow::HideBalloon()
{
    Balloon->hide();
    Balloon->SetText(QString());
}

bool CharacterWindow::BalloonShown() const { return !Balloon->Text().isEmpty(); }

void CharacterWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    if (Frame >= 0)
        p.drawImage(0, 0, Character.Frames[size_t(Frame)]);
}

void CharacterWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        if (Calls.ContextMenu)
            Calls.ContextMenu(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    Pressed = true;
    Dragging = false;
    PressGlobal = e->globalPosition().toPoint();
    PressOffset = PressGlobal - pos();
}

void CharacterWindow::mouseMoveEvent(QMouseEvent* e)
{
    if (!Pressed)
        return;
    QPoint global = e->globalPosition().toPoint();
    if (!Dragging && (global - PressGlobal).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!Dragging) {
        Dragging = true;
        if (Calls.DragStart)
            Calls.DragStart(KeysOf(e), PressGlobal);
    }
    move(global - PressOffset);
}

void CharacterWindow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !Pressed)
        return;
    Pressed = false;
    QPoint global = e->globalPosition().toPoint();
    if (Dragging) {
        Dragging = false;
        if (Calls.DragComplete)
            Calls.DragComplete(KeysOf(e), global);
    } else if (Calls.Click) {
        Calls.Click(KeysOf(e), global);
    }
}

void CharacterWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && Calls.DoubleClick)
        Calls.DoubleClick(KeysOf(e), e->globalPosition().toPoint());
}

void CharacterWindow::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (Balloon->isVisible())
        Balloon->PlaceAt(frameGeometry());
}

void CharacterWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    Balloon->hide();
}
