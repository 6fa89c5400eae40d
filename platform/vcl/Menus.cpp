/*
 * Menu items hold a caption and raise OnClick from Click. A popup menu builds a temporary QMenu
 * from its direct TMenuItem children each time Popup runs, and clicks the item that was picked
 * only after that menu has closed.
 */
#include "vcl/Menus.h"
#include "vcl/Forms.h"

#include <QMenu>
#include <QPointer>

TMenuItem::TMenuItem(QWidget* parent) : TNonVisualComponent(parent) {}

AnsiString TMenuItem::Caption() const { return caption_.toStdString(); }

void TMenuItem::SetCaption(const AnsiString& caption) { caption_ = QString::fromStdString(caption); }

void TMenuItem::Click() { emit OnClick(this); }

TPopupMenu::TPopupMenu(QWidget* parent) : TNonVisualComponent(parent) {}

int TPopupMenu::Count() const
{
    return static_cast<int>(findChildren<TMenuItem*>(Qt::FindDirectChildrenOnly).size());
}

TMenuItem* TPopupMenu::Items(int index) const
{
    // Count and Items read the same direct-children list, so valid indexes are 0..Count-1;
    // anything else raises.
    const QList<TMenuItem*> items = findChildren<TMenuItem*>(Qt::FindDirectChildrenOnly);
    if (index < 0 || index >= items.size())
        throw Exception("Menüindex außerhalb des gültigen Bereichs (" + std::to_string(index) + ")");
    return items[index];
}

namespace {
bool ApplicationEnded() { return Application && Application->Terminated(); }
} // namespace

void TPopupMenu::Popup(int X, int Y)
{
    if (ApplicationEnded())
        return;
    QMenu menu;
    menu.setObjectName(objectName());
    // QPointer turns null if the item is destroyed while the menu is open, so a deleted item is
    // never clicked.
    QPointer<TMenuItem> picked;
    for (TMenuItem* item : findChildren<TMenuItem*>(Qt::FindDirectChildrenOnly)) {
        QAction* action = menu.addAction(item->property("Caption").toString());
        action->setObjectName(item->objectName());
        QPointer<TMenuItem> target(item);
        // Triggering the action (by the user or by code) picks the item and closes the menu.
        QObject::connect(action, &QAction::triggered, &menu, [&picked, &menu, target] {
            picked = target;
            menu.close();
        });
    }
    // exec runs a nested event loop until the menu closes, so OnClick runs after the menu is gone
    // and not inside it.
    menu.exec(QPoint(X, Y));
    // The end of the application closes the menu; what was picked then no longer runs.
    if (picked && !ApplicationEnded())
        picked->Click();
}
