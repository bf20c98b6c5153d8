#pragma once
// OGG recordings: the Vorbis configuration made from the OGG settings, and the output
// side of a recording (open, the record procedure's tail, close).
#include "platform/gui/core/Result.h"
#include "recorder/core/RecordFormat.h"
#include "recorder/core/VorbisDll.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace recorder {

// The OGG page's choices, as the list indexes the settings file keeps.
struct OggOptions {
    int rate = 1;    // oggrate: "48000" "44100" "32000"
    int channel = 1; // oggchannel: "Mono" "Stereo"
    int bit = 3;     // oggbit: index into the nominal rates, chooses the quality
};

OggOptions OggOptionsOf(const TOptionSettings& options);

int VorbisSampleRate(int rateIndex);
int VorbisChannels(int channelIndex);
float VorbisQuality(int bitIndex);
int OggNominalKbps(int bitIndex); // the number the list shows

// InitOggEncoder's record.
VorbisEncoderConfig MakeVorbisConfig(const OggOptions& options);

// The message when the encoder library is missing.
QString OggLibraryMissingText();

// One OGG output. open() and close() run on the GUI thread, write() on the capture
// thread in between; after a failure no byte reaches the encoder again.
class OggRecording final {
public:
    OggRecording() = default;
    ~OggRecording();
    OggRecording(const OggRecording&) = delete;
    OggRecording& operator=(const OggRecording&) = delete;

    // Refused without the library; else creates the file (replacing one) and opens the encoder.
    gui::Result<void> open(const QString& path, const VorbisEncoderConfig& config);
    // Encodes interleaved 16-bit PCM and appends the pages; false once anything failed.
    bool write(std::span<const std::byte> pcm);
    // Ends the stream and closes the file; reports the first failure of the recording.
    gui::Result<void> close();

    bool isOpen() const { return FOggFile.isOpen(); }
    bool failed() const { return !FError.isEmpty(); }
    QString errorText() const { return FError; }

private:
    void FreeOggBuffer();
    bool append();
    void fail(const QString& message);

    QFile FOggFile;
    VorbisHandle FOggEncoder;
    std::uint32_t FEncoderSamples = 0;
    std::uint32_t FEncodedBufferSize = 0;
    std::vector<std::uint8_t> FEncodedBuffer;
    std::vector<std::int16_t> FAligned;
    std::uint32_t FEncodedBytes = 0;
    std::uint32_t FOggResult = vbSuccessful;
    QString FError;
};

// The OGG format of the engine.
class TOggRecordWriter final : public TRecordWriter {
public:
    explicit TOggRecordWriter(const TOptionSettings& options) : FOptions(OggOptionsOf(options)) {}

    bool Open(const QString& path) override;
    TPcmFormat Target() const override;
    bool Write(const std::uint8_t* data, std::int64_t length) noexcept override;
    bool Close() override;
    QString CaptureFailedText() const override { return QStringLiteral("Error"); }
    QString ErrorText() const override;

private:
    OggOptions FOptions;
    OggRecording FRecording;
};

} // namespace recorder
