#pragma once
// WAV files of our own making: the header, the samples, then the markers (after a pad byte
// where the samples end on an odd byte); the header's sizes are patched once the samples are
// in. A derived sink names the header's format and turns frames into sample bytes.
#include "audioeditor/formats/EncoderSink.h"
#include "platform/riff/Riff.h"

#include <optional>

namespace audioeditor {

class WavSink : public EncoderSink {
public:
    void begin(QIODevice& out) override;
    void finish() override;

protected:
    virtual riff::Format format() const = 0;
    // Appends sample bytes; raises as put() does.
    void putSamples(const char* bytes, std::int64_t size);
    // The header of a file whose samples take dataBytes, and what follows them; header() raises
    // past what a WAV file holds.
    QByteArray header(std::int64_t dataBytes) const;
    QByteArray trailer(std::int64_t dataBytes) const;
    // Raises the user's text when the samples are more than a WAV file's sizes can hold.
    static void checkSize(std::int64_t dataBytes);

private:
    QIODevice* FOut = nullptr;
    std::optional<riff::WaveHeader> FHeader;  // made by begin()
    std::int64_t FDataBytes = 0;
};

} // namespace audioeditor
