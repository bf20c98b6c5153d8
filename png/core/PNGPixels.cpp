// Single pixels of a PNG picture, its transparency and the drawing modes on a 32-bit buffer.
#include "png/core/PNGBits.h"
#include "png/core/PNGObject.h"

#include <cstring>

namespace png
{

using namespace rows;

// --- transparency, pixels, drawing

TPNGTransparencyMode TPNGObject::TransparencyMode() const
{
    const auto* header = dynamic_cast<const TChunkIHDR*>(FChunkList.Item(0));
    if (!header)
        return ptmNone;
    const TChunktRNS* trns = FChunkList.ItemFromClass<TChunktRNS>();
    switch (header->ColorType) {
    case 0:
    case 2:
        return trns && trns->BitTransparency() ? ptmBit : ptmNone;
    case 3: {
        if (!trns)
            return ptmNone;
        // Bit mode only when the one value that is not opaque is fully transparent.
        if (trns->BitTransparency())
            for (std::uint8_t v : trns->PaletteValues())
                if (v != 255)
                    return v == 0 ? ptmBit : ptmPartial;
        return ptmPartial;
    }
    case 4:
    case 6:
        return ptmPartial;
    default:
        return ptmNone;
    }
}

gui::TColor TPNGObject::TransparentColor() const
{
    const auto* header = dynamic_cast<const TChunkIHDR*>(FChunkList.Item(0));
    const TChunktRNS* trns = FChunkList.ItemFromClass<TChunktRNS>();
    if (!header || !trns)
        return gui::clBlack;
    const auto& v = trns->PaletteValues();
    switch (header->ColorType) {
    case 0: {
        const int index = trns->TransparentGrey();
        return index >= 0 ? header->Palette()[std::size_t(index)] : gui::clBlack;
    }
    case 2: {
        if (trns->DataSize() < 6)
            return gui::clBlack;
        const int at = header->BitDepth == 16 ? 0 : 1;
        return gui::RGB(FGammaTable[v[std::size_t(at)]], FGammaTable[v[std::size_t(at + 2)]],
                        FGammaTable[v[std::size_t(at + 4)]]);
    }
    case 3:
        for (std::uint32_t i = 0; i < trns->DataSize(); ++i)
            if (v[i] == 0)
                return header->Palette()[i];
        return gui::clBlack;
    default:
        return gui::clBlack;
    }
}

std::vector<gui::TColor> TPNGObject::GetPalette() const
{
    const auto* header = dynamic_cast<const TChunkIHDR*>(FChunkList.Item(0));
    if (!header || !header->HasPalette())
        return {};
    return {header->Palette().begin(), header->Palette().begin() + header->PaletteCount()};
}

void TPNGObject::SetPalette(const std::vector<gui::TColor>& entries)
{
    TChunkIHDR& header = Header();
    if (!header.HasPalette())
        return;
    header.Palette().fill(gui::clBlack);
    for (std::size_t i = 0; i < entries.size() && i < 256; ++i)
        header.Palette()[i] = entries[i] & 0xFFFFFF;
}

gui::TColor TPNGObject::GetPixel(int x, int y) const
{
    const auto* h = dynamic_cast<const TChunkIHDR*>(FChunkList.Item(0));
    if (!h || x < 0 || y < 0 || std::uint32_t(x) >= h->Width || std::uint32_t(y) >= h->Height)
        return 0;
    const std::uint8_t* row = h->Row(std::uint32_t(y));
    switch (h->ColorType) {
    case 0: {
        const int b = h->BitsPerPixel();
        const int level = getBits(row, x, b) * 255 / ((1 << b) - 1);
        const int g = FGammaTable[std::size_t(level)];
        return gui::RGB(g, g, g);
    }
    case 3:
        return h->Palette()[std::size_t(getBits(row, x, h->BitsPerPixel()))];
    case 4:
        return gui::RGB(row[x], row[x], row[x]);
    case 2:
    case 6:
        return gui::RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
        return 0;
    }
}

int TPNGObject::PixelIndex(int x, int y) const
{
    const auto* h = dynamic_cast<const TChunkIHDR*>(FChunkList.Item(0));
    if (!h || (h->ColorType != 0 && h->ColorType != 3) || x < 0 || y < 0 || std::uint32_t(x) >= h->Width ||
        std::uint32_t(y) >= h->Height)
        return -1;
    return getBits(h->Row(std::uint32_t(y)), x, h->BitsPerPixel());
}

void TPNGObject::SetPixel(int x, int y, gui::TColor color)
{
    auto* h = dynamic_cast<TChunkIHDR*>(FChunkList.Item(0));
    if (!h || x < 0 || y < 0 || std::uint32_t(x) >= h->Width || std::uint32_t(y) >= h->Height)
        return;
    std::uint8_t* row = h->Row(std::uint32_t(y));
    const int r = gui::GetRValue(color), g = gui::GetGValue(color), b = gui::GetBValue(color);
    switch (h->ColorType) {
    case 0:
    case 3: {
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < h->PaletteCount(); ++i) {
            const gui::TColor p = h->Palette()[std::size_t(i)];
            const long dr = gui::GetRValue(p) - r, dg = gui::GetGValue(p) - g, db = gui::GetBValue(p) - b;
            const long d = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        setBits(row, x, h->BitsPerPixel(), best);
        break;
    }
    case 4:
        row[x] = std::uint8_t(r);
        break;
    case 2:
    case 6:
        row[3 * x] = std::uint8_t(b);
        row[3 * x + 1] = std::uint8_t(g);
        row[3 * x + 2] = std::uint8_t(r);
        break;
    default:
        break;
    }
}

namespace
{

// What drawing needs of a picture, worked out once per drawing.
struct TDrawState {
    const TChunkIHDR* h = nullptr;
    TPNGTransparencyMode mode = ptmNone;
    int bpp = 0;
    int keyIndex = -1;          // bit mode, grey and palette images
    std::uint32_t keyRgb = ~0u; // bit mode, true colour
    std::array<std::uint8_t, 256> alpha{};

    std::uint32_t rgb(std::int64_t x, const std::uint8_t* row) const
    {
        switch (h->ColorType) {
        case 0:
        case 3:
            return std::uint32_t(toRgb(h->Palette()[std::size_t(getBits(row, x, bpp))]));
        case 4:
            return 0x010101u * row[x];
        default:
            return (std::uint32_t(row[3 * x + 2]) << 16) | (std::uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
        }
    }
    int alphaAt(std::int64_t x, std::uint32_t y, const std::uint8_t* row) const
    {
        switch (mode) {
        case ptmNone:
            return 255;
        case ptmBit:
            if (h->ColorType == 2)
                return rgb(x, row) == keyRgb ? 0 : 255;
            return getBits(row, x, bpp) == keyIndex ? 0 : 255;
        default:
            if (h->HasAlphaRows())
                return h->AlphaRow(y)[x];
            return alpha[std::size_t(getBits(row, x, bpp))];
        }
    }
    static std::uint32_t toRgb(gui::TColor c)
    {
        return (std::uint32_t(gui::GetRValue(c)) << 16) | (std::uint32_t(gui::GetGValue(c)) << 8) |
               std::uint32_t(gui::GetBValue(c));
    }
};

TDrawState drawState(const TPNGObject& picture)
{
    TDrawState s;
    s.h = &picture.Header();
    s.mode = picture.TransparencyMode();
    s.bpp = s.h->BitsPerPixel();
    const TChunktRNS* trns = picture.ChunkList().ItemFromClass<TChunktRNS>();
    s.alpha.fill(255);
    if (trns)
        s.alpha = trns->PaletteValues();
    if (s.mode == ptmBit) {
        if (s.h->ColorType == 0) {
            s.keyIndex = trns->TransparentGrey();
        } else if (s.h->ColorType == 3) {
            for (std::uint32_t i = 0; i < trns->DataSize(); ++i)
                if (trns->PaletteValues()[i] == 0) {
                    s.keyIndex = int(i);
                    break;
                }
        } else {
            s.keyRgb = TDrawState::toRgb(picture.TransparentColor());
        }
    }
    return s;
}

} // namespace

std::uint32_t TPNGObject::PixelARGB(int x, int y) const
{
    if (GetWidth() == 0 || GetHeight() == 0)
        return 0;
    const TDrawState s = drawState(*this);
    if (x < 0 || y < 0 || std::uint32_t(x) >= s.h->Width || std::uint32_t(y) >= s.h->Height)
        return 0;
    const std::uint8_t* row = s.h->Row(std::uint32_t(y));
    return (std::uint32_t(s.alphaAt(x, std::uint32_t(y), row)) << 24) | s.rgb(x, row);
}

void TPNGObject::DrawToBuffer(std::uint32_t* bits, int w, int h, std::int64_t wordsPerLine) const
{
    if (GetWidth() == 0 || GetHeight() == 0 || w <= 0 || h <= 0)
        return;
    const TDrawState s = drawState(*this);
    const std::int64_t width = s.h->Width, height = s.h->Height;
    std::vector<std::int64_t> columns(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[std::size_t(x)] = std::int64_t(x) * width / w;
    for (int y = 0; y < h; ++y) {
        const auto sy = std::uint32_t(std::int64_t(y) * height / h);
        const std::uint8_t* row = s.h->Row(sy);
        std::uint32_t* out = bits + std::int64_t(y) * wordsPerLine;
        for (int x = 0; x < w; ++x) {
            const std::int64_t sx = columns[std::size_t(x)];
            const int a = s.alphaAt(sx, sy, row);
            if (a == 0)
                continue;
            const std::uint32_t src = s.rgb(sx, row);
            if (a == 255) {
                out[x] = 0xFF000000u | src;
                continue;
            }
            const std::uint32_t dst = out[x];
            std::uint32_t blended = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const std::uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
                blended |= (((sc * std::uint32_t(a) + (255 - std::uint32_t(a)) * dc + 255) >> 8) & 0xFF) << shift;
            }
            out[x] = blended;
        }
    }
}

} // namespace png
