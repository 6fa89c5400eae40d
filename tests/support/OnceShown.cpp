#include "support/OnceShown.h"

OnceShown::OnceShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
{
    QObject::connect(&poll_, &QTimer::timeout, [this, find = std::move(find), act = std::move(act)] {
        if (QWidget* w = find()) {
            poll_.stop();
            act(w);
        }
    });
    poll_.start(10);
}
