#include "audioeditor/formats/LowBitWavSink.h"

#include "audioeditor/formats/WavMarkers.h"

#include <QByteArray>
#include <QIODevice>

namespace audioeditor {

void LowBitWavSink::begin(QIODevice& out)
{
    FOut = &out;
    riff::Format format;
    format.tag = riff::kFormatExtensible;
    format.channels = std::uint16_t(channels);
    format.rate = std::uint32_t(rate);
    format.byteRate = std::uint32_t(rate * channels);
    format.blockAlign = std::uint16_t(channels);
    format.bits = 8;
    format.validBits = std::uint16_t(FBits);
    format.channelMask = channels == 1 ? 0x4u : 0x3u;
    format.subFormat = riff::standardSubFormat(riff::kFormatPcm);
    FHeader.emplace(format);
    put(out, FHeader->bytes());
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
    FHeader->setSizes(FDataBytes, tail.size());
    if (!FHeader->patch(*FOut))
        fail(writeFailed(*FOut));
}

} // namespace audioeditor
