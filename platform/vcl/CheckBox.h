#pragma once
// Check boxes. A click by the user toggles the box and then raises OnClick, with Checked already
// holding the new state; setting Checked from code raises nothing.
#include "vcl/Cursors.h"

#include <QCheckBox>
#include <QString>

class TCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)

public:
    explicit TCheckBox(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
    // Kept for the help system; nothing here shows help.
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    QString Hint() const { return toolTip(); }
    TCursor Cursor() const { return ControlCursor(this); }
    void SetCursor(TCursor cursor) { SetControlCursor(this, cursor); }

signals:
    void OnClick(QObject* Sender);

private:
    int helpContext_ = 0;
};

// The check box of a third-party library, with its look settings. The look is the class library's
// own; the settings are kept.
class TdxfCheckBox : public TCheckBox {
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)

public:
    explicit TdxfCheckBox(QWidget* parent = nullptr) : TCheckBox(parent) {}

    int Style() const { return style_; }
    void SetStyle(int style) { style_ = style; }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index) { groupIndex_ = index; }

private:
    int style_ = 0;
    int groupIndex_ = 0;
};
