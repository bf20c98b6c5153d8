// The image data of a PNG picture: inflating and unfiltering the IDAT stream, interlaced or
// not, into the rows, and filtering and deflating them back.
#include "png/core/PNGBits.h"
#include "png/core/PNGObject.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace png
{

using namespace rows;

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

} // namespace png
