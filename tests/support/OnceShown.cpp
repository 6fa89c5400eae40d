#include "support/OnceShown.h"

OnceShown::OnceShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
{
    QObject::connect(&FPoll, &QTimer::timeout, [this, find = std::move(find), act = std::move(act)] {
        if (QWidget* w = find()) {
            FPoll.stop();
            act(w);
        }
    });
    FPoll.start(10);
}
