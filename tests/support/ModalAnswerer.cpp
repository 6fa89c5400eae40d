/*
 * An application-wide event filter notes each modal dialog or form as it is shown. A single-shot
 * timer later answers it through Answer, which runs the BeforeAnswer hook first.
 */
#include "support/ModalAnswerer.h"

#include "vcl/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

ModalAnswerer::ModalAnswerer(QString button, int afterMs) : button_(std::move(button)), afterMs_(afterMs)
{
    qApp->installEventFilter(this);
}

ModalAnswerer::~ModalAnswerer() { qApp->removeEventFilter(this); }

std::vector<std::string> ModalAnswerer::Captions() const
{
    std::vector<std::string> captions;
    for (const ShownWindow& w : Shown)
        captions.push_back(w.caption);
    return captions;
}

std::vector<std::string> ModalAnswerer::AnsweredCaptions() const
{
    std::vector<std::string> captions;
    for (const ShownWindow& w : Shown)
        if (w.answered)
            captions.push_back(w.caption);
    return captions;
}

bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    // Only shows caused inside the application count, not ones the window system reports; every
    // other event passes on untouched.
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !window->isModal() ||
        !(qobject_cast<QDialog*>(window) || dynamic_cast<TForm*>(window)))
        return false;
    ShownWindow shown{window->windowTitle().toStdString(), "", false};
    if (auto* box = qobject_cast<QMessageBox*>(window))
        shown.text = box->text().toStdString();
    Shown.push_back(shown);
    QPointer<QWidget> open(window);
    // An index is kept, not a reference, because windows pushed onto Shown later can move its
    // elements.
    const size_t index = Shown.size() - 1;
    // QPointer turns null if the window is destroyed first; a window closed, hidden or covered by
    // another modal window by then stays unanswered.
    QTimer::singleShot(afterMs_, this, [this, open, index] {
        if (open && open->isVisible() && QApplication::activeModalWidget() == open)
            Answer(open, index);
    });
    // Returning false lets the show go on as usual.
    return false;
}

void ModalAnswerer::Answer(QWidget* window, size_t index)
{
    if (BeforeAnswer)
        BeforeAnswer(window);
    Shown[index].answered = true;
    QAbstractButton* chosen = nullptr;
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    // There is no break, so the last child with the caption wins; an empty caption matches none.
    for (QAbstractButton* button : buttons)
        if (!button_.isEmpty() && button->text() == button_)
            chosen = button;
    auto* box = qobject_cast<QMessageBox*>(window);
    if (!chosen && box && !box->buttons().isEmpty())
        chosen = box->buttons().front();
    // Falls back in order: the chosen button, then a form's ModalResult, then the dialog's reject.
    if (chosen)
        chosen->click();
    else if (auto* form = dynamic_cast<TForm*>(window))
        form->ModalResult = mrCancel;
    else if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
}
