#pragma once
// What a playback stream plays: interleaved 16-bit frames, read on the stream's own
// thread only. A decoded file is one kind; the editor feeds its document as another.
#include <QString>

#include <cstdint>
#include <memory>

namespace audio {

class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual int rate() const = 0;
    virtual int channels() const = 0;  // 1 or 2
    // Frames, as known before playing; the position reached at the end is the final word.
    virtual std::int64_t length() const = 0;
    // Up to frames frames; the frames written, 0 at the end, -1 on a failure.
    virtual std::int64_t read(std::int16_t* out, std::int64_t frames) = 0;
    // The frame the next read starts at.
    virtual std::int64_t position() const = 0;
    virtual bool seek(std::int64_t frame) = 0;
    virtual QString errorString() const { return {}; }
};

// A file decoded through FFmpeg; null (and the reason in error) when it cannot be opened.
std::unique_ptr<FrameSource> openFileSource(const QString& path, QString* error = nullptr);

} // namespace audio
