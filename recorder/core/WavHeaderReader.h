#pragma once
// Reads the header of a RIFF WAVE file: format, channels, rate, sample count and duration.
#include <QString>

#include <cstdint>

namespace recorder {

class TWAVfile final {
public:
    // False when the file cannot be read; otherwise true, with Valid telling whether the
    // header is usable.
    bool LoadWavFile(const QString& fileName);
    double Duration() const;
    QString ChannelModeName() const;

    bool Valid = false;
    std::uint16_t FormatID = 0;
    std::uint8_t Channels = 0;
    std::int32_t SampleRate = 0;
    std::int32_t BytesPerSecond = 0;
    std::uint16_t BlockAlign = 0;
    std::uint8_t BitsPerSample = 0;
    std::int64_t SampleNumber = 0;
    std::int64_t HeaderSize = 0;
    std::int64_t FileSize = 0;

private:
    void Reset();
};

} // namespace recorder
