/*
 * Turns colour names into QColor: first the fixed names of the class library, then three system
 * colours read from the application palette, then any name Qt can parse.
 */
#include "vcl/ColorNames.h"

#include "base/SysUtils.h"

#include <QApplication>
#include <QPalette>

namespace {

struct NamedColor {
    const char* name;
    QRgb rgb;
};

// The fixed colours, by their values on the original platform.
const NamedColor kFixed[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x800000},  {"clGreen", 0x008000}, {"clOlive", 0x808000},
    {"clNavy", 0x000080},   {"clPurple", 0x800080},  {"clTeal", 0x008080},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0xFF0000},     {"clLime", 0x00FF00},  {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},  {"clWhite", 0xFFFFFF},
};

} // namespace

QColor StringToColor(const QString& name)
{
    // Surrounding blanks are dropped and names compare case-insensitively, so " CLRED " gives
    // 0xFF0000.
    const QString n = name.trimmed();
    for (const auto& c : kFixed)
        if (n.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor(c.rgb);
    // System colours are read at each call, so they follow whatever palette is in force then.
    if (n.compare(QLatin1String("clBtnFace"), Qt::CaseInsensitive) == 0)
        return QApplication::palette().color(QPalette::Button);
    if (n.compare(QLatin1String("clWindow"), Qt::CaseInsensitive) == 0)
        return QApplication::palette().color(QPalette::Base);
    if (n.compare(QLatin1String("clWindowText"), Qt::CaseInsensitive) == 0)
        return QApplication::palette().color(QPalette::WindowText);
    QColor qt = QColor::fromString(n);
    if (!qt.isValid())
        throw Exception("'" + n.toStdString() + "' ist kein gültiger Farbwert");
    return qt;
}

QColor VariantToColor(const QVariant& value)
{
    // Any other type goes through its text form, so a value that is no colour raises the same
    // Exception as a bad name.
    if (value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>();
    return StringToColor(value.toString());
}
