#pragma once
// Decodes one audio file to interleaved 16-bit PCM (at most two channels, mixed down) or float
// (every channel of the file) at its own rate, with sample-exact seeking and an exact length.
// Used by one thread at a time.
#include <QString>

#include <cstdint>
#include <memory>

namespace audio::av {

class Decoder {
public:
    enum class Output { Int16, Float };
    static std::unique_ptr<Decoder> open(const QString& path, QString* error = nullptr, Output output = Output::Int16);
    ~Decoder();

    // What the file holds, as its stream says.
    struct Source {
        QString name;               // the codec's short name, e.g. "mp3"
        QString codec;              // its long name
        bool pcm = false;           // linear samples, integer or floating point
        bool floating = false;
        int bits = 0;               // PCM sample width
        std::int64_t bitRate = 0;   // bits per second, 0 when unknown
    };
    Source source() const;
    int rate() const;
    int channels() const;
    // Length in frames: the demuxer's when it is exact, else counted over every packet.
    std::int64_t exactLength() const;
    // Decodes up to frames frames; returns the frames written, 0 at the end, -1 on a failure.
    // The output chosen at open decides which of the two reads works (the other returns -1).
    std::int64_t read(std::int16_t* out, std::int64_t frames);
    std::int64_t read(float* out, std::int64_t frames);
    // Full scale of a float read is +-1.
    // The frame the next read starts at.
    std::int64_t position() const;
    bool seek(std::int64_t frame);
    // Whether a seek lands on its exact frame by construction, not by what the stream's time
    // stamps say; walks the file's packets once when that takes our own index.
    bool seeksExactly();
    // Seeks through from's packet index from now on (from makes it now where it waits for a
    // first seek), so several decoders of one file walk its packets once. Call it while from is
    // idle; afterwards from may decode on its own thread while this one does on another.
    void adoptSeekIndex(Decoder& from);
    QString errorString() const;

private:
    std::int64_t readSamples(void* out, std::int64_t frames);
    struct Private;
    explicit Decoder(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace audio::av
