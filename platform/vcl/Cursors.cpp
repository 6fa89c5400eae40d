/*
 * Maps the class library's cursor numbers to Qt cursor shapes and back through one table.
 */
#include "vcl/Cursors.h"

#include "base/SysUtils.h"

#include <string>

namespace {
struct CursorShape {
    TCursor Cursor;
    Qt::CursorShape Shape;
};
const CursorShape shapes[] = {
    {crArrow, Qt::ArrowCursor},
    {crHourGlass, Qt::WaitCursor},
    {crHandPoint, Qt::PointingHandCursor},
};
} // namespace

void SetControlCursor(QWidget* control, TCursor cursor)
{
    if (cursor == crDefault) {
        control->unsetCursor();
        // A window keeps the flag through unsetCursor.
        control->setAttribute(Qt::WA_SetCursor, false);
        return;
    }
    for (const CursorShape& s : shapes)
        if (s.Cursor == cursor) {
            control->setCursor(s.Shape);
            return;
        }
    throw Exception("Unbekannter Mauszeiger " + std::to_string(cursor));
}

TCursor ControlCursor(const QWidget* control)
{
    // WA_SetCursor is set by setCursor; without it the control shows its parent's cursor.
    if (!control->testAttribute(Qt::WA_SetCursor))
        return crDefault;
    for (const CursorShape& s : shapes)
        if (s.Shape == control->cursor().shape())
            return s.Cursor;
    // A shape outside the table, set by other code, reads as crDefault.
    return crDefault;
}
