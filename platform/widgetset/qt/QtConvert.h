// Conversions between the platform's values and Qt's: text, colours, fonts (with the font
// mapping of this platform), keys, mouse buttons and cursors.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>
#include <string>
#include <string_view>

#include "platform/core/Persistent.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

namespace kv {

inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQString(const QString& text) {
    return text.toStdString();
}

// A platform colour (system colours resolved) as Qt's.
QColor ToQColor(TColor color);

// The installed family that stands for a font name of the platform's forms: the Chinese
// system fonts ("宋体", "SimSun", ...) take the CJK font the bootstrap installs, the Western
// dialog fonts ("Tahoma", "MS Sans Serif", ...) a sans-serif one; other names stay.
QString MappedFamily(const std::string& name);
// The Qt font for a platform font: the mapped family with the CJK font behind it, the font's
// height in pixels (the cell height for a positive height, the character height for a
// negative one), its styles. Fonts are kept, so painting asks for each only once.
const QFont& ToQFont(const TFont& font);

// The virtual key of a Qt key (0 when the platform has none) and the shift state of modifiers.
Word VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});
bool MouseButtonOf(Qt::MouseButton button, TMouseButton& result);

Qt::CursorShape CursorShapeOf(TCursor cursor);

}  // namespace kv
