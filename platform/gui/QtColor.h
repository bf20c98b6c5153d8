#pragma once
// TColor <-> QColor at the edge of our drawing layer.
#include "platform/gui/core/Color.h"

#include <QColor>

namespace gui {

// System colours resolve through the classic table; clNone gives an invalid QColor.
QColor toQColor(TColor C);
// Opaque ARGB32 value of an RGB or system colour (clNone: fully transparent).
QRgb toQRgb(TColor C);
// The RGB value of a colour; alpha is dropped, an invalid colour gives clNone.
TColor fromQColor(const QColor& C);
TColor fromQRgb(QRgb C);

} // namespace gui
