#include "platform/gui/QtColor.h"

namespace gui {

QRgb toQRgb(TColor C)
{
    if (C == clNone)
        return 0;
    const TColor rgb = ColorToRGB(C);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QColor toQColor(TColor C)
{
    if (C == clNone)
        return QColor();
    return QColor::fromRgb(toQRgb(C));
}

TColor fromQRgb(QRgb C)
{
    return RGB(qRed(C), qGreen(C), qBlue(C));
}

TColor fromQColor(const QColor& C)
{
    if (!C.isValid())
        return clNone;
    return fromQRgb(C.rgb());
}

} // namespace gui
