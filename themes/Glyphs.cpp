#include "themes/Glyphs.h"

#include "platform/gui/QtColor.h"
#include "themes/core/Colors.h"

#include <algorithm>
#include <cassert>

namespace themes {

namespace {

QImage& workBitmap2()
{
    static QImage image;
    return image;
}

// Pixel luminance of the glyph effects (their blue weight is 29).
int luminance(QRgb p)
{
    return 76 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p);
}

// The image's size cut to the rectangle.
QSize effectiveSize(const TRect& rect, const ImageList& images)
{
    return {std::max(0, std::min(images.Width(), rect.Width())), std::max(0, std::min(images.Height(), rect.Height()))};
}

// The area under the glyph, and the same with the glyph drawn on it; every pixel where the two
// differ is recomputed from (glyph, background) and the result goes back to the canvas.
template <typename F>
void changedPixels(Canvas& canvas, const TRect& rect, const ImageList& images, int index, F recompute)
{
    const QSize size = effectiveSize(rect, images);
    if (size.isEmpty() || index < 0 || index >= images.Count())
        return;
    const TRect area = gui::Bounds(rect.Left, rect.Top, size.width(), size.height());
    QImage work1 = canvas.copyArea(area).convertToFormat(QImage::Format_RGB32);
    QImage& work2 = workBitmap2();
    work2 = work1;
    work2.detach();
    {
        Canvas glyph(work2);
        images.Draw(glyph, 0, 0, index, true);
    }
    for (int y = 0; y < work1.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(work1.scanLine(y));
        const auto* drawn = reinterpret_cast<const QRgb*>(work2.constScanLine(y));
        for (int x = 0; x < work1.width(); ++x)
            if ((drawn[x] ^ out[x]) & 0xFFFFFF)
                out[x] = 0xFF000000u | recompute(drawn[x], out[x]);
    }
    canvas.drawImage(area.TopLeft(), work1);
}

// Red and blue in one multiplication, green in another.
QRgb mixPixels(QRgb a, QRgb b, int weightA)
{
    const unsigned wa = unsigned(weightA), wb = 255u - wa;
    const unsigned rb = (((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb) >> 8) & 0xFF00FFu;
    const unsigned g = (((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb) >> 8) & 0x00FF00u;
    return rb | g;
}

QImage monoMask(const QImage& shape, const std::function<bool(QRgb)>& set)
{
    QImage mask(shape.size(), QImage::Format_Mono);
    mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mask.fill(0);
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x)
            if (set(shape.pixel(x, y)))
                mask.setPixel(x, y, 1);
    return mask;
}

// The glyph drawn at ratio 1 on a ground, for the one-bit effects.
QImage glyphOn(const ImageList& images, int index, QSize size, QRgb ground)
{
    QImage work(size, QImage::Format_RGB32);
    work.fill(ground);
    Canvas glyph(work);
    images.Draw(glyph, 0, 0, index, true);
    return work;
}

void blitMask(Canvas& canvas, const TRect& rect, const QImage& mask, TColor color)
{
    canvas.maskBlit(rect.TopLeft(), mask, color);
}

} // namespace

void PaintGlyphBrightened(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, bool Brighten)
{
    if (!Brighten) {
        Images.Draw(canvas, Rect.Left, Rect.Top, Index, true);
        return;
    }
    changedPixels(canvas, Rect, Images, Index, [](QRgb g, QRgb) -> QRgb {
        const int l = luminance(g);
        if (l > 64768)
            g = 0;
        else if (l < 25600)
            g = 0xFFFFFF;
        const auto up = [](int c) { return std::min(c + 32, 255); };
        return qRgb(up(qRed(g)), up(qGreen(g)), up(qBlue(g))) & 0xFFFFFF;
    });
}

void PaintGlyphFaded(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, int Opacity)
{
    changedPixels(canvas, Rect, Images, Index,
                  [Opacity](QRgb g, QRgb p) { return mixPixels(g, p, Opacity); });
}

void PaintGlyphTinted(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, int Opacity,
                      TColor Color)
{
    const QRgb tint = ColorToPixel(Color);
    changedPixels(canvas, Rect, Images, Index, [Opacity, tint](QRgb g, QRgb) { return mixPixels(g, tint, Opacity); });
}

void PaintGlyphDarkening(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, int Depth)
{
    assert(Depth >= 0 && Depth <= 2);
    static constexpr int Div[] = {3, 8, 20};
    static constexpr int Base[] = {170, 224, 243};
    const int d = Div[std::clamp(Depth, 0, 2)], b = Base[std::clamp(Depth, 0, 2)];
    changedPixels(canvas, Rect, Images, Index, [d, b](QRgb g, QRgb p) -> QRgb {
        const unsigned k = unsigned(std::min((luminance(g) >> 8) / d + b, 255));
        const unsigned rb = (((p & 0xFF00FFu) * k) >> 8) & 0xFF00FFu;
        const unsigned gg = (((p & 0x00FF00u) * k) >> 8) & 0x00FF00u;
        return rb | gg;
    });
}

void PaintGlyphSilhouette(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, TColor Color)
{
    const QSize size = effectiveSize(Rect, Images);
    if (Color == gui::clNone || size.isEmpty() || Index < 0 || Index >= Images.Count())
        return;
    const QImage drawn = glyphOn(Images, Index, size, qRgb(255, 255, 255));
    blitMask(canvas, Rect, monoMask(drawn, [](QRgb p) {
                 return (p & 0xFFFFFF) == 0 || luminance(p) < 46081;
             }),
             Color);
}

void PaintGlyphSolid(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, TColor Color)
{
    const QSize size = effectiveSize(Rect, Images);
    if (Color == gui::clNone || size.isEmpty() || Index < 0 || Index >= Images.Count())
        return;
    constexpr QRgb Key = 2110017;
    const QImage drawn = glyphOn(Images, Index, size, 0xFF000000u | Key);
    blitMask(canvas, Rect, monoMask(drawn, [](QRgb p) { return (p & 0xFFFFFF) != Key; }), Color);
}

void PaintGlyphMono(Canvas& canvas, int X, int Y, const ImageList& Images, int Index, TColor Color)
{
    if (Color == gui::clNone || Index < 0 || Index >= Images.Count())
        return;
    const QImage shape = Images.monoRendering(Index);
    canvas.maskBlit({X, Y}, monoMask(shape, [](QRgb p) { return qAlpha(p) != 0; }), Color);
}

void PaintGlyphMonoCentered(Canvas& canvas, const TRect& Rect, const ImageList& Images, int Index, TColor Color)
{
    PaintGlyphMono(canvas, (Rect.Left + Rect.Right - Images.Width() + 1) / 2,
                   (Rect.Top + Rect.Bottom - Images.Height() + 1) / 2, Images, Index, Color);
}

void PaintPatternCentered(Canvas& canvas, const TRect& Rect, int Width, int Height, const gui::Pattern8x8& Pattern,
                          TColor Color)
{
    if (Color == gui::clNone || Width <= 0 || Height <= 0)
        return;
    Width = std::min(Width, 8);
    Height = std::min(Height, 8);
    QImage mask(Width, Height, QImage::Format_Mono);
    mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mask.fill(0);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if ((Pattern.Rows[std::size_t(y)] >> (7 - x)) & 1)
                mask.setPixel(x, y, 1);
    canvas.maskBlit({(Rect.Left + Rect.Right - Width + 1) / 2, (Rect.Top + Rect.Bottom - Height + 1) / 2}, mask,
                    Color);
}

void RecreateWorkBitmaps()
{
    workBitmap2() = QImage();
}

} // namespace themes
