#pragma once
// One FFmpeg audio encoder, by name, writing into a Qt device: either through a muxer
// (wav, mp2, ...) or as the bare packets one after another (fixed-size ADPCM blocks).
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

namespace audio::av {

struct EncoderSettings {
    QByteArray codec;      // FFmpeg encoder name, e.g. "libtwolame", "g726", "adpcm_ms"
    QByteArray container;  // muxer name; empty: the packets themselves
    int sampleRate = 0;
    int channels = 0;
    std::int64_t bitRate = 0;  // 0: the encoder's own
    std::int64_t statedBitRate = 0;  // what the container header states (0: the encoder's)
    bool unofficial = false;   // allow what the codec's standard does not (G.726 past 8 kHz)
    std::vector<std::pair<QByteArray, QByteArray>> options;  // the encoder's private options
};

class AudioEncoder {
public:
    // Opens the encoder; with a device also the muxer and its header. Without one it only
    // answers whether the encoder takes these settings (error says why not).
    static std::unique_ptr<AudioEncoder> open(const EncoderSettings& settings, QIODevice* device, QString* error);
    static bool accepts(const EncoderSettings& settings, QString* error = nullptr);
    ~AudioEncoder();

    // Whether the encoder works on 16-bit samples (callers dither before writeS16).
    bool wantsS16() const;
    int blockAlign() const;  // bytes per packet for block codecs, else 0
    int frameSize() const;   // samples per channel per packet (0: any)

    // Interleaved samples at the rate and channel count of open.
    bool writeFloat(const float* frames, std::size_t count);
    bool writeS16(const std::int16_t* frames, std::size_t count);
    // Encodes what is left (padded to a whole packet where the codec needs it), writes the
    // trailer and flushes.
    bool close();
    QString errorString() const;

private:
    struct Private;
    explicit AudioEncoder(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace audio::av
