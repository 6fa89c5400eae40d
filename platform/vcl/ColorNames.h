#pragma once
// The class library's colour names (clBlue, clGray, clBtnFace, ...) as Qt colours.
#include <QColor>
#include <QString>
#include <QVariant>

// A colour name of the class library, or any name or "#rrggbb" Qt knows. Raises an Exception
// naming the text when it is no colour.
QColor StringToColor(const QString& name);

// A colour property's value: a QColor as it is, a text through StringToColor.
QColor VariantToColor(const QVariant& value);
