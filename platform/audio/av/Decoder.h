#pragma once
// Decodes one audio file to interleaved 16-bit PCM at its own rate, at most two channels,
// with sample-exact seeking and an exact length. Used by one thread at a time.
#include <QString>

#include <cstdint>
#include <memory>

namespace audio::av {

class Decoder {
public:
    static std::unique_ptr<Decoder> open(const QString& path, QString* error = nullptr);
    ~Decoder();

    int rate() const;
    int channels() const;
    // Length in frames: the demuxer's when it is exact, else counted over every packet.
    std::int64_t exactLength() const;
    // Decodes up to frames frames; returns the frames written, 0 at the end, -1 on a failure.
    std::int64_t read(std::int16_t* out, std::int64_t frames);
    // The frame the next read starts at.
    std::int64_t position() const;
    bool seek(std::int64_t frame);
    QString errorString() const;

private:
    struct Private;
    explicit Decoder(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace audio::av
