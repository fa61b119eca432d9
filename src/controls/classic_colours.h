#pragma once

#include <QColor>

namespace vereskon::colours {

// The classic sixteen colours that the window layouts name.
inline const QColor aqua { 0x00, 0xFF, 0xFF };
inline const QColor lime { 0x00, 0xFF, 0x00 };
inline const QColor yellow { 0xFF, 0xFF, 0x00 };
inline const QColor silver { 0xC0, 0xC0, 0xC0 };
inline const QColor maroon { 0x80, 0x00, 0x00 };
inline const QColor navy { 0x00, 0x00, 0x80 };
inline const QColor red { 0xFF, 0x00, 0x00 };
inline const QColor blue { 0x00, 0x00, 0xFF };
inline const QColor black { 0x00, 0x00, 0x00 };

} // namespace vereskon::colours
