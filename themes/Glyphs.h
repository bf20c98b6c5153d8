#pragma once
// Effects on image-list glyphs. They read back what lies under the glyph, so the canvas must
// be image-backed (every Canvas is).
#include "platform/gui/Canvas.h"
#include "platform/gui/ImageList.h"

namespace themes {

using gui::Canvas;
using gui::ImageList;
using gui::TColor;
using gui::TRect;

// Dark pixels turn white and white ones black, then every channel + 32 (Brighten false: plain).
void PaintGlyphBrightened(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, bool Brighten);
// The glyph over what lies below at Opacity (0..255).
void PaintGlyphFaded(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, int Opacity);
// The glyph over Color at Opacity.
void PaintGlyphTinted(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, int Opacity,
                      TColor Color);
// A shadow of the glyph whose darkness follows its brightness; Depth 0..2, deeper is lighter.
void PaintGlyphDarkening(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, int Depth);
// The glyph's dark pixels in Color.
void PaintGlyphSilhouette(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, TColor Color);
// The glyph's whole shape in Color.
void PaintGlyphSolid(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, TColor Color);
// The image list's one-bit rendering, its set bits in Color.
void PaintGlyphMono(Canvas& canvas, int X, int Y, const ImageList& Images, int Index, TColor Color);
void PaintGlyphMonoCentered(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, TColor Color);
// The 8 x 8 pattern's set bits (bit 7 leftmost), Width x Height of it, centred in Rect.
void PaintPatternCentered(Canvas& canvas, const TRect& Rect, int Width, int Height, const gui::Pattern8x8& Pattern,
                          TColor Color);

// The glyph effects' work images are dropped (the theme manager does it on a refresh).
void RecreateWorkBitmaps();

} // namespace themes
