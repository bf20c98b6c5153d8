#pragma once
// WAV of 2 to 6 valid bits in 8-bit unsigned samples; the extensible header states the
// valid bits, which libsndfile cannot. The markers follow the samples.
#include "audioeditor/formats/Quantizer.h"
#include "audioeditor/formats/WavSink.h"

namespace audioeditor {

class LowBitWavSink final : public WavSink {
public:
    explicit LowBitWavSink(int bits) : FBits(bits), FQuantizer(bits) {}

    void write(const float* frames, std::size_t count) override;

private:
    riff::Format format() const override;
    int FBits;
    Quantizer FQuantizer;
};

} // namespace audioeditor
