#pragma once
// RIFF files, chunks in and out. Reading walks a form's chunks one after another, over a device
// or bytes in memory, and never trusts a size past the end it is given. Writing builds chunks and
// a WAVE file's header, whose two sizes are patched in place as the data grows.
#include "platform/gui/core/ByteView.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

class QIODevice;

namespace riff {

constexpr std::int64_t kFormHeaderSize = 12;  // "RIFF" <size> "WAVE"
constexpr std::int64_t kChunkHeaderSize = 8;  // id, size

// A chunk as its header states it; size is the body's, without the pad byte.
struct Chunk {
    std::array<char, 4> id{};
    std::int64_t offset = 0;  // of the header
    std::int64_t size = 0;

    bool is(const char (&fourcc)[5]) const;
    std::int64_t body() const { return offset + kChunkHeaderSize; }
    // Where the chunk after it starts: a body of odd size is padded to even.
    std::int64_t next() const { return body() + size + (size & 1); }
};

// The chunk header at offset; nullopt when its eight bytes are not all there.
std::optional<Chunk> chunkAt(gui::ByteView bytes, std::int64_t offset);
// The bytes start "RIFF" <size> "WAVE".
bool isWave(gui::ByteView head);
// Where a form of this head ends in a file of fileSize bytes: its stated size, never past the file.
std::int64_t formEnd(gui::ByteView head, std::int64_t fileSize);

// The chunks from `from` on, each found where the one before ends, while a whole header lies
// before `end`. Over a device, next() leaves the device at the chunk's body.
class ChunkReader {
public:
    ChunkReader(QIODevice& in, std::int64_t from, std::int64_t end);
    explicit ChunkReader(gui::ByteView bytes, std::int64_t from = kFormHeaderSize);

    std::optional<Chunk> next();

private:
    QIODevice* FIn = nullptr;
    gui::ByteView FBytes;
    std::int64_t FAt;
    std::int64_t FEnd;
};

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The body of a "fmt " chunk.
struct Format {
    std::uint16_t tag = kFormatPcm;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
    // The extensible form's extension: valid bits per sample, the speakers of the channels and
    // the sub-format GUID (as much of it as the bytes read held).
    std::uint16_t validBits = 0;
    std::uint32_t channelMask = 0;
    QByteArray subFormat;

    // Plain integer PCM.
    static Format pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
    // nullopt under the 16 bytes every format has.
    static std::optional<Format> read(gui::ByteView body);
    // 16 bytes; 40 for the extensible form.
    QByteArray body() const;
    // The extensible form's sub-format tag: the GUID's first two bytes, 0 without them.
    std::uint16_t subFormatTag() const;
    // The GUID is a whole one of the family that carries a plain format tag.
    bool hasStandardSubFormat() const;
};

// The sub-format GUID that stands for a plain format tag.
QByteArray standardSubFormat(std::uint16_t tag);

// "id" <size> body, padded to even.
QByteArray chunk(const char (&id)[5], const QByteArray& body);

// A WAVE file's start up to its data: "RIFF" <size> "WAVE", the "fmt " chunk and the data
// chunk's header, both sizes 0 until setSizes.
class WaveHeader {
public:
    explicit WaveHeader(const Format& format);

    // dataSize bytes of data, then trailing bytes of further chunks (the RIFF size counts
    // both); each size is cut to its 32 bits.
    void setSizes(std::int64_t dataSize, std::int64_t trailing = 0);
    const char* data() const { return FBytes.data(); }
    std::int64_t size() const { return FSize; }
    QByteArray bytes() const { return QByteArray(FBytes.data(), FSize); }
    // Rewrites both sizes in the file in one positional write, of the bytes from the RIFF size
    // to the data size (the header as it stands between them), so a reader never finds one
    // size without the other. Any thread; allocates nothing.
    bool patch(int fd) const noexcept;
    // The same through a device, which is left where it stood.
    bool patch(QIODevice& out) const;

private:
    std::array<char, kFormHeaderSize + kChunkHeaderSize + 40 + kChunkHeaderSize> FBytes{};
    qsizetype FSize = 0;
};

} // namespace riff
