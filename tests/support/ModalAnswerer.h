#pragma once
// Answers the modal windows of a test as a user would: notes every modal window (message box,
// dialog, form) as it appears, and once it has been open for afterMs answers it if it is still
// the active modal window: clicks its button with the chosen caption, or, without that button
// or a caption, a message box's first button; a form gets mrCancel, a dialog is rejected.
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

struct ShownWindow {
    std::string caption;
    std::string text;      // a message box's text
    bool answered = false; // still open when its time came, and answered
};

class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(QString button = {}, int afterMs = 0);
    ~ModalAnswerer() override;

    // The windows in the order they appeared.
    std::vector<ShownWindow> Shown;
    std::vector<std::string> Captions() const;
    std::vector<std::string> AnsweredCaptions() const;

    // Runs just before a window is answered (a test's own look at that moment).
    std::function<void(QWidget* window)> BeforeAnswer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Answer(QWidget* window, size_t index);

    QString button_;
    int afterMs_;
};
