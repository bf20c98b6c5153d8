#include "recorder/core/WavHeaderReader.h"

#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/FileIO.h"
#include "platform/riff/Riff.h"

#include <QFile>

#include <limits>

namespace recorder {

namespace {

struct WavRecord {
    QByteArray head;  // the RIFF header, the format chunk's header and up to 40 bytes of its body
    std::uint32_t sampleCount = 0;
};

constexpr std::int64_t kFormatAt = riff::kFormHeaderSize;

// The format an extensible header stands for: PCM or float, else 0.
std::uint16_t extensibleFormat(const riff::Format& format)
{
    const std::uint16_t tag = format.subFormatTag();
    return format.hasStandardSubFormat() && (tag == riff::kFormatPcm || tag == riff::kFormatFloat) ? tag : 0;
}

bool readWavHeader(const QString& fileName, WavRecord& record)
{
    QFile file;
    if (!gui::openRegularFile(file, fileName))
        return false;
    record.head = file.read(60);
    if (record.head.size() < 40)
        return false;
    const gui::ByteView v(record.head);
    if (v.startsWith(36, "data", 4))
        return true;
    // The chunk after the format chunk: only a "fact" chunk carries a sample count.
    const riff::Chunk format = *riff::chunkAt(v, kFormatAt);
    if (!file.seek(format.body() + format.size))
        return false;
    const QByteArray next = file.read(12);
    if (next.size() != 12)
        return false;
    const gui::ByteView c(next);
    if (riff::chunkAt(c, 0)->is("fact"))
        record.sampleCount = c.u32le(8).value_or(0);
    return true;
}

} // namespace

void TWAVfile::Reset()
{
    *this = TWAVfile();
}

bool TWAVfile::LoadWavFile(const QString& fileName)
{
    Reset();
    WavRecord r;
    if (!readWavHeader(fileName, r))
        return false;
    const gui::ByteView v(r.head);
    const riff::Chunk formatChunk = *riff::chunkAt(v, kFormatAt);
    // The fields are read where a plain header has them, whatever size the chunk states; the
    // extension only from a chunk that holds it.
    const riff::Format format = *riff::Format::read(v.clipped(formatChunk.body(), formatChunk.size >= 40 ? 40 : 16));
    std::uint16_t tag = format.tag;
    // 24-bit and multichannel PCM and float come in the extensible form (sox writes them so).
    if (tag == riff::kFormatExtensible)
        tag = extensibleFormat(format);
    if (!riff::isWave(v) || !formatChunk.is("fmt ") || (tag != riff::kFormatPcm && tag != 2 && tag != riff::kFormatFloat))
        return true;
    Valid = true;
    FormatID = tag;
    Channels = static_cast<std::uint8_t>(format.channels);
    // A rate past the int32 fields is no rate: read as one, it would be negative.
    const auto rate = [](std::uint32_t value) {
        return value > std::uint32_t(std::numeric_limits<std::int32_t>::max()) ? 0 : static_cast<std::int32_t>(value);
    };
    SampleRate = rate(format.rate);
    BytesPerSecond = rate(format.byteRate);
    BlockAlign = format.blockAlign;
    BitsPerSample = static_cast<std::uint8_t>(format.bits);
    SampleNumber = r.sampleCount;
    HeaderSize = v.startsWith(36, "data", 4) ? 44 : (formatChunk.size & 0xFFFF) + 40;
    FileSize = riff::chunkAt(v, 0)->size + riff::kChunkHeaderSize;
    if (FileSize < HeaderSize)
        HeaderSize = FileSize;
    return true;
}

double TWAVfile::Duration() const
{
    if (!Valid)
        return 0;
    if (SampleNumber > 0 && SampleRate != 0)
        return static_cast<double>(SampleNumber) / SampleRate;
    if (SampleNumber == 0 && BytesPerSecond != 0)
        return static_cast<double>(FileSize - HeaderSize) / BytesPerSecond;
    return 0;
}

QString TWAVfile::ChannelModeName() const
{
    switch (Channels) {
    case 1: return QStringLiteral("Mono");
    case 2: return QStringLiteral("Stereo");
    case 0: return QStringLiteral("Unknown");
    default: return QStringLiteral("%1 channels").arg(Channels);
    }
}

} // namespace recorder
