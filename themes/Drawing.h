#pragma once
// Null-safe drawing routines of the themes: clNone draws nothing, and the routines that
// answer a Boolean answer whether the colour was not clNone.
#include "platform/gui/Canvas.h"

#include <optional>
#include <span>

namespace themes {

using gui::Canvas;
using gui::TColor;
using gui::TPoint;
using gui::TRect;

// Alpha 0: nothing; 255 and more: the colour; else mixed with the pixel that is there.
void AlphaSetPixel(Canvas& canvas, int X, int Y, int Alpha, TColor C);
bool FillRectColor(Canvas& canvas, const TRect& Rect, TColor C);
// With Shrink the rectangle then loses a pixel on each side (also for clNone).
bool FrameRectColor(Canvas& canvas, TRect& Rect, TColor C, bool Shrink);
bool DrawLineColor(Canvas& canvas, int X1, int Y1, int X2, int Y2, TColor C);
bool PolylineColor(Canvas& canvas, std::span<const TPoint> Points, TColor C);
// Nothing when both colours are clNone; either may be.
bool PolygonColor(Canvas& canvas, std::span<const TPoint> Points, TColor Outline, TColor Fill);
bool RoundRectColor(Canvas& canvas, int L, int T, int R, int B, int EllipseW, int EllipseH, TColor Outline,
                    TColor Fill);
// The 8 x 8 checkerboard: C1 where x + y is even relative to the brush origin.
bool FillRectChecker(Canvas& canvas, const TRect& Rect, TColor C1, TColor C2);
// Top and left lines in TopLeft, right and bottom in BottomRight; right and bottom first
// come in by one, then either left and top grow or right and bottom come in once more.
void FrameRectTwoTone(Canvas& canvas, TRect& Rect, TColor TopLeft, TColor BottomRight, bool ShrinkTopLeft);

// Direction 0: C1 at the left to C2 at the right; 1: top to bottom.
void PaintGradientRect(Canvas& canvas, const TRect& Rect, TColor C1, TColor C2, int Direction);
// The brushed-metal texture of Color, aligned to Origin (none: (0, 0)).
void FillRectBrushed(Canvas& canvas, std::optional<TPoint> Origin, const TRect& Rect, TColor Color, int Amplitude);

} // namespace themes
