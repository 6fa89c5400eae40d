#pragma once
// A speed button: a caption with an optional picture (Glyph), flat or raised. It never takes the
// keyboard focus; a click raises OnClick, a right click opens its PopupMenu.
#include "vcl/Cursors.h"

#include <QString>
#include <QToolButton>

class TSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    // The name of a picture resource (RegisterPictureResource); "" shows none.
    Q_PROPERTY(QString Glyph READ Glyph WRITE SetGlyph)
    // Where the picture stands: "blGlyphLeft" (default, before the caption) or "blGlyphTop"
    // (above it).
    Q_PROPERTY(QString Layout READ Layout WRITE SetLayout)
    // Flat: the frame shows only while the mouse is over the button.
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(QString PopupMenu READ PopupMenu WRITE SetPopupMenu)

public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    QString Glyph() const { return glyph_; }
    // Raises an Exception naming the resource when there is no picture of that name.
    void SetGlyph(const QString& name);
    QString Layout() const { return layout_; }
    void SetLayout(const QString& layout);
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool on) { setAutoRaise(on); }
    QString PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(const QString& name) { popupMenu_ = name; }
    QString Hint() const { return toolTip(); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    TCursor Cursor() const { return ControlCursor(this); }
    void SetCursor(TCursor cursor) { SetControlCursor(this, cursor); }

    // Acts as a click by the user: nothing happens while the button is disabled.
    void Click();

signals:
    void OnClick(QObject* Sender);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Arrange();

    QString glyph_;
    QString layout_ = "blGlyphLeft";
    QString popupMenu_;
};
