#pragma once
// The formats FFmpeg encodes for us (MP2, G.72x, RAW ADPCM), in the sample form the codec takes.
#include "audioeditor/formats/EncoderSink.h"
#include "audioeditor/formats/Quantizer.h"
#include "platform/audio/av/AudioEncoder.h"

#include <memory>

namespace audioeditor {

class AvSink final : public EncoderSink {
public:
    explicit AvSink(audio::av::EncoderSettings settings) : FSettings(std::move(settings)) {}

    void begin(QIODevice& out) override;
    void write(const float* frames, std::size_t count) override;
    void finish() override;

private:
    const QIODevice* FOut = nullptr;
    audio::av::EncoderSettings FSettings;
    std::unique_ptr<audio::av::AudioEncoder> FEncoder;
    Quantizer FQuantizer{16};
    std::vector<std::int16_t> FShorts;
};

} // namespace audioeditor
