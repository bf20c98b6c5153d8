#include "platform/audio/FrameSource.h"

#include "platform/audio/av/Decoder.h"

namespace audio {

namespace {

class DecoderSource final : public FrameSource {
public:
    explicit DecoderSource(std::unique_ptr<av::Decoder> decoder) : FDecoder(std::move(decoder)) {}
    int rate() const override { return FDecoder->rate(); }
    int channels() const override { return FDecoder->channels(); }
    std::int64_t length() const override { return FDecoder->exactLength(); }
    std::int64_t read(std::int16_t* out, std::int64_t frames) override { return FDecoder->read(out, frames); }
    std::int64_t position() const override { return FDecoder->position(); }
    bool seek(std::int64_t frame) override { return FDecoder->seek(frame); }
    QString errorString() const override { return FDecoder->errorString(); }

private:
    std::unique_ptr<av::Decoder> FDecoder;
};

} // namespace

std::unique_ptr<FrameSource> openFileSource(const QString& path, QString* error)
{
    auto decoder = av::Decoder::open(path, error);
    if (!decoder)
        return nullptr;
    return std::make_unique<DecoderSource>(std::move(decoder));
}

} // namespace audio
