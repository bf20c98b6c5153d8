#pragma once
// WAV of 2 to 6 valid bits in 8-bit unsigned samples; the extensible header states the
// valid bits, which libsndfile cannot. The markers follow the samples.
#include "audioeditor/formats/EncoderSink.h"
#include "audioeditor/formats/Quantizer.h"
#include "platform/riff/Riff.h"

#include <optional>

namespace audioeditor {

class LowBitWavSink final : public EncoderSink {
public:
    explicit LowBitWavSink(int bits) : FBits(bits), FQuantizer(bits) {}

    void begin(QIODevice& out) override;
    void write(const float* frames, std::size_t count) override;
    void finish() override;

private:
    int FBits;
    Quantizer FQuantizer;
    QIODevice* FOut = nullptr;
    std::optional<riff::WaveHeader> FHeader;  // made by begin()
    std::int64_t FDataBytes = 0;
};

} // namespace audioeditor
