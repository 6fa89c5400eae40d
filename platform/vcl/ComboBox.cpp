/*
 * Backs the combo box with a TStrings whose every change rebuilds the widget's entries through
 * ShowItems. Signals are blocked while code rebuilds the list or sets the index or style, so
 * OnChange comes only from the user's pick.
 */
#include "vcl/ComboBox.h"

#include "vcl/ControlMenus.h"

#include <QContextMenuEvent>
#include <QSignalBlocker>

void TComboBoxStrings::Changed() { box_->ShowItems(); }

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), Items(new TComboBoxStrings(this))
{
    // Editable at the start to match the default style csDropDown.
    setEditable(true);
    // activated comes only from the user's pick, never from code.
    connect(this, &QComboBox::activated, this, [this] { emit OnChange(this); });
}

TComboBox::~TComboBox() { delete Items; }

void TComboBox::ShowItems()
{
    const QSignalBlocker quiet(this);
    // Taken before clear empties the widget: if entry 2 was "B" and the first entry is then
    // deleted, index 2 now shows "C" and the selection is dropped.
    const int selected = currentIndex();
    const QString shown = currentText();
    clear();
    for (int i = 0; i < Items->Count(); ++i)
        addItem(QString::fromStdString(Items->Strings(i)));
    // The selection stays where the same entry still stands; an edited text stays as it was.
    if (selected >= 0 && selected < count() && itemText(selected) == shown)
        setCurrentIndex(selected);
    else
        setCurrentIndex(-1);
    // clear also empties the edit field, so free text typed into an editable box is put back.
    if (isEditable() && currentIndex() < 0)
        setEditText(shown);
}

QStringList TComboBox::ItemsList() const
{
    QStringList items;
    for (int i = 0; i < Items->Count(); ++i)
        items << QString::fromStdString(Items->Strings(i));
    return items;
}

void TComboBox::SetItemsList(const QStringList& items)
{
    std::string text;
    // An item holding a line break becomes several entries once SetText splits the text.
    for (const QString& item : items)
        text += item.toStdString() + "\r\n";
    Items->SetText(text);
}

void TComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= count())
        throw Exception("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void TComboBox::SetStyle(const QString& style)
{
    if (style != "csDropDown" && style != "csDropDownList")
        throw Exception("Ungültiger Wert für Style: " + style.toStdString());
    style_ = style;
    const QSignalBlocker quiet(this);
    const int selected = currentIndex();
    setEditable(style == "csDropDown");
    setCurrentIndex(selected);
}

void TComboBox::contextMenuEvent(QContextMenuEvent* event)
{
    // Without a named menu the box keeps Qt's own context menu.
    if (popupMenu_.isEmpty()) {
        QComboBox::contextMenuEvent(event);
        return;
    }
    event->accept();
    PopupControlMenu(this, popupMenu_, event->globalPos());
}
