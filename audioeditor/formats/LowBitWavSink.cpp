#include "audioeditor/formats/LowBitWavSink.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

namespace audioeditor {

namespace {

void append32(QByteArray& b, std::uint32_t v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void append16(QByteArray& b, std::uint16_t v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray b(id, 4);
    append32(b, std::uint32_t(body.size()));
    b.append(body);
    if (body.size() % 2)
        b.append('\0');
    return b;
}

} // namespace

void LowBitWavSink::begin(QIODevice& out)
{
    FOut = &out;
    QByteArray fmt;
    append16(fmt, 0xFFFE);
    append16(fmt, std::uint16_t(channels));
    append32(fmt, std::uint32_t(rate));
    append32(fmt, std::uint32_t(rate * channels));
    append16(fmt, std::uint16_t(channels));
    append16(fmt, 8);
    append16(fmt, 22);
    append16(fmt, std::uint16_t(FBits));
    append32(fmt, channels == 1 ? 0x4u : 0x3u);
    static const unsigned char kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                               0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.append(reinterpret_cast<const char*>(kPcmGuid), 16);
    QByteArray head("RIFF\0\0\0\0WAVE", 12);
    head.append(chunk("fmt ", fmt));
    head.append("data\0\0\0\0", 8);
    FDataStart = head.size();
    put(out, head);
}

void LowBitWavSink::write(const float* frames, std::size_t count)
{
    const std::size_t n = count * std::size_t(channels);
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    const int shift = 8 - FBits;
    for (std::size_t i = 0; i < n; ++i)
        bytes[qsizetype(i)] = char(std::uint8_t((FQuantizer.toInt(frames[i]) << shift) + 128));
    FDataBytes += std::int64_t(n);
    put(*FOut, bytes);
}

void LowBitWavSink::finish()
{
    if (FDataBytes > 0xFFFFFFF0LL)
        fail(cannotWrite(QStringLiteral("a WAV file holds at most 4 GB")));
    QByteArray tail;
    if (FDataBytes % 2)
        tail.append('\0');
    if (!markers.empty()) {
        tail.append(cueChunk(markers));
        tail.append(adtlListChunk(markers));
    }
    put(*FOut, tail);
    const std::int64_t end = FOut->pos();
    QByteArray size;
    append32(size, std::uint32_t(end - 8));
    QByteArray data;
    append32(data, std::uint32_t(FDataBytes));
    seekTo(*FOut, 4);
    put(*FOut, size);
    seekTo(*FOut, FDataStart - 4);
    put(*FOut, data);
    seekTo(*FOut, end);
}

} // namespace audioeditor
