#pragma once
// MP3 recordings: the encoder configuration made from the MP3 settings, and the output
// side of a recording (open, the record procedure's tail, flush and close).
#include "platform/gui/core/Result.h"
#include "recorder/core/LameEncoder.h"
#include "recorder/core/RecordFormat.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace recorder {

// The MP3 page's choices, as the list indexes the settings file keeps.
struct Mp3Options {
    int rate = 7;        // mp3rate
    int bit = 11;        // mp3bit
    int mode = 2;        // mp3mode: Stereo, Joint Stereo, Forced Joint Stereo, Mono
    int preset = 0;      // mp3preset
    int encodeMode = 0;  // encodemode: CBR, ABR, VBR, PRESET
    int vbrQuality = 5;  // mp3vbrquality
    int quality = 1;     // mp3quality: LOW, MEDIUM, HIGH
};

enum Mp3EncodeMode : int { mp3Cbr = 0, mp3Abr = 1, mp3Vbr = 2, mp3Preset = 3 };
constexpr int kMp3ModeMono = 3;

Mp3Options Mp3OptionsOf(const TOptionSettings& options);

// The tables behind the lists; an index out of range gives 0.
int LameSampleRate(int rateIndex);
bool LameIsMpeg1(int rateIndex);
int LameBitRate(int bitIndex); // kbit/s
int Mp3PresetValue(int presetIndex);
std::uint16_t Mp3QualityWord(int qualityIndex);

// InitMp3Encoder's record.
LameEncoderConfig MakeLameConfig(const Mp3Options& options);

// The PCM a recording hands on: 16-bit at the output rate, mono for Mono.
struct Mp3Target {
    int rate;
    int channels;
};
Mp3Target Mp3TargetFormat(const Mp3Options& options);

// One MP3 output. open() and close() run on the GUI thread, write() on the capture
// thread in between; after a failure no byte reaches the encoder again.
class Mp3Recording final {
public:
    Mp3Recording() = default;
    ~Mp3Recording();
    Mp3Recording(const Mp3Recording&) = delete;
    Mp3Recording& operator=(const Mp3Recording&) = delete;

    // Creates the file (replacing one) and opens the encoder.
    gui::Result<void> open(const QString& path, const LameEncoderConfig& config);
    // Encodes interleaved 16-bit PCM and appends it; false once anything failed.
    bool write(std::span<const std::byte> pcm);
    // Flushes, writes the VBR header and closes; reports the first failure of the recording.
    gui::Result<void> close();

    bool isOpen() const { return FMp3File.isOpen(); }
    bool failed() const { return !FError.isEmpty(); }
    QString errorText() const { return FError; }
    std::uint32_t encoderSamples() const { return FEncoderSamples; }

private:
    void CloseMp3Encoder();
    bool append(const std::uint8_t* data, std::uint32_t bytes);
    void fail(const QString& message);

    QFile FMp3File;
    HBE_STREAM FMp3Encoder;
    std::uint32_t FEncoderSamples = 0;
    std::uint32_t FEncodedBufferSize = 0;
    std::vector<std::uint8_t> FEncodedBuffer;
    std::vector<std::int16_t> FAligned;
    std::uint32_t FEncodedBytes = 0;
    std::uint32_t FMp3Result = beSuccessful;
    QString FError;
};

// The MP3 format of the engine.
class TMp3RecordWriter final : public TRecordWriter {
public:
    explicit TMp3RecordWriter(const TOptionSettings& options) : FOptions(Mp3OptionsOf(options)) {}

    bool Open(const QString& path) override;
    TPcmFormat Target() const override;
    bool Write(const std::uint8_t* data, std::int64_t length) noexcept override;
    bool Close() override;
    QString ErrorText() const override;

private:
    Mp3Options FOptions;
    Mp3Recording FRecording;
};

} // namespace recorder
