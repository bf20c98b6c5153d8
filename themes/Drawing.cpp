#include "themes/Drawing.h"

#include "platform/gui/QtColor.h"
#include "themes/core/Brushed.h"
#include "themes/core/Colors.h"
#include "themes/core/Ramps.h"

#include <algorithm>
#include <vector>

namespace themes {

using gui::GetBValue;
using gui::GetGValue;
using gui::GetRValue;
using gui::clNone;

void AlphaSetPixel(Canvas& canvas, int X, int Y, int Alpha, TColor C)
{
    if (Alpha <= 0 || C == clNone)
        return;
    if (Alpha >= 255) {
        canvas.setPixel(X, Y, C);
        return;
    }
    const TColor present = canvas.pixel(X, Y);
    if (present == clNone)
        return;
    C = gui::ColorToRGB(C);
    const int a = Alpha >= 128 ? Alpha + 1 : Alpha;
    const auto mix = [a](int c, int p) { return (c * a + p * (256 - a) + 127) >> 8; };
    canvas.setPixel(X, Y, gui::RGB(mix(GetRValue(C), GetRValue(present)), mix(GetGValue(C), GetGValue(present)),
                                   mix(GetBValue(C), GetBValue(present))));
}

bool FillRectColor(Canvas& canvas, const TRect& Rect, TColor C)
{
    if (C == clNone)
        return false;
    canvas.fillRect(Rect, C);
    return true;
}

bool FrameRectColor(Canvas& canvas, TRect& Rect, TColor C, bool Shrink)
{
    if (C != clNone)
        canvas.frameRect(Rect, C);
    if (Shrink)
        gui::InflateRect(Rect, -1, -1);
    return C != clNone;
}

bool DrawLineColor(Canvas& canvas, int X1, int Y1, int X2, int Y2, TColor C)
{
    if (C == clNone)
        return false;
    canvas.save();
    canvas.setPenColor(C);
    canvas.moveTo(X1, Y1);
    canvas.lineTo(X2, Y2);
    canvas.restore();
    return true;
}

bool PolylineColor(Canvas& canvas, std::span<const TPoint> Points, TColor C)
{
    if (C == clNone)
        return false;
    canvas.save();
    canvas.setPenColor(C);
    canvas.polyline(Points);
    canvas.restore();
    return true;
}

bool PolygonColor(Canvas& canvas, std::span<const TPoint> Points, TColor Outline, TColor Fill)
{
    if (Outline == clNone && Fill == clNone)
        return false;
    canvas.save();
    canvas.setPenColor(Outline);
    canvas.setBrushColor(Fill);
    canvas.polygon(Points);
    canvas.restore();
    return true;
}

bool RoundRectColor(Canvas& canvas, int L, int T, int R, int B, int EllipseW, int EllipseH, TColor Outline,
                    TColor Fill)
{
    if (Outline == clNone && Fill == clNone)
        return false;
    canvas.save();
    canvas.setPenColor(Outline);
    canvas.setBrushColor(Fill);
    canvas.roundRect(gui::Rect(L, T, R, B), EllipseW, EllipseH);
    canvas.restore();
    return true;
}

bool FillRectChecker(Canvas& canvas, const TRect& Rect, TColor C1, TColor C2)
{
    if (C1 == clNone && C2 == clNone)
        return false;
    canvas.ditherFill(Rect, C1, C2);
    return true;
}

void FrameRectTwoTone(Canvas& canvas, TRect& Rect, TColor TopLeft, TColor BottomRight, bool ShrinkTopLeft)
{
    --Rect.Right;
    --Rect.Bottom;
    const TPoint first[] = {{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}};
    const TPoint second[] = {{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}};
    PolylineColor(canvas, first, TopLeft);
    PolylineColor(canvas, second, BottomRight);
    if (ShrinkTopLeft) {
        ++Rect.Left;
        ++Rect.Top;
    } else {
        --Rect.Right;
        --Rect.Bottom;
    }
}

void PaintGradientRect(Canvas& canvas, const TRect& Rect, TColor C1, TColor C2, int Direction)
{
    if (!canvas.rectVisible(Rect) || C1 == clNone || C2 == clNone)
        return;
    C1 = gui::ColorToRGB(C1);
    C2 = gui::ColorToRGB(C2);
    const bool across = Direction == 0;
    const int length = across ? Rect.Width() : Rect.Height();
    if (length < 1)
        return;
    // Only the steps the clip lets through are drawn, as one image of one-pixel bands.
    TRect visible;
    if (!gui::IntersectRect(visible, Rect, canvas.clipBox()))
        return;
    const GradientRamp& ramp = GetGradientRamp(length, C1, C2);
    QImage bands(visible.Width(), visible.Height(), QImage::Format_RGB32);
    if (across) {
        auto* first = reinterpret_cast<QRgb*>(bands.scanLine(0));
        for (int x = 0; x < visible.Width(); ++x)
            first[x] = ColorToPixel(ramp[std::size_t(visible.Left - Rect.Left + x)]);
        for (int y = 1; y < visible.Height(); ++y)
            CopyLongs(reinterpret_cast<const std::uint32_t*>(first), reinterpret_cast<std::uint32_t*>(bands.scanLine(y)),
                      visible.Width());
    } else {
        for (int y = 0; y < visible.Height(); ++y)
            FillLongs(reinterpret_cast<std::uint32_t*>(bands.scanLine(y)), visible.Width(),
                      ColorToPixel(ramp[std::size_t(visible.Top - Rect.Top + y)]));
    }
    canvas.drawImage(visible.TopLeft(), bands);
}

void FillRectBrushed(Canvas& canvas, std::optional<TPoint> Origin, const TRect& Rect, TColor Color, int Amplitude)
{
    if (Color == clNone || !canvas.rectVisible(Rect))
        return;
    TRect area;
    if (!gui::IntersectRect(area, Rect, canvas.clipBox()))
        return;
    const TPoint origin = Origin.value_or(TPoint{});
    const BrushedSlot& slot = GetBrushedSlot(ColorToPixel(Color), Amplitude);
    const auto& table = BrushedRowTable();
    QImage texture(area.Width(), area.Height(), QImage::Format_RGB32);
    for (int y = area.Top; y < area.Bottom; ++y) {
        const BrushedRow& row = table[std::size_t((y - origin.Y + 65536) % 1024)];
        const std::vector<std::uint32_t>& pattern = slot.Rows[std::size_t(row.Pattern)];
        const int len = int(pattern.size());
        auto* line = reinterpret_cast<std::uint32_t*>(texture.scanLine(y - area.Top));
        // Copies repeat every len pixels from Origin.x - offset, whichever side of the area that lies.
        const int start = origin.X - row.Offset;
        int phase = (area.Left - start) % len;
        if (phase < 0)
            phase += len;
        int x = 0;
        while (x < area.Width()) {
            const int n = std::min(len - phase, area.Width() - x);
            CopyLongs(pattern.data() + phase, line + x, n);
            x += n;
            phase = 0;
        }
    }
    canvas.drawImage(area.TopLeft(), texture);
}

} // namespace themes
