#pragma once
// 16-bit PCM WAV of one or two channels, dithered where samples lie off the 16-bit grid. The
// markers follow the samples. Written as a stream, or placed: a whole file in pieces over the
// cores (PlacedSink.h), the same bytes either way.
#include "audioeditor/formats/PlacedSink.h"
#include "audioeditor/formats/Quantizer.h"
#include "audioeditor/formats/WavSink.h"

namespace audioeditor {

class Pcm16WavSink final : public WavSink, public PlacedSink {
public:
    void write(const float* frames, std::size_t count) override;

    QByteArray head(std::int64_t frames) const override;
    QByteArray tail(std::int64_t frames) const override;
    int sampleBytes() const override { return 2; }
    std::uint64_t ditherTaken(const float* samples, std::size_t n) const override;
    void encode(const float* samples, std::size_t n, std::uint64_t ditherBefore, char* out) const override;

private:
    riff::Format format() const override;
    Quantizer FQuantizer{16};
    std::vector<std::int16_t> FShorts;
};

} // namespace audioeditor
