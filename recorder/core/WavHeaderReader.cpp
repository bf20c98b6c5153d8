#include "recorder/core/WavHeaderReader.h"

#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/FileIO.h"

#include <QFile>

#include <limits>

namespace recorder {

namespace {

struct WavRecord {
    QByteArray head;          // the first 40 bytes
    QByteArray subFormat;     // an extensible format's sub-format GUID (16 bytes at 44)
    std::uint32_t sampleCount = 0;
};

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

// The format an extensible header stands for: PCM or float (the GUID's first two bytes with
// the fixed tail of those GUIDs), else 0.
std::uint16_t extensibleFormat(const QByteArray& guid)
{
    static const QByteArray tail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    const gui::ByteView v(guid);
    if (guid.size() != 16 || guid.mid(2) != tail)
        return 0;
    const std::uint16_t format = v.u16le(0).value_or(0);
    return format == kPcm || format == kFloat ? format : 0;
}

bool readWavHeader(const QString& fileName, WavRecord& record)
{
    QFile file;
    if (!gui::openRegularFile(file, fileName))
        return false;
    record.head = file.read(40);
    if (record.head.size() != 40)
        return false;
    const gui::ByteView v(record.head);
    if (v.u16le(20).value_or(0) == kExtensible && v.u32le(16).value_or(0) >= 40 && file.seek(44))
        record.subFormat = file.read(16);
    if (v.startsWith(36, "data", 4))
        return true;
    // The chunk after the format chunk: only a "fact" chunk carries a sample count.
    const std::int64_t next = 20 + std::int64_t{v.u32le(16).value_or(0)};
    if (!file.seek(next))
        return false;
    const QByteArray chunk = file.read(12);
    if (chunk.size() != 12)
        return false;
    const gui::ByteView c(chunk);
    if (c.startsWith(0, "fact", 4))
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
    std::uint16_t tag = v.u16le(20).value_or(0);
    // 24-bit and multichannel PCM and float come in the extensible form (sox writes them so).
    if (tag == kExtensible)
        tag = extensibleFormat(r.subFormat);
    if (!v.startsWith(0, "RIFF", 4) || !v.startsWith(8, "WAVE", 4) || !v.startsWith(12, "fmt ", 4) ||
        (tag != kPcm && tag != 2 && tag != kFloat))
        return true;
    Valid = true;
    FormatID = tag;
    Channels = static_cast<std::uint8_t>(v.u16le(22).value_or(0));
    // A rate past the int32 fields is no rate: read as one, it would be negative.
    const auto rate = [&v](std::int64_t offset) {
        const std::uint32_t value = v.u32le(offset).value_or(0);
        return value > std::uint32_t(std::numeric_limits<std::int32_t>::max()) ? 0 : static_cast<std::int32_t>(value);
    };
    SampleRate = rate(24);
    BytesPerSecond = rate(28);
    BlockAlign = v.u16le(32).value_or(0);
    BitsPerSample = static_cast<std::uint8_t>(v.u16le(34).value_or(0));
    SampleNumber = r.sampleCount;
    HeaderSize = v.startsWith(36, "data", 4) ? 44 : (v.u32le(16).value_or(0) & 0xFFFF) + 40;
    FileSize = std::int64_t{v.u32le(4).value_or(0)} + 8;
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
