#pragma once
// The class library's cursor numbers, shown as Qt's cursor shapes.
#include <QWidget>

typedef int TCursor;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

// crDefault takes the parent's cursor again.
void SetControlCursor(QWidget* control, TCursor cursor);
// crDefault when the control has no cursor of its own.
TCursor ControlCursor(const QWidget* control);
