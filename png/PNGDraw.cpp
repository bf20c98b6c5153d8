// Drawing a PNG picture on a canvas by its transparency, and its conversions to and from
// bitmaps (QImage) and the clipboard.
#include "platform/gui/Canvas.h"
#include "platform/gui/QtColor.h"
#include "png/PNG.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace png
{
namespace
{

QList<QRgb> colorTable(const TPNGObject& picture, int count)
{
    QList<QRgb> table;
    const std::vector<gui::TColor> palette = picture.GetPalette();
    for (int i = 0; i < count; ++i)
        table.append(gui::toQRgb(i < int(palette.size()) ? palette[std::size_t(i)] : gui::clBlack));
    return table;
}

// A black 32-bit bitmap with the picture drawn on it.
QImage drawnBitmap(const TPNGObject& picture)
{
    QImage image(picture.GetWidth(), picture.GetHeight(), QImage::Format_RGB32);
    image.fill(Qt::black);
    picture.DrawToBuffer(reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                         image.bytesPerLine() / 4);
    return image;
}

} // namespace

void TPNGObject::Draw(gui::Canvas& canvas, const gui::TRect& rect) const
{
    if (GetEmpty())
        return;
    gui::TRect r = rect;
    if (r.Right < r.Left)
        std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top)
        std::swap(r.Top, r.Bottom);
    if (gui::IsRectEmpty(r))
        return;
    // What lies below, at the canvas's device pixels; the picture maps onto all of them.
    QImage area = canvas.copyArea(r).convertToFormat(QImage::Format_RGB32);
    DrawToBuffer(reinterpret_cast<std::uint32_t*>(area.bits()), area.width(), area.height(), area.bytesPerLine() / 4);
    canvas.drawImage(r.TopLeft(), area);
}

void TPNGObject::AssignTo(QImage& bitmap, gui::TColor* transparentColor) const
{
    const TChunkIHDR& h = Header();
    const TPNGTransparencyMode mode = TransparencyMode();
    const int w = GetWidth(), ht = GetHeight();
    if (transparentColor)
        *transparentColor = mode == ptmBit ? TransparentColor() : gui::clNone;
    if (mode == ptmPartial || h.ColorType == 2 || (h.ColorType == 0 && h.BitDepth >= 8)) {
        bitmap = drawnBitmap(*this).convertToFormat(QImage::Format_RGB888);
        return;
    }
    // Grey and palette images keep their indices: 1 bit, or 8 for 4 (QImage has no 4-bit format).
    const int bits = h.BitDepth == 1 ? 1 : 8;
    bitmap = QImage(w, ht, bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
    bitmap.setColorTable(colorTable(*this, h.PaletteCount()));
    for (int y = 0; y < ht; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.setPixel(x, y, uint(PixelIndex(x, y)));
}

void TPNGObject::Assign(const QImage& source, bool transparent, gui::TColor transparentColor)
{
    Clear();
    ResetGamma();
    if (source.isNull())
        return;
    QImage bitmap = source;
    if (bitmap.format() == QImage::Format_MonoLSB)
        bitmap = bitmap.convertToFormat(QImage::Format_Mono);
    if (bitmap.format() == QImage::Format_Grayscale8 || bitmap.format() == QImage::Format_Alpha8) {
        QList<QRgb> greys;
        for (int i = 0; i < 256; ++i)
            greys.append(qRgb(i, i, i));
        bitmap = bitmap.convertToFormat(QImage::Format_Indexed8, greys);
    }
    const bool palette = bitmap.depth() < 16 && !bitmap.colorTable().isEmpty();
    if (!palette)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);

    CreateBlank(palette ? 3 : 2, std::uint8_t(palette ? bitmap.depth() : 8), bitmap.width(), std::abs(bitmap.height()));
    TChunkIHDR* h = &Header();
    if (palette) {
        const QList<QRgb> table = bitmap.colorTable();
        std::vector<gui::TColor> entries;
        for (int i = 0; i < h->PaletteCount(); ++i)
            entries.push_back(i < table.size() ? gui::fromQRgb(table[i]) : gui::clBlack);
        SetPalette(entries);
        const std::int64_t rowBytes = std::min<std::int64_t>(h->BytesPerRow(), bitmap.bytesPerLine());
        for (int y = 0; y < bitmap.height(); ++y)
            std::copy_n(bitmap.constScanLine(y), rowBytes, h->Row(std::uint32_t(y)));
    } else {
        for (int y = 0; y < bitmap.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
            std::uint8_t* out = h->Row(std::uint32_t(y));
            for (int x = 0; x < bitmap.width(); ++x) {
                out[3 * x] = std::uint8_t(qBlue(in[x]));
                out[3 * x + 1] = std::uint8_t(qGreen(in[x]));
                out[3 * x + 2] = std::uint8_t(qRed(in[x]));
            }
        }
    }
    if (transparent && transparentColor != gui::clNone) {
        const gui::TColor key = transparentColor & 0xFFFFFF;
        QByteArray data;
        if (palette) {
            // Opaque up to the first entry of the key colour, which is transparent; the data ends there.
            for (int i = 0; i < h->PaletteCount(); ++i) {
                if (h->Palette()[std::size_t(i)] == key) {
                    data.append(char(0));
                    break;
                }
                data.append(char(255));
            }
        } else {
            for (int c : {gui::GetRValue(key), gui::GetGValue(key), gui::GetBValue(key)}) {
                data.append(char(0));
                data.append(char(c));
            }
        }
        auto trns = std::make_unique<TChunktRNS>(*this);
        trns->SetName(TChunktRNS::GetName());
        // Before the image data.
        static_cast<TChunktRNS*>(ChunkList().Insert(ChunkList().Count() - 2, std::move(trns)))->SetData(data);
    }
}

void TPNGObject::SaveToClipboardFormat() const
{
    if (GetEmpty())
        return;
    QGuiApplication::clipboard()->setImage(drawnBitmap(*this));
}

void TPNGObject::LoadFromClipboardFormat()
{
    Assign(QGuiApplication::clipboard()->image());
}

void initialize()
{
    RegisterCommonChunks();
    gui::registerPictureFormat(QStringLiteral("PNG"), QStringLiteral("Portable Network Graphics"),
                               [] { return std::make_unique<TPNGGraphic>(); });
}

void shutdown()
{
    gui::unregisterPictureFormat(QStringLiteral("PNG"));
    FreeChunkClassList();
}

} // namespace png
