#pragma once
// Qt application, a fresh Application per test, a watchdog for every test that runs a loop, and
// a helper that acts on a window once it is shown.
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>

class VclTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Fails the test and ends every loop when it runs out.
class Watchdog {
public:
    Watchdog();
    ~Watchdog();

private:
    QTimer FTimer;
};

// Polls until find() returns a widget, then calls act(widget) once.
void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act);

// The visible top-level widget of class W and the object name, or null.
template <class W>
W* FindShown(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<W*>(w); typed && typed->isVisible() && w->objectName() == name)
            return typed;
    return nullptr;
}
