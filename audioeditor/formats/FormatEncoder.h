#pragma once
// Writing a document in an output format: interleaved float frames at the document's rate
// and channels go in; the one converter (Convert.h) mixes them to the file's channels and
// rate, and the format's sink (EncoderSink.h) encodes them into a device.
#include "audioeditor/Marker.h"
#include "audioeditor/formats/SaveFormat.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

namespace audioeditor {

class EncoderSink;
class FrameConverter;
class PlacedSink;

class FormatEncoder {
public:
    // Raises gui::Exception when the format cannot be written (unusable, or its encoder
    // refuses); nothing has been written then.
    static std::unique_ptr<FormatEncoder> create(const SaveFormat& format, std::int32_t documentRate,
                                                std::int32_t documentChannels);
    ~FormatEncoder();

    // Markers in document frames; WAV-family formats store them, the others ignore them.
    void setMarkers(const std::vector<Marker>& markers);
    // The sink as a placed one, when it is and the frames reach it unchanged: a whole file can
    // then go through writePlaced() instead of begin(), write() and finish(). Null otherwise.
    const PlacedSink* placed() const;
    // Each raises gui::Exception on failure (a write error included).
    void begin(QIODevice& out);
    void write(const float* frames, std::size_t count);
    void finish();

    std::int32_t fileRate() const { return FFileRate; }
    std::int32_t fileChannels() const { return FFileChannels; }

private:
    FormatEncoder();
    std::unique_ptr<FrameConverter> FConverter;
    std::unique_ptr<EncoderSink> FSink;
    std::vector<float> FBuffer;
    std::int32_t FDocumentRate = 0;
    std::int32_t FFileRate = 0;
    std::int32_t FFileChannels = 0;
};

} // namespace audioeditor
