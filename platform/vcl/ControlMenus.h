#pragma once
// The popup menu of a control: the control's PopupMenu names a TPopupMenu of its form, which
// opens on a right click on the control.
#include <QPoint>
#include <QString>

class QWidget;

// Opens the TPopupMenu named menuName among the components of control's window at the screen
// position; does nothing when menuName is empty. Raises an Exception naming the menu when the
// window has no such menu.
void PopupControlMenu(QWidget* control, const QString& menuName, QPoint globalPos);
