// The image storage of a PNG picture, the decoding and encoding of its image data,
// single pixels and the drawing modes on a 32-bit buffer.
#include "png/core/PNGObject.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace png
{
namespace
{

constexpr std::int64_t kInputBuffer = 65535;

struct TPass {
    int firstCol, firstRow, colStep, rowStep;
    // Pixels of an image w x h this pass covers across and down.
    std::int64_t Columns(std::uint32_t w) const { return (std::int64_t(w) + colStep - firstCol - 1) / colStep; }
    std::int64_t Rows(std::uint32_t h) const { return (std::int64_t(h) + rowStep - firstRow - 1) / rowStep; }
};
constexpr TPass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr TPass kWhole = {0, 0, 1, 1};

bool validPair(int colorType, int depth)
{
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

int channels(int colorType)
{
    switch (colorType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

// Bytes of a PNG row without its filter byte.
std::int64_t pngRowBytes(int colorType, int depth, std::int64_t width)
{
    return (width * channels(colorType) * depth + 7) / 8;
}

// Bytes per complete pixel, at least 1, for the filters.
int filterOffset(int colorType, int depth)
{
    return std::max(1, channels(colorType) * depth / 8);
}

inline int getBits(const std::uint8_t* row, std::int64_t index, int bits)
{
    const std::int64_t bit = index * bits;
    return (row[bit >> 3] >> (8 - bits - int(bit & 7))) & ((1 << bits) - 1);
}

inline void setBits(std::uint8_t* row, std::int64_t index, int bits, int value)
{
    const std::int64_t bit = index * bits;
    const int shift = 8 - bits - int(bit & 7);
    const int mask = ((1 << bits) - 1) << shift;
    row[bit >> 3] = std::uint8_t((row[bit >> 3] & ~mask) | ((value << shift) & mask));
}

inline int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

void unfilter(std::uint8_t type, std::uint8_t* row, const std::uint8_t* prior, std::int64_t n, int bpp)
{
    switch (type) {
    case 1:
        for (std::int64_t i = bpp; i < n; ++i)
            row[i] = std::uint8_t(row[i] + row[i - bpp]);
        break;
    case 2:
        for (std::int64_t i = 0; i < n; ++i)
            row[i] = std::uint8_t(row[i] + prior[i]);
        break;
    case 3:
        for (std::int64_t i = 0; i < n; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            row[i] = std::uint8_t(row[i] + ((left + prior[i]) >> 1));
        }
        break;
    case 4:
        for (std::int64_t i = 0; i < n; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int upLeft = i >= bpp ? prior[i - bpp] : 0;
            row[i] = std::uint8_t(row[i] + paeth(left, prior[i], upLeft));
        }
        break;
    default:
        break; // None, and the types past Paeth, leave the row as it is
    }
}

std::vector<std::uint8_t> zeroed(std::int64_t size)
{
    try {
        return std::vector<std::uint8_t>(std::size_t(size), 0);
    } catch (const std::bad_alloc&) {
        throw EPNGOutMemory();
    } catch (const std::length_error&) {
        throw EPNGOutMemory();
    }
}

// Reads the inflated image data row by row out of one or more IDAT chunks, keeping the
// running CRC of each chunk and checking it when the chunk is left.
class TIdatReader
{
public:
    TIdatReader(TPNGStream& stream, std::uint32_t firstSize) : FStream(stream), FRemaining(firstSize)
    {
        FCrc = update_crc(0, "IDAT", 4);
        if (inflateInit(&FZ) != Z_OK)
            throw EPNGZLIBError(Z_MEM_ERROR);
    }
    ~TIdatReader() { inflateEnd(&FZ); }
    TIdatReader(const TIdatReader&) = delete;
    TIdatReader& operator=(const TIdatReader&) = delete;

    // Fills the whole buffer; false when the data ends first (the zlib stream or the file).
    bool ReadRow(std::uint8_t* out, std::int64_t size)
    {
        if (FEnded)
            return false;
        FZ.next_out = out;
        FZ.avail_out = uInt(size);
        while (FZ.avail_out > 0) {
            if (FZ.avail_in == 0 && !Refill())
                return false;
            const uInt inBefore = FZ.avail_in, outBefore = FZ.avail_out;
            const int rc = inflate(&FZ, Z_SYNC_FLUSH);
            // A buffer error means more input is needed; with input at hand it cannot go on.
            if (rc == Z_BUF_ERROR && FZ.avail_in == inBefore && FZ.avail_out == outBefore && inBefore > 0)
                throw EPNGZLIBError(rc);
            if (rc == Z_STREAM_END) {
                FEnded = true;
                return FZ.avail_out == 0;
            }
            if (rc == Z_NEED_DICT)
                throw EPNGZLIBError(rc);
            if (rc < 0 && rc != Z_BUF_ERROR)
                throw EPNGZLIBError(rc);
        }
        return true;
    }

    // The unread rest of the current chunk joins the CRC, which is then checked.
    void Finish()
    {
        if (FTruncated)
            throw EPngUnexpectedEnd();
        const gui::ByteView rest = FStream.Read(FRemaining);
        FCrc = update_crc(FCrc, rest.data(), std::size_t(rest.size()));
        FRemaining = 0;
        if (FStream.ReadU32() != FCrc)
            throw EPngInvalidCRC();
    }

private:
    bool Refill()
    {
        while (FRemaining == 0) {
            if (FStream.Remaining() < 12) {
                FTruncated = true;
                return false;
            }
            if (FStream.ReadU32() != FCrc)
                throw EPngInvalidCRC();
            const std::uint32_t length = FStream.ReadU32();
            const gui::ByteView name = FStream.Read(4);
            if (!name.startsWith(0, "IDAT", 4))
                throw EPNGMissingMultipleIDAT();
            if (length > 0x7FFFFFFF)
                throw EPngUnexpectedEnd();
            FCrc = update_crc(0, "IDAT", 4);
            FRemaining = length;
        }
        const gui::ByteView part = FStream.ReadUpTo(std::min<std::int64_t>(FRemaining, kInputBuffer));
        if (part.empty()) {
            FTruncated = true;
            return false;
        }
        FRemaining -= part.size();
        FCrc = update_crc(FCrc, part.data(), std::size_t(part.size()));
        FZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
        FZ.avail_in = uInt(part.size());
        return true;
    }

    TPNGStream& FStream;
    std::int64_t FRemaining;
    std::uint32_t FCrc = 0;
    z_stream FZ{};
    bool FEnded = false;
    bool FTruncated = false;
};

// Writes deflated data as IDAT chunks of at most maxSize data bytes.
class TIdatWriter
{
public:
    TIdatWriter(gui::ByteWriter& stream, int level, std::int32_t maxSize)
        : FStream(stream), FBuffer(std::size_t(maxSize))
    {
        if (deflateInit(&FZ, level) != Z_OK)
            throw EPNGZLIBError(Z_MEM_ERROR);
        FZ.next_out = FBuffer.data();
        FZ.avail_out = uInt(FBuffer.size());
    }
    ~TIdatWriter() { deflateEnd(&FZ); }
    TIdatWriter(const TIdatWriter&) = delete;
    TIdatWriter& operator=(const TIdatWriter&) = delete;

    void Write(const std::uint8_t* data, std::int64_t size) { Run(data, size, Z_NO_FLUSH); }
    void Finish() { Run(nullptr, 0, Z_FINISH); }

private:
    void Run(const std::uint8_t* data, std::int64_t size, int flush)
    {
        FZ.next_in = const_cast<Bytef*>(data);
        FZ.avail_in = uInt(size);
        for (;;) {
            const int rc = deflate(&FZ, flush);
            if (rc < 0 && rc != Z_BUF_ERROR)
                throw EPNGZLIBError(rc);
            if (FZ.avail_out == 0) {
                Emit(FBuffer.size());
                continue;
            }
            if (flush == Z_FINISH ? rc == Z_STREAM_END : FZ.avail_in == 0)
                break;
        }
        if (flush == Z_FINISH && FZ.avail_out < FBuffer.size())
            Emit(FBuffer.size() - FZ.avail_out);
    }

    void Emit(std::size_t size)
    {
        const std::uint32_t crc = update_crc(update_crc(0, "IDAT", 4), FBuffer.data(), size);
        FStream.u32be(std::uint32_t(size))
            .bytes("IDAT", 4)
            .bytes(reinterpret_cast<const char*>(FBuffer.data()), qsizetype(size))
            .u32be(crc);
        FZ.next_out = FBuffer.data();
        FZ.avail_out = uInt(FBuffer.size());
    }

    gui::ByteWriter& FStream;
    std::vector<std::uint8_t> FBuffer;
    z_stream FZ{};
};

} // namespace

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

// --- decoding

bool TChunkIDAT::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    FName = chunkName;
    TChunkIHDR& h = Owner().Header();
    const auto& gamma = Owner().GammaTable();
    if (h.ColorType == 0 || h.ColorType == 4)
        h.BuildGreyPalette(1 << h.BitsPerPixel());
    const int depth = h.BitDepth;
    const int ct = h.ColorType;
    const int offset = filterOffset(ct, depth);
    const std::int64_t fullRowBytes = pngRowBytes(ct, depth, h.Width);
    std::vector<std::uint8_t> rowA = zeroed(fullRowBytes + 1), rowB = zeroed(fullRowBytes + 1);
    TIdatReader reader(stream, size);

    const bool interlaced = h.InterlaceMethod == 1;
    const int passes = interlaced ? 7 : 1;
    bool more = true;
    for (int p = 0; p < passes && more; ++p) {
        const TPass pass = interlaced ? kAdam7[p] : kWhole;
        const std::int64_t pw = pass.Columns(h.Width);
        const std::int64_t ph = pass.Rows(h.Height);
        const std::int64_t rowBytes = pngRowBytes(ct, depth, pw);
        if (rowBytes == 0 || ph <= 0)
            continue;
        std::uint8_t* cur = rowA.data();
        std::uint8_t* prev = rowB.data();
        std::memset(prev, 0, std::size_t(rowBytes + 1));
        for (std::int64_t r = 0; r < ph; ++r) {
            if (!reader.ReadRow(cur, rowBytes + 1)) {
                more = false;
                break;
            }
            std::uint8_t* data = cur + 1;
            unfilter(cur[0], data, prev + 1, rowBytes, offset);
            const std::uint32_t y = std::uint32_t(pass.firstRow + r * pass.rowStep);
            std::uint8_t* out = h.Row(y);
            std::uint8_t* extra = h.HasExtraRows() ? h.ExtraRow(y) : nullptr;
            std::uint8_t* alpha = h.HasAlphaRows() ? h.AlphaRow(y) : nullptr;
            const int x0 = pass.firstCol, dx = pass.colStep;
            switch (ct) {
            case 0:
            case 3:
                if (depth == 16) {
                    for (std::int64_t i = 0; i < pw; ++i) {
                        out[x0 + i * dx] = data[2 * i];
                        extra[x0 + i * dx] = data[2 * i + 1];
                    }
                } else if (depth == 2) {
                    const int scale = ct == 0 ? 5 : 1;
                    for (std::int64_t i = 0; i < pw; ++i)
                        setBits(out, x0 + i * dx, 4, getBits(data, i, 2) * scale);
                } else if (!interlaced) {
                    std::memcpy(out, data, std::size_t(rowBytes));
                } else if (depth == 8) {
                    for (std::int64_t i = 0; i < pw; ++i)
                        out[x0 + i * dx] = data[i];
                } else {
                    for (std::int64_t i = 0; i < pw; ++i)
                        setBits(out, x0 + i * dx, depth, getBits(data, i, depth));
                }
                break;
            case 2:
                if (depth == 8) {
                    for (std::int64_t i = 0; i < pw; ++i) {
                        std::uint8_t* px = out + 3 * (x0 + i * dx);
                        const std::uint8_t* s = data + 3 * i;
                        px[0] = gamma[s[2]];
                        px[1] = gamma[s[1]];
                        px[2] = gamma[s[0]];
                    }
                } else {
                    for (std::int64_t i = 0; i < pw; ++i) {
                        const std::int64_t at = 3 * (x0 + i * dx);
                        const std::uint8_t* s = data + 6 * i;
                        for (int c = 0; c < 3; ++c) {
                            out[at + c] = gamma[s[2 * (2 - c)]];
                            extra[at + c] = gamma[s[2 * (2 - c) + 1]];
                        }
                    }
                }
                break;
            case 4:
                if (depth == 8) {
                    for (std::int64_t i = 0; i < pw; ++i) {
                        out[x0 + i * dx] = data[2 * i];
                        alpha[x0 + i * dx] = data[2 * i + 1];
                    }
                } else {
                    for (std::int64_t i = 0; i < pw; ++i) {
                        out[x0 + i * dx] = data[4 * i];
                        extra[x0 + i * dx] = data[4 * i + 1];
                        alpha[x0 + i * dx] = data[4 * i + 2];
                    }
                }
                break;
            case 6:
                if (depth == 8) {
                    for (std::int64_t i = 0; i < pw; ++i) {
                        const std::int64_t x = x0 + i * dx;
                        std::uint8_t* px = out + 3 * x;
                        const std::uint8_t* s = data + 4 * i;
                        px[0] = gamma[s[2]];
                        px[1] = gamma[s[1]];
                        px[2] = gamma[s[0]];
                        alpha[x] = s[3];
                    }
                } else {
                    for (std::int64_t i = 0; i < pw; ++i) {
                        const std::int64_t x = x0 + i * dx;
                        const std::uint8_t* s = data + 8 * i;
                        for (int c = 0; c < 3; ++c) {
                            out[3 * x + c] = gamma[s[2 * (2 - c)]];
                            extra[3 * x + c] = gamma[s[2 * (2 - c) + 1]];
                        }
                        alpha[x] = s[6];
                    }
                }
                break;
            default:
                break;
            }
            std::swap(cur, prev);
        }
    }
    reader.Finish();
    return true;
}

// --- encoding

bool TChunkIDAT::SaveToStream(gui::ByteWriter& stream)
{
    FName = GetName();
    const TChunkIHDR& h = Owner().Header();
    const auto& inverse = Owner().InverseGammaTable();
    const int ct = h.ColorType;
    // Images read with depth 2 are held and written with 4 bits.
    const int depth = h.BitDepth == 2 ? 4 : h.BitDepth;
    const int offset = filterOffset(ct, depth);
    const std::int64_t fullRowBytes = pngRowBytes(ct, depth, h.Width);
    const TFilters filters = Owner().Filters();

    std::vector<std::uint8_t> current = zeroed(fullRowBytes), previous = zeroed(fullRowBytes);
    std::array<std::vector<std::uint8_t>, 5> candidates;
    for (int f = pfSub; f <= pfPaeth; ++f)
        if (filters.contains(TFilter(f)))
            candidates[std::size_t(f)] = zeroed(fullRowBytes);

    TIdatWriter writer(stream, Owner().CompressionLevel(), Owner().MaxIdatSize());
    const bool interlaced = Owner().InterlaceMethod() == imAdam7;
    const int passes = interlaced ? 7 : 1;
    for (int p = 0; p < passes; ++p) {
        const TPass pass = interlaced ? kAdam7[p] : kWhole;
        const std::int64_t pw = pass.Columns(h.Width);
        const std::int64_t ph = pass.Rows(h.Height);
        const std::int64_t n = pngRowBytes(ct, depth, pw);
        if (n == 0 || ph <= 0)
            continue;
        std::fill(previous.begin(), previous.end(), 0);
        for (std::int64_t r = 0; r < ph; ++r) {
            const std::uint32_t y = std::uint32_t(pass.firstRow + r * pass.rowStep);
            const std::uint8_t* in = h.Row(y);
            const std::uint8_t* alpha = h.HasAlphaRows() ? h.AlphaRow(y) : nullptr;
            std::uint8_t* row = current.data();
            const int x0 = pass.firstCol, dx = pass.colStep;
            switch (ct) {
            case 0:
            case 3:
                if (depth == 16) {
                    for (std::int64_t i = 0; i < pw; ++i) {
                        row[2 * i] = in[x0 + i * dx];
                        row[2 * i + 1] = 0;
                    }
                } else if (!interlaced) {
                    std::memcpy(row, in, std::size_t(n));
                } else if (depth == 8) {
                    for (std::int64_t i = 0; i < pw; ++i)
                        row[i] = in[x0 + i * dx];
                } else {
                    std::memset(row, 0, std::size_t(n));
                    for (std::int64_t i = 0; i < pw; ++i)
                        setBits(row, i, depth, getBits(in, x0 + i * dx, depth));
                }
                break;
            case 2:
            case 6: {
                const int ch = ct == 2 ? 3 : 4;
                const int w = depth / 8; // bytes per sample; low bytes are written as 0
                if (w == 2)
                    std::memset(row, 0, std::size_t(n));
                for (std::int64_t i = 0; i < pw; ++i) {
                    const std::int64_t x = x0 + i * dx;
                    const std::uint8_t* px = in + 3 * x;
                    std::uint8_t* o = row + i * ch * w;
                    o[0] = inverse[px[2]];
                    o[w] = inverse[px[1]];
                    o[2 * w] = inverse[px[0]];
                    if (ct == 6)
                        o[3 * w] = alpha[x];
                }
                break;
            }
            case 4:
                for (std::int64_t i = 0; i < pw; ++i) {
                    const std::int64_t x = x0 + i * dx;
                    if (depth == 8) {
                        row[2 * i] = in[x];
                        row[2 * i + 1] = alpha[x];
                    } else {
                        row[4 * i] = in[x];
                        row[4 * i + 1] = 0;
                        row[4 * i + 2] = alpha[x];
                        row[4 * i + 3] = 0;
                    }
                }
                break;
            default:
                break;
            }

            const std::uint8_t* prior = previous.data();
            for (int f = pfSub; f <= pfPaeth; ++f) {
                if (candidates[std::size_t(f)].empty())
                    continue;
                std::uint8_t* c = candidates[std::size_t(f)].data();
                for (std::int64_t i = 0; i < n; ++i) {
                    const int left = i >= offset ? row[i - offset] : 0;
                    const int upLeft = i >= offset ? prior[i - offset] : 0;
                    int predicted = 0;
                    switch (f) {
                    case pfSub:
                        predicted = left;
                        break;
                    case pfUp:
                        predicted = prior[i];
                        break;
                    case pfAverage:
                        predicted = (left + prior[i]) >> 1;
                        break;
                    default:
                        predicted = paeth(left, prior[i], upLeft);
                        break;
                    }
                    c[i] = std::uint8_t(row[i] - predicted);
                }
            }

            int chosen = pfNone;
            if (filters.empty() || filters == TFilters{pfNone}) {
                chosen = pfNone;
            } else if (filters.count() == 1) {
                for (int f = pfSub; f <= pfPaeth; ++f)
                    if (filters.contains(TFilter(f)))
                        chosen = f;
            } else {
                int best = 0;
                for (int f = pfNone; f <= pfPaeth; ++f) {
                    if (!filters.contains(TFilter(f)))
                        continue;
                    const std::uint8_t* c = f == pfNone ? row : candidates[std::size_t(f)].data();
                    int score = 0;
                    for (std::int64_t j = 2; j < n; ++j)
                        if (c[j] == c[j - 1] || c[j] == c[j - 2])
                            ++score;
                    if (score > best) {
                        best = score;
                        chosen = f;
                    }
                }
            }
            const std::uint8_t type = std::uint8_t(chosen);
            writer.Write(&type, 1);
            writer.Write(chosen == pfNone ? row : candidates[std::size_t(chosen)].data(), n);
            std::swap(current, previous);
        }
    }
    writer.Finish();
    return true;
}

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
