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
    explicit TComboBoxStrings(TComboBox* box) : box_(box) {}

protected:
    void Changed() override;

private:
    TComboBox* box_;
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
    QString Style() const { return style_; }
    void SetStyle(const QString& style);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height) { itemHeight_ = height; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    QString PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(const QString& name) { popupMenu_ = name; }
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

    QString style_ = "csDropDown";
    int itemHeight_ = 0;
    int helpContext_ = 0;
    QString popupMenu_;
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

    bool Flat() const { return flat_; }
    void SetFlat(bool on) { flat_ = on; }
    bool Etched() const { return etched_; }
    void SetEtched(bool on) { etched_ = on; }
    bool FocusBorder() const { return focusBorder_; }
    void SetFocusBorder(bool on) { focusBorder_ = on; }
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width) { buttonWidth_ = width; }
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool on) { ctl3D_ = on; }

private:
    bool flat_ = false;
    bool etched_ = false;
    bool focusBorder_ = true;
    int buttonWidth_ = 0;
    bool ctl3D_ = true;
};
