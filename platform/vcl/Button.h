#pragma once
// A push button. A click with a modal result sets the result of the form the button is on.
#include <QPushButton>
#include <QString>

class TButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    // mrNone (0) leaves the form's result alone.
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // Acts as a click by the user.
    void Click();

signals:
    void OnClick(QObject* Sender);

private:
    int modalResult_ = 0;
};
