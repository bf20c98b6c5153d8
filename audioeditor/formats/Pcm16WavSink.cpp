#include "audioeditor/formats/Pcm16WavSink.h"

#include <QtEndian>

namespace audioeditor {

namespace {

void toLittleEndian(std::int16_t* samples, std::size_t n)
{
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = qToLittleEndian(samples[i]);
}

} // namespace

riff::Format Pcm16WavSink::format() const
{
    return riff::Format::pcm(std::uint16_t(channels), std::uint32_t(rate), 16);
}

void Pcm16WavSink::write(const float* frames, std::size_t count)
{
    const std::size_t n = count * std::size_t(channels);
    FQuantizer.toInt16(frames, n, FShorts);
    toLittleEndian(FShorts.data(), n);
    putSamples(reinterpret_cast<const char*>(FShorts.data()), std::int64_t(n) * 2);
}

QByteArray Pcm16WavSink::head(std::int64_t frames) const { return header(frames * channels * 2); }

QByteArray Pcm16WavSink::tail(std::int64_t frames) const { return trailer(frames * channels * 2); }

std::uint64_t Pcm16WavSink::ditherTaken(const float* samples, std::size_t n) const
{
    return FQuantizer.ditherTaken(samples, n);
}

void Pcm16WavSink::encode(const float* samples, std::size_t n, std::uint64_t ditherBefore, char* out) const
{
    Quantizer q(16);
    q.skipDither(ditherBefore);
    auto* shorts = reinterpret_cast<std::int16_t*>(out);
    q.toInt16(samples, n, shorts);
    toLittleEndian(shorts, n);
}

} // namespace audioeditor
