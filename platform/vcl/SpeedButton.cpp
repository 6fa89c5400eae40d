/*
 * Every setter stores its value and calls Arrange, which chooses the tool button style from the
 * icon, the caption and the layout. Glyphs come from the picture resources; a click is passed on
 * as OnClick, and a right click opens the named popup menu or, with no name set, falls back to
 * QToolButton's handling.
 */
#include "vcl/SpeedButton.h"

#include "base/SysUtils.h"
#include "vcl/ControlMenus.h"
#include "vcl/Resources.h"

#include <QContextMenuEvent>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { emit OnClick(this); });
    Arrange();
}

void TSpeedButton::SetCaption(const QString& caption)
{
    setText(caption);
    Arrange();
}

void TSpeedButton::SetGlyph(const QString& name)
{
    QPixmap pm;
    if (!name.isEmpty()) {
        pm = LoadPictureResource(name.toStdString());
        // A missing resource throws before glyph_ or the icon change, so the old glyph stays.
        if (pm.isNull())
            throw Exception("Ressource " + name.toStdString() + " wurde nicht gefunden");
    }
    glyph_ = name;
    setIcon(pm.isNull() ? QIcon() : QIcon(pm));
    if (!pm.isNull())
        setIconSize(pm.size());
    Arrange();
}

void TSpeedButton::SetLayout(const QString& layout)
{
    if (layout != "blGlyphLeft" && layout != "blGlyphTop")
        throw Exception("Ungültiger Wert für Layout: " + layout.toStdString());
    layout_ = layout;
    Arrange();
}

void TSpeedButton::Arrange()
{
    // No icon gives text only, whatever the layout; an icon with an empty caption gives icon only.
    if (icon().isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (text().isEmpty())
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else if (layout_ == "blGlyphTop")
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    else
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::Click()
{
    if (isEnabled())
        click();
}

void TSpeedButton::contextMenuEvent(QContextMenuEvent* event)
{
    if (popupMenu_.isEmpty()) {
        QToolButton::contextMenuEvent(event);
        return;
    }
    event->accept();
    PopupControlMenu(this, popupMenu_, event->globalPos());
}
