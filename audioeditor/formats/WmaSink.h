#pragma once
// WMA (wmav2 in ASF) at one of the WMA table's bit rates, without tags.
#include "audioeditor/formats/EncoderSink.h"
#include "audioeditor/formats/Quantizer.h"
#include "platform/audio/av/WmaEncoder.h"

#include <memory>

namespace audioeditor {

class WmaSink final : public EncoderSink {
public:
    explicit WmaSink(int kbps) : FKbps(kbps) {}

    void begin(QIODevice& out) override;
    void write(const float* frames, std::size_t count) override;
    void finish() override;

private:
    const QIODevice* FOut = nullptr;
    int FKbps;
    std::unique_ptr<audio::av::WmaEncoder> FEncoder;
    Quantizer FQuantizer{16};
    std::vector<std::int16_t> FShorts;
};

} // namespace audioeditor
