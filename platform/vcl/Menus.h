#pragma once
// Popup menus.
#include "vcl/Controls.h"

#include <QString>

class TMenuItem : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ CaptionText WRITE SetCaptionText)
public:
    explicit TMenuItem(QWidget* parent = nullptr);

    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);
    // Raises OnClick, as picking the item does.
    void Click();

signals:
    void OnClick(QObject* Sender);

private:
    QString CaptionText() const { return caption_; }
    void SetCaptionText(const QString& caption) { caption_ = caption; }

    QString caption_;
};

// The menu's items are its TMenuItem children, in the order of their creation (.ui order).
class TPopupMenu : public TNonVisualComponent {
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget* parent = nullptr);

    int Count() const;
    TMenuItem* Items(int index) const;

    // Opens the menu at the screen position and returns when it closes; a picked item's OnClick
    // runs before the return. While open, the menu is a QMenu named like this component, with
    // one action per item named like the item. The end of the application closes the menu, and
    // then no item runs; once the application has ended, the menu does not open.
    void Popup(int X, int Y);
};
