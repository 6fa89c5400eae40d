#pragma once
// Combo boxes. Picking an entry raises OnChange (also when it is the entry already shown);
// setting ItemIndex or the items from code raises nothing.
#include "base/AnsiString.h"
#include "vcl/Classes.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

class TComboBox;

// The entries of a combo box; every change shows them anew.
class TComboBoxStrings : public TStrings {
public:
    explicit TComboBoxStrings(TComboBox* box) : FBox(box) {}

protected:
    void Changed() override;

private:
    TComboBox* FBox;
};

class TComboBox : public QComboBox {
    Q_OBJECT
    // Set from a form file: the entries.
    Q_PROPERTY(QStringList Items READ ItemsList WRITE SetItemsList)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    // "csDropDownList" (only the entries) or "csDropDown" (free text as well).
    Q_PROPERTY(QString Style READ Style WRITE SetStyle)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    // The name of a TPopupMenu of the form, opened by a right click.
    Q_PROPERTY(QString PopupMenu READ PopupMenu WRITE SetPopupMenu)

public:
    explicit TComboBox(QWidget* parent = nullptr);
    ~TComboBox() override;

    TComboBoxStrings* const Items;

    // -1 when no entry is selected. Raises an Exception for an index outside -1 to Count - 1.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    // The selected entry's text ("" when none is selected).
    AnsiString Text() const { return currentText().toStdString(); }
    QString Style() const { return FStyle; }
    void SetStyle(const QString& style);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height) { FItemHeight = height; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }
    QString PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(const QString& name) { FPopupMenu = name; }
    QString Hint() const { return toolTip(); }

signals:
    void OnChange(QObject* Sender);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TComboBoxStrings;
    void ShowItems();
    QStringList ItemsList() const;
    void SetItemsList(const QStringList& items);

    QString FStyle = "csDropDown";
    int FItemHeight = 0;
    int FHelpContext = 0;
    QString FPopupMenu;
};

// The combo box of a third-party library, with its look settings. The look is the class library's
// own; the settings are kept.
class TAdvComboBox : public TComboBox {
    Q_OBJECT
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool Etched READ Etched WRITE SetEtched)
    Q_PROPERTY(bool FocusBorder READ FocusBorder WRITE SetFocusBorder)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)

public:
    explicit TAdvComboBox(QWidget* parent = nullptr) : TComboBox(parent) {}

    bool Flat() const { return FFlat; }
    void SetFlat(bool on) { FFlat = on; }
    bool Etched() const { return FEtched; }
    void SetEtched(bool on) { FEtched = on; }
    bool FocusBorder() const { return FFocusBorder; }
    void SetFocusBorder(bool on) { FFocusBorder = on; }
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int width) { FButtonWidth = width; }
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool on) { FCtl3D = on; }

private:
    bool FFlat = false;
    bool FEtched = false;
    bool FFocusBorder = true;
    int FButtonWidth = 0;
    bool FCtl3D = true;
};
