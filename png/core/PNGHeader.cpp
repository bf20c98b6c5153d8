// The header of a PNG picture and the storage it sizes: rows, palette, alpha and a blank
// picture of a given kind.
#include "png/core/PNGBits.h"
#include "png/core/PNGObject.h"

#include <cstring>

namespace png
{

using namespace rows;

// --- header and storage

int TChunkIHDR::BitsPerPixel() const
{
    if (ColorType == 2 || ColorType == 6)
        return 24;
    switch (BitDepth) {
    case 1:
        return 1;
    case 2:
    case 4:
        return 4;
    default:
        return 8;
    }
}

std::int64_t TChunkIHDR::RowBytesFor(int bitsPerPixel, std::uint32_t width)
{
    return (std::int64_t(bitsPerPixel) * width + 31) / 32 * 4;
}

void TChunkIHDR::Allocate(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& pixels,
                          std::vector<std::uint8_t>& alpha, std::vector<std::uint8_t>& extra) const
{
    const std::int64_t rowBytes = RowBytesFor(BitsPerPixel(), width);
    const std::int64_t pixelBytes = rowBytes * height;
    const std::int64_t alphaBytes = HasAlphaRows() ? std::int64_t(width) * height : 0;
    const std::int64_t extraBytes = BitDepth == 16 ? pixelBytes : 0;
    if (pixelBytes + alphaBytes + extraBytes > TPNGObject::StorageLimit())
        throw EPNGOutMemory();
    pixels = zeroed(pixelBytes);
    alpha = zeroed(alphaBytes);
    extra = zeroed(extraBytes);
}

void TChunkIHDR::PrepareImageData()
{
    Allocate(Width, Height, FImageData, FImageAlpha, FExtraImageData);
    FBytesPerRow = RowBytesFor(BitsPerPixel(), Width);
    if (ColorType == 3)
        ResetHalftonePalette();
    else if (ColorType == 0 || ColorType == 4)
        BuildGreyPalette(BitDepth == 16 ? 256 : 1 << BitDepth);
    else
        FPalette.fill(gui::clBlack);
}

void TChunkIHDR::BuildGreyPalette(int n)
{
    const auto& gamma = Owner().GammaTable();
    FPalette.fill(gui::clBlack);
    for (int i = 0; i < n && i < 256; ++i) {
        const int level = n > 1 ? gui::MulDiv(i, 255, n - 1) : 0;
        const int g = gamma[std::size_t(std::clamp(level, 0, 255))];
        FPalette[std::size_t(i)] = gui::RGB(g, g, g);
    }
}

void TChunkIHDR::ResetHalftonePalette()
{
    // A 6 x 6 x 6 colour cube, then 40 greys.
    for (int i = 0; i < 256; ++i) {
        if (i < 216) {
            FPalette[std::size_t(i)] = gui::RGB(i % 6 * 51, i / 6 % 6 * 51, i / 36 * 51);
        } else {
            const int g = gui::MulDiv(i - 216, 255, 39);
            FPalette[std::size_t(i)] = gui::RGB(g, g, g);
        }
    }
}

void TChunkIHDR::Assign(const TChunk& source)
{
    const auto* s = dynamic_cast<const TChunkIHDR*>(&source);
    if (!s)
        throw EPngError(EPngErrorChunksNotCompatible());
    TChunk::Assign(source);
    Width = s->Width;
    Height = s->Height;
    BitDepth = s->BitDepth;
    ColorType = s->ColorType;
    CompressionMethod = s->CompressionMethod;
    FilterMethod = s->FilterMethod;
    InterlaceMethod = s->InterlaceMethod;
    FBytesPerRow = s->FBytesPerRow;
    try {
        FImageData = s->FImageData;
        FImageAlpha = s->FImageAlpha;
        FExtraImageData = s->FExtraImageData;
    } catch (const std::bad_alloc&) {
        throw EPNGOutMemory();
    }
    FPalette = s->FPalette;
}

bool TChunkIHDR::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    TChunk::LoadFromStream(stream, chunkName, size);
    if (size < 13 || Owner().ChunkList().Item(0) != this)
        throw EPngInvalidIHDR();
    // The fields take the header only once it is whole and its storage exists.
    const gui::ByteView v(FData);
    const std::uint32_t width = *v.u32be(0), height = *v.u32be(4);
    const std::uint8_t depth = *v.u8(8), colorType = *v.u8(9), compression = *v.u8(10), interlace = *v.u8(12);
    if (width > 65535 || height > 65535)
        throw EPNGSizeExceeds();
    if (width == 0 || height == 0)
        throw EPngInvalidIHDR();
    if (compression != 0)
        throw EPNGUnknownCompression();
    if (interlace > 1)
        throw EPNGUnknownInterlace();
    if (!validPair(colorType, depth))
        throw EPngInvalidIHDR();
    Width = width;
    Height = height;
    BitDepth = depth;
    ColorType = colorType;
    CompressionMethod = compression;
    FilterMethod = *v.u8(11);
    InterlaceMethod = interlace;
    try {
        PrepareImageData();
    } catch (...) {
        Width = Height = 0;
        FBytesPerRow = 0;
        throw;
    }
    Owner().SetInterlaceMethod(TInterlaceMethod(InterlaceMethod));
    PrepareImageData();
    return true;
}

bool TChunkIHDR::SaveToStream(gui::ByteWriter& stream)
{
    // 2-bit images are held with 4 bits per pixel and written so; a grey tRNS value follows.
    if (BitDepth == 2) {
        BitDepth = 4;
        if (auto* trns = Owner().ChunkList().ItemFromClass<TChunktRNS>();
            trns && ColorType == 0 && trns->DataSize() >= 2) {
            const int value = ((trns->PaletteValues()[0] << 8) | trns->PaletteValues()[1]) * 5;
            QByteArray data = trns->Data();
            data[0] = char(value >> 8);
            data[1] = char(value & 0xFF);
            trns->SetData(data);
        }
    }
    InterlaceMethod = std::uint8_t(Owner().InterlaceMethod());
    gui::ByteWriter data;
    data.u32be(Width)
        .u32be(Height)
        .u8(BitDepth)
        .u8(ColorType)
        .u8(CompressionMethod)
        .u8(FilterMethod)
        .u8(InterlaceMethod);
    WriteChunk(stream, data.data());
    return true;
}

void TChunkIHDR::Resize(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> pixels, alpha, extra;
    Allocate(width, height, pixels, alpha, extra);
    const std::int64_t rowBytes = RowBytesFor(BitsPerPixel(), width);
    const std::uint32_t rows = std::min(height, Height);
    const std::int64_t copy = std::min(rowBytes, FBytesPerRow);
    for (std::uint32_t y = 0; y < rows; ++y) {
        std::memcpy(pixels.data() + y * rowBytes, Row(y), std::size_t(copy));
        if (!extra.empty())
            std::memcpy(extra.data() + y * rowBytes, ExtraRow(y), std::size_t(copy));
    }
    if (!alpha.empty()) {
        std::fill(alpha.begin(), alpha.end(), 255);
        const std::uint32_t cols = std::min(width, Width);
        for (std::uint32_t y = 0; y < rows; ++y)
            std::memcpy(alpha.data() + std::int64_t(y) * width, AlphaRow(y), cols);
    }
    FImageData = std::move(pixels);
    FImageAlpha = std::move(alpha);
    FExtraImageData = std::move(extra);
    Width = width;
    Height = height;
    FBytesPerRow = rowBytes;
}

template <typename T> T* addChunk(TPNGList& list, TPNGObject& owner)
{
    auto chunk = std::make_unique<T>(owner);
    chunk->SetName(T::GetName());
    return static_cast<T*>(list.Add(std::move(chunk)));
}

void TPNGObject::CreateBlank(std::uint8_t colorType, std::uint8_t bitDepth, int width, int height)
{
    if (!validPair(colorType, bitDepth))
        throw EPngInvalidIHDR();
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
        throw EPNGInvalidNewSize();
    Clear();
    ResetGamma();
    TChunkIHDR* h = addChunk<TChunkIHDR>(FChunkList, *this);
    h->BitDepth = bitDepth;
    h->ColorType = colorType;
    h->InterlaceMethod = std::uint8_t(FInterlaceMethod);
    h->Width = std::uint32_t(width);
    h->Height = std::uint32_t(height);
    try {
        h->PrepareImageData();
    } catch (...) {
        Clear();
        throw;
    }
    if (colorType == 3)
        addChunk<TChunkPLTE>(FChunkList, *this)->SetCount(h->PaletteCount());
    addChunk<TChunkIDAT>(FChunkList, *this);
    addChunk<TChunkIEND>(FChunkList, *this);
}

} // namespace png
