#include "platform/riff/Riff.h"

#include "platform/gui/core/FileIO.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace riff {

namespace {

constexpr std::int64_t kRiffSizeAt = 4;
constexpr std::uint16_t kExtensionSize = 22;  // valid bits, channel mask, GUID
// What follows the two tag bytes in every GUID of the family that carries a format tag.
constexpr char kSubFormatTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
constexpr qsizetype kSubFormatTailSize = 14;

void put32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(v >> (8 * i));
}

} // namespace

bool Chunk::is(const char (&fourcc)[5]) const
{
    return std::memcmp(id.data(), fourcc, 4) == 0;
}

std::optional<Chunk> chunkAt(gui::ByteView bytes, std::int64_t offset)
{
    const gui::ByteView header = bytes.sub(offset, kChunkHeaderSize);
    if (header.empty())
        return std::nullopt;
    Chunk c;
    std::copy_n(header.data(), 4, c.id.begin());
    c.offset = offset;
    c.size = *header.u32le(4);
    return c;
}

bool isWave(gui::ByteView head)
{
    return head.startsWith(0, "RIFF", 4) && head.startsWith(8, "WAVE", 4);
}

std::int64_t formEnd(gui::ByteView head, std::int64_t fileSize)
{
    return std::min<std::int64_t>(fileSize, kChunkHeaderSize + std::int64_t{head.u32le(kRiffSizeAt).value_or(0)});
}

ChunkReader::ChunkReader(QIODevice& in, std::int64_t from, std::int64_t end) : FIn(&in), FAt(from), FEnd(end) {}

ChunkReader::ChunkReader(gui::ByteView bytes, std::int64_t from) : FBytes(bytes), FAt(from), FEnd(bytes.size()) {}

std::optional<Chunk> ChunkReader::next()
{
    if (FAt + kChunkHeaderSize > FEnd)
        return std::nullopt;
    std::optional<Chunk> c;
    if (FIn) {
        if (!FIn->seek(FAt))
            return std::nullopt;
        const QByteArray header = FIn->read(kChunkHeaderSize);
        c = chunkAt(gui::ByteView(header), 0);
        if (c)
            c->offset = FAt;
    } else {
        c = chunkAt(FBytes, FAt);
    }
    if (c)
        FAt = c->next();
    return c;
}

Format Format::pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    Format f;
    f.channels = channels;
    f.rate = rate;
    f.blockAlign = std::uint16_t(channels * ((bits + 7) / 8));
    f.byteRate = rate * f.blockAlign;
    f.bits = bits;
    return f;
}

std::optional<Format> Format::read(gui::ByteView body)
{
    if (!body.has(0, 16))
        return std::nullopt;
    Format f;
    f.tag = *body.u16le(0);
    f.channels = *body.u16le(2);
    f.rate = *body.u32le(4);
    f.byteRate = *body.u32le(8);
    f.blockAlign = *body.u16le(12);
    f.bits = *body.u16le(14);
    f.validBits = body.u16le(18).value_or(0);
    f.channelMask = body.u32le(20).value_or(0);
    f.subFormat = body.clipped(24, 16).toByteArray();
    return f;
}

QByteArray Format::body() const
{
    gui::ByteWriter w;
    w.u16le(tag).u16le(channels).u32le(rate).u32le(byteRate).u16le(blockAlign).u16le(bits);
    if (tag == kFormatExtensible)
        w.u16le(kExtensionSize).u16le(validBits).u32le(channelMask).bytes(subFormat.leftJustified(16, '\0', true));
    return w.take();
}

std::uint16_t Format::subFormatTag() const
{
    return gui::ByteView(subFormat).u16le(0).value_or(0);
}

bool Format::hasStandardSubFormat() const
{
    return subFormat.size() == 16 && subFormat.mid(2) == QByteArray::fromRawData(kSubFormatTail, kSubFormatTailSize);
}

QByteArray standardSubFormat(std::uint16_t tag)
{
    return gui::ByteWriter().u16le(tag).bytes(kSubFormatTail, kSubFormatTailSize).take();
}

QByteArray chunk(const char (&id)[5], const QByteArray& body)
{
    QByteArray b = gui::ByteWriter().bytes(id, 4).u32le(std::uint32_t(body.size())).bytes(body).take();
    if (body.size() % 2)
        b.append('\0');
    return b;
}

WaveHeader::WaveHeader(const Format& format)
{
    const QByteArray head = gui::ByteWriter().bytes("RIFF", 4).u32le(0).bytes("WAVE", 4).take() +
                            chunk("fmt ", format.body()) + gui::ByteWriter().bytes("data", 4).u32le(0).take();
    FSize = std::min<qsizetype>(head.size(), qsizetype(FBytes.size()));
    std::copy_n(head.constData(), FSize, FBytes.begin());
}

void WaveHeader::setSizes(std::int64_t dataSize, std::int64_t trailing)
{
    put32(FBytes.data() + kRiffSizeAt, std::uint32_t(FSize - kChunkHeaderSize + dataSize + trailing));
    put32(FBytes.data() + FSize - 4, std::uint32_t(dataSize));
}

bool WaveHeader::patch(int fd) const noexcept
{
    const std::int64_t length = FSize - kRiffSizeAt;
    return ::pwrite(fd, FBytes.data() + kRiffSizeAt, std::size_t(length), kRiffSizeAt) == length;
}

bool WaveHeader::patch(QIODevice& out) const
{
    const std::int64_t at = out.pos();
    return out.seek(kRiffSizeAt) && gui::writeAll(out, FBytes.data() + kRiffSizeAt, FSize - kRiffSizeAt) && out.seek(at);
}

} // namespace riff
