#include "audioeditor/formats/LowBitWavSink.h"

#include <QByteArray>

namespace audioeditor {

riff::Format LowBitWavSink::format() const
{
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
    return format;
}

void LowBitWavSink::write(const float* frames, std::size_t count)
{
    const std::size_t n = count * std::size_t(channels);
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    const int shift = 8 - FBits;
    for (std::size_t i = 0; i < n; ++i)
        bytes[qsizetype(i)] = char(std::uint8_t((FQuantizer.toInt(frames[i]) << shift) + 128));
    putSamples(bytes.constData(), bytes.size());
}

} // namespace audioeditor
