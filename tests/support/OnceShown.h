#pragma once
// Acting on a window of a test once it is shown, and finding shown windows.
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// Polls until find() returns a widget, then calls act(widget) once; stops with the object's scope.
class OnceShown {
public:
    OnceShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act);

private:
    QTimer poll_;
};

// The visible top-level widget of class W with the object name, or null.
template <class W>
W* FindShown(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<W*>(w); typed && typed->isVisible() && w->objectName() == name)
            return typed;
    return nullptr;
}
