#pragma once
// The formats libsndfile writes (PCM WAV and RAW, IMA ADPCM, GSM, VOX, A-law, u-law), through
// its virtual I/O into the device. WAV files carry the markers.
#include "audioeditor/formats/EncoderSink.h"
#include "audioeditor/formats/Quantizer.h"

#include <QByteArray>

#include <sndfile.h>

namespace audioeditor {

class SndfileSink final : public EncoderSink {
public:
    // format: libsndfile's format word; bits: the width samples are dithered to.
    SndfileSink(int format, int bits);
    ~SndfileSink() override;

    void begin(QIODevice& out) override;
    void write(const float* frames, std::size_t count) override;
    void finish() override;

private:
    void setMarkers();
    void hand(std::size_t n);
    void correctFactChunk();
    QString failure(const char* text) const;

    static sf_count_t ioLength(void* self);
    static sf_count_t ioSeek(sf_count_t offset, int whence, void* self);
    static sf_count_t ioRead(void* data, sf_count_t count, void* self);
    static sf_count_t ioWrite(const void* data, sf_count_t count, void* self);
    static sf_count_t ioTell(void* self);

    int FFormat;
    Quantizer FQuantizer;
    QIODevice* FOut = nullptr;
    SNDFILE* FFile = nullptr;
    QByteArray FList;
    std::size_t FGranule;
    bool FShortsOnly;
    std::vector<std::int32_t> FInts;  // samples not yet handed to libsndfile
    std::vector<std::int16_t> FShorts;
    std::int64_t FSamples = 0;        // samples handed to it
    static constexpr std::int64_t kHeadCopy = 4096;
    QByteArray FHead;                 // what was written to the file's first kHeadCopy bytes
    bool FFailed = false;
};

} // namespace audioeditor
