#include "audioeditor/formats/SndfileSink.h"

#include "audioeditor/formats/WavMarkers.h"
#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/FileIO.h"
#include "platform/riff/Riff.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace audioeditor {

SndfileSink::SndfileSink(int format, int bits)
    : FFormat(format), FQuantizer(bits), FGranule((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VOX_ADPCM ? 2 : 1),
      FShortsOnly((format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16)
{
}

SndfileSink::~SndfileSink()
{
    if (FFile)
        sf_close(FFile);
}

void SndfileSink::begin(QIODevice& out)
{
    FOut = &out;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = FFormat;
    if (!sf_format_check(&info))
        fail(QStringLiteral("libsndfile cannot write this format (%1 Hz, %2 channels)").arg(rate).arg(channels));
    static SF_VIRTUAL_IO io{&SndfileSink::ioLength, &SndfileSink::ioSeek, &SndfileSink::ioRead, &SndfileSink::ioWrite,
                            &SndfileSink::ioTell};
    FFile = sf_open_virtual(&io, SFM_WRITE, &info, this);
    if (!FFile)
        fail(failure(sf_strerror(nullptr)));
    if (!markers.empty() && (FFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV)
        setMarkers();
}

// Cue points through libsndfile, their texts as a LIST chunk of our own.
void SndfileSink::setMarkers()
{
    std::vector<char> storage(sizeof(SF_CUES) + markers.size() * sizeof(SF_CUE_POINT));
    auto* cues = reinterpret_cast<SF_CUES*>(storage.data());
    cues->cue_count = std::uint32_t(markers.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        SF_CUE_POINT& p = cues->cue_points[i];
        p = SF_CUE_POINT{};
        p.indx = std::int32_t(i + 1);
        p.position = std::uint32_t(markers[i].position);
        p.fcc_chunk = 0x61746164;  // "data"
        p.sample_offset = std::uint32_t(markers[i].position);
    }
    if (sf_command(FFile, SFC_SET_CUE, cues, int(storage.size())) != SF_TRUE)
        fail(failure(sf_strerror(FFile)));
    FList = adtlListChunk(markers).mid(8);
    SF_CHUNK_INFO info{};
    std::memcpy(info.id, "LIST", 4);
    info.id_size = 4;
    info.datalen = unsigned(FList.size());
    info.data = FList.data();
    if (sf_set_chunk(FFile, &info) != SF_ERR_NO_ERROR)
        fail(failure(sf_strerror(FFile)));
}

void SndfileSink::write(const float* frames, std::size_t count)
{
    const std::size_t n = count * std::size_t(channels);
    if (FShortsOnly) {  // 16-bit samples go to the file as they are
        FQuantizer.toInt16(frames, n, FShorts);
        if (sf_write_short(FFile, FShorts.data(), sf_count_t(n)) < sf_count_t(n))
            fail(failure(sf_strerror(FFile)));
        FSamples += std::int64_t(n);
        return;
    }
    const int shift = 32 - std::min(FQuantizer.bits(), 32);
    for (std::size_t i = 0; i < n; ++i)
        FInts.push_back(std::int32_t(std::uint32_t(FQuantizer.toInt(frames[i])) << shift));
    // libsndfile's VOX coder pads every odd-sized write with a nibble (and counts it):
    // only the last write may be odd.
    const std::size_t whole = FInts.size() - FInts.size() % FGranule;
    hand(whole);
}

void SndfileSink::finish()
{
    hand(FInts.size());
    SNDFILE* file = FFile;
    FFile = nullptr;
    const int rc = sf_close(file);
    if (rc != 0 || FFailed)
        fail(failure(sf_error_number(rc)));
    if ((FFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV)
        correctFactChunk();
}

void SndfileSink::hand(std::size_t n)
{
    if (n == 0)
        return;
    if (sf_write_int(FFile, FInts.data(), sf_count_t(n)) < sf_count_t(n))
        fail(failure(sf_strerror(FFile)));
    FSamples += std::int64_t(n);
    FInts.erase(FInts.begin(), FInts.begin() + std::ptrdiff_t(n));
}

// libsndfile's stereo IMA ADPCM states about half the frames in its fact chunk, which
// players then trust over the data: the chunk gets the frames written. The device cannot
// be read back, so the header is found in the copy ioWrite() kept of the file's first bytes.
void SndfileSink::correctFactChunk()
{
    const gui::ByteView head(FHead);
    riff::ChunkReader chunks(head);
    while (const std::optional<riff::Chunk> c = chunks.next()) {
        if (c->is("fact")) {
            if (c->size < 4 || !head.has(c->body(), 4))
                return;
            char frames[4];
            qToLittleEndian(std::uint32_t(std::min<std::int64_t>(FSamples / channels, 0xFFFFFFFFLL)), frames);
            const std::int64_t end = FOut->pos();
            seekTo(*FOut, c->body());
            put(*FOut, QByteArray(frames, 4));
            seekTo(*FOut, end);
            return;
        }
        if (c->is("data"))
            return;
    }
}

// A write of ours that failed under libsndfile is told as such; else libsndfile's words.
QString SndfileSink::failure(const char* text) const
{
    if (FFailed)
        return writeFailed(*FOut);
    return cannotWrite(QString::fromUtf8(text));
}

sf_count_t SndfileSink::ioLength(void* self) { return static_cast<SndfileSink*>(self)->FOut->size(); }

sf_count_t SndfileSink::ioSeek(sf_count_t offset, int whence, void* self)
{
    QIODevice& d = *static_cast<SndfileSink*>(self)->FOut;
    const sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? d.pos() + offset : d.size() + offset;
    return target >= 0 && d.seek(target) ? target : -1;
}

sf_count_t SndfileSink::ioRead(void* data, sf_count_t count, void* self)
{
    const qint64 n = static_cast<SndfileSink*>(self)->FOut->read(static_cast<char*>(data), count);
    return n < 0 ? 0 : n;
}

sf_count_t SndfileSink::ioWrite(const void* data, sf_count_t count, void* self)
{
    auto* s = static_cast<SndfileSink*>(self);
    const std::int64_t at = s->FOut->pos();
    if (!gui::writeAll(*s->FOut, static_cast<const char*>(data), count)) {
        s->FFailed = true;
        return 0;
    }
    if (at < kHeadCopy) {
        const std::int64_t n = std::min<std::int64_t>(count, kHeadCopy - at);
        if (s->FHead.size() < at + n)
            s->FHead.resize(at + n, '\0');
        std::memcpy(s->FHead.data() + at, data, std::size_t(n));
    }
    return count;
}

sf_count_t SndfileSink::ioTell(void* self) { return static_cast<SndfileSink*>(self)->FOut->pos(); }

} // namespace audioeditor
