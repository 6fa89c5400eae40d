/*
 * Opens the popup menu a control names, found by objectName among its window's descendants.
 */
#include "vcl/ControlMenus.h"

#include "base/SysUtils.h"
#include "vcl/Menus.h"

#include <QWidget>

void PopupControlMenu(QWidget* control, const QString& menuName, QPoint globalPos)
{
    if (menuName.isEmpty())
        return;
    // findChild searches recursively and takes the first match.
    auto* menu = control->window()->findChild<TPopupMenu*>(menuName);
    if (!menu)
        throw Exception(control->objectName().toStdString() + ": das Menü " + menuName.toStdString() +
                        " fehlt im Formular");
    menu->Popup(globalPos.x(), globalPos.y());
}
