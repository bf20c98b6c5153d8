#include "audioeditor/formats/FormatEncoder.h"

#include "platform/audio/av/AudioEncoder.h"
#include "platform/audio/av/WmaEncoder.h"
#include "audioeditor/formats/EncoderSetup.h"
#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/FileIO.h"
#include "platform/gui/core/Result.h"

#include <QIODevice>
#include <QtEndian>

#include <sndfile.h>
#include <soxr.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace audioeditor {

namespace {

[[noreturn]] void raise(const QString& text) { throw gui::Exception(text); }

QString writeError(QIODevice& out)
{
    return QStringLiteral("Cannot write the file: %1").arg(gui::writeFailure(out));
}

// An encoder's failure: its own words, unless the disk under out is full (which an encoder
// reports as a bare I/O error at best).
QString encoderError(const QIODevice* out, const QString& reason)
{
    const QString full = out ? gui::diskFullText(*out) : QString();
    return QStringLiteral("Cannot write the file: %1").arg(full.isEmpty() ? reason : full);
}

void put(QIODevice& out, const QByteArray& bytes)
{
    if (!gui::writeAll(out, bytes))
        raise(writeError(out));
}

void append32(QByteArray& b, std::uint32_t v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void append16(QByteArray& b, std::uint16_t v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray b(id, 4);
    append32(b, std::uint32_t(body.size()));
    b.append(body);
    if (body.size() % 2)
        b.append('\0');
    return b;
}

// Triangular dither of one step at the target width; a fixed seed keeps saves reproducible.
class Dither {
public:
    float next()
    {
        return (uniform() + uniform()) - 1.0f;
    }

private:
    float uniform()
    {
        FState = FState * 1664525u + 1013904223u;
        return float(FState >> 8) / float(1u << 24);
    }
    std::uint32_t FState = 0x2545F491u;
};

// Float to a signed integer of `bits` bits (dithered), in units of that width.
class Quantizer {
public:
    explicit Quantizer(int bits) : FBits(bits), FScale(float(std::ldexp(1.0, bits - 1))) {}
    std::int32_t toInt(float v)
    {
        if (FBits >= 32) {
            const double x = std::clamp(double(v), -1.0, 1.0) * 2147483648.0;
            return std::int32_t(std::clamp(std::llround(x), -2147483648LL, 2147483647LL));
        }
        // A sample already on the target's grid (audio opened at this width and not changed,
        // digital silence) is kept as it is: dither would only add noise to it.
        const float exact = v * FScale;
        const float x = exact == std::nearbyint(exact) ? exact : exact + FDither.next();
        const auto q = std::clamp<long>(std::lrint(x), -long(FScale), long(FScale) - 1);
        return std::int32_t(q);  // in units of the target width
    }
    // n samples to 16 bits (a 16-bit quantizer), the same as toInt() one by one: eight at a
    // time while all are on the grid, one by one (with dither) where one is not.
    void toInt16(const float* in, std::size_t n, std::int16_t* out)
    {
        std::size_t i = 0;
#ifdef __SSE2__
        const __m128 scale = _mm_set1_ps(FScale);
        for (; i + 8 <= n; i += 8) {
            const __m128 a = _mm_mul_ps(_mm_loadu_ps(in + i), scale);
            const __m128 b = _mm_mul_ps(_mm_loadu_ps(in + i + 4), scale);
            const __m128i ia = _mm_cvtps_epi32(a);
            const __m128i ib = _mm_cvtps_epi32(b);
            const __m128 whole = _mm_and_ps(_mm_cmpeq_ps(_mm_cvtepi32_ps(ia), a), _mm_cmpeq_ps(_mm_cvtepi32_ps(ib), b));
            if (_mm_movemask_ps(whole) == 0xF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(ia, ib));
                continue;
            }
            for (std::size_t k = i; k < i + 8; ++k)
                out[k] = std::int16_t(toInt(in[k]));
        }
#endif
        for (; i < n; ++i)
            out[i] = std::int16_t(toInt(in[i]));
    }
    int bits() const { return FBits; }

private:
    int FBits;
    float FScale;
    Dither FDither;
};

} // namespace

// ---- sinks: float frames at the file's rate and channels into the device -------------

class FormatEncoder::Sink {
public:
    virtual ~Sink() = default;
    virtual void begin(QIODevice& out) = 0;
    virtual void write(const float* frames, std::size_t count) = 0;
    virtual void finish() = 0;
    std::vector<WavMarker> markers;  // in file frames
    int channels = 0;
    int rate = 0;
};

namespace {

// libsndfile through its virtual I/O into the device.
class SndfileSink final : public FormatEncoder::Sink {
public:
    SndfileSink(int format, int bits)
        : FFormat(format), FQuantizer(bits), FGranule((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VOX_ADPCM ? 2 : 1),
          FShortsOnly((format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16)
    {
    }
    ~SndfileSink() override
    {
        if (FFile)
            sf_close(FFile);
    }

    void begin(QIODevice& out) override
    {
        FOut = &out;
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = FFormat;
        if (!sf_format_check(&info))
            raise(QStringLiteral("libsndfile cannot write this format (%1 Hz, %2 channels)").arg(rate).arg(channels));
        static SF_VIRTUAL_IO io{&SndfileSink::length, &SndfileSink::seek, &SndfileSink::read, &SndfileSink::put,
                                &SndfileSink::tell};
        FFile = sf_open_virtual(&io, SFM_WRITE, &info, this);
        if (!FFile)
            raise(failure(sf_strerror(nullptr)));
        if (!markers.empty() && (FFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV) {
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
                raise(failure(sf_strerror(FFile)));
            FList = adtlListChunk(markers).mid(8);
            SF_CHUNK_INFO info{};
            std::memcpy(info.id, "LIST", 4);
            info.id_size = 4;
            info.datalen = unsigned(FList.size());
            info.data = FList.data();
            if (sf_set_chunk(FFile, &info) != SF_ERR_NO_ERROR)
                raise(failure(sf_strerror(FFile)));
        }
    }

    void write(const float* frames, std::size_t count) override
    {
        const std::size_t n = count * std::size_t(channels);
        if (FShortsOnly) {  // 16-bit samples go to the file as they are
            FShorts.resize(n);
            FQuantizer.toInt16(frames, n, FShorts.data());
            if (sf_write_short(FFile, FShorts.data(), sf_count_t(n)) < sf_count_t(n))
                raise(failure(sf_strerror(FFile)));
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

    void finish() override
    {
        hand(FInts.size());
        SNDFILE* file = FFile;
        FFile = nullptr;
        const int rc = sf_close(file);
        if (rc != 0 || FFailed)
            raise(failure(sf_error_number(rc)));
        if ((FFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV)
            correctFactChunk();
    }

private:
    void hand(std::size_t n)
    {
        if (n == 0)
            return;
        if (sf_write_int(FFile, FInts.data(), sf_count_t(n)) < sf_count_t(n))
            raise(failure(sf_strerror(FFile)));
        FSamples += std::int64_t(n);
        FInts.erase(FInts.begin(), FInts.begin() + std::ptrdiff_t(n));
    }
    // libsndfile's stereo IMA ADPCM states about half the frames in its fact chunk, which
    // players then trust over the data: the chunk gets the frames written. The device cannot
    // be read back, so the header is found in the copy put() kept of the file's first bytes.
    void correctFactChunk()
    {
        const gui::ByteView head(FHead);
        for (std::int64_t at = 12; head.has(at, 8);) {
            const std::int64_t size = head.u32le(at + 4).value_or(0);
            if (head.startsWith(at, "fact", 4)) {
                if (size < 4 || !head.has(at + 8, 4))
                    return;
                QByteArray frames;
                append32(frames, std::uint32_t(std::min<std::int64_t>(FSamples / channels, 0xFFFFFFFFLL)));
                const std::int64_t end = FOut->pos();
                if (!FOut->seek(at + 8) || !gui::writeAll(*FOut, frames) || !FOut->seek(end))
                    raise(writeError(*FOut));
                return;
            }
            if (head.startsWith(at, "data", 4))
                return;
            at += 8 + size + (size & 1);
        }
    }
    QString failure(const char* text) const
    {
        if (FFailed)
            return writeError(*FOut);
        return QStringLiteral("Cannot write the file: %1").arg(QString::fromUtf8(text));
    }
    static sf_count_t length(void* self) { return static_cast<SndfileSink*>(self)->FOut->size(); }
    static sf_count_t seek(sf_count_t offset, int whence, void* self)
    {
        QIODevice& d = *static_cast<SndfileSink*>(self)->FOut;
        const sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? d.pos() + offset : d.size() + offset;
        return target >= 0 && d.seek(target) ? target : -1;
    }
    static sf_count_t read(void* data, sf_count_t count, void* self)
    {
        const qint64 n = static_cast<SndfileSink*>(self)->FOut->read(static_cast<char*>(data), count);
        return n < 0 ? 0 : n;
    }
    static sf_count_t put(const void* data, sf_count_t count, void* self)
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
    static sf_count_t tell(void* self) { return static_cast<SndfileSink*>(self)->FOut->pos(); }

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

// WAV of 2 to 6 valid bits in 8-bit unsigned samples; the extensible header states the
// valid bits, which libsndfile cannot.
class LowBitWavSink final : public FormatEncoder::Sink {
public:
    explicit LowBitWavSink(int bits) : FBits(bits), FQuantizer(bits) {}

    void begin(QIODevice& out) override
    {
        FOut = &out;
        QByteArray fmt;
        append16(fmt, 0xFFFE);
        append16(fmt, std::uint16_t(channels));
        append32(fmt, std::uint32_t(rate));
        append32(fmt, std::uint32_t(rate * channels));
        append16(fmt, std::uint16_t(channels));
        append16(fmt, 8);
        append16(fmt, 22);
        append16(fmt, std::uint16_t(FBits));
        append32(fmt, channels == 1 ? 0x4u : 0x3u);
        static const unsigned char kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.append(reinterpret_cast<const char*>(kPcmGuid), 16);
        QByteArray head("RIFF\0\0\0\0WAVE", 12);
        head.append(chunk("fmt ", fmt));
        head.append("data\0\0\0\0", 8);
        FDataStart = head.size();
        put(out, head);
    }

    void write(const float* frames, std::size_t count) override
    {
        const std::size_t n = count * std::size_t(channels);
        QByteArray bytes(qsizetype(n), Qt::Uninitialized);
        const int shift = 8 - FBits;
        for (std::size_t i = 0; i < n; ++i)
            bytes[qsizetype(i)] = char(std::uint8_t((FQuantizer.toInt(frames[i]) << shift) + 128));
        FDataBytes += std::int64_t(n);
        put(*FOut, bytes);
    }

    void finish() override
    {
        if (FDataBytes > 0xFFFFFFF0LL)
            raise(QStringLiteral("Cannot write the file: a WAV file holds at most 4 GB"));
        QByteArray tail;
        if (FDataBytes % 2)
            tail.append('\0');
        if (!markers.empty()) {
            tail.append(cueChunk(markers));
            tail.append(adtlListChunk(markers));
        }
        put(*FOut, tail);
        const std::int64_t end = FOut->pos();
        QByteArray size;
        append32(size, std::uint32_t(end - 8));
        QByteArray data;
        append32(data, std::uint32_t(FDataBytes));
        if (!FOut->seek(4))
            raise(writeError(*FOut));
        put(*FOut, size);
        if (!FOut->seek(FDataStart - 4))
            raise(writeError(*FOut));
        put(*FOut, data);
        if (!FOut->seek(end))
            raise(writeError(*FOut));
    }

private:
    int FBits;
    Quantizer FQuantizer;
    QIODevice* FOut = nullptr;
    std::int64_t FDataStart = 0;
    std::int64_t FDataBytes = 0;
};

// 16-bit samples for the encoders that take them.
void toS16(Quantizer& q, const float* frames, std::size_t n, std::vector<std::int16_t>& out)
{
    out.resize(n);
    q.toInt16(frames, n, out.data());
}

class AvSink final : public FormatEncoder::Sink {
public:
    explicit AvSink(audio::av::EncoderSettings settings) : FSettings(std::move(settings)) {}

    void begin(QIODevice& out) override
    {
        QString error;
        FOut = &out;
        FEncoder = audio::av::AudioEncoder::open(FSettings, &out, &error);
        if (!FEncoder)
            raise(encoderError(FOut, error));
    }
    void write(const float* frames, std::size_t count) override
    {
        bool ok;
        if (FEncoder->wantsS16()) {
            toS16(FQuantizer, frames, count * std::size_t(channels), FShorts);
            ok = FEncoder->writeS16(FShorts.data(), count);
        } else {
            ok = FEncoder->writeFloat(frames, count);
        }
        if (!ok)
            raise(encoderError(FOut, FEncoder->errorString()));
    }
    void finish() override
    {
        if (!FEncoder->close())
            raise(encoderError(FOut, FEncoder->errorString()));
    }

private:
    const QIODevice* FOut = nullptr;
    audio::av::EncoderSettings FSettings;
    std::unique_ptr<audio::av::AudioEncoder> FEncoder;
    Quantizer FQuantizer{16};
    std::vector<std::int16_t> FShorts;
};

class WmaSink final : public FormatEncoder::Sink {
public:
    explicit WmaSink(int kbps) : FKbps(kbps) {}
    void begin(QIODevice& out) override
    {
        QString error;
        FOut = &out;
        FEncoder = audio::av::WmaEncoder::open(audio::DWORD(rate), audio::DWORD(channels), audio::DWORD(FKbps) * 1000, &out, &error);
        if (!FEncoder || !FEncoder->setTag(QString(), QString()))
            raise(encoderError(FOut, FEncoder ? FEncoder->errorString() : error));
    }
    void write(const float* frames, std::size_t count) override
    {
        toS16(FQuantizer, frames, count * std::size_t(channels), FShorts);
        if (!FEncoder->write(FShorts.data(), FShorts.size() * sizeof(std::int16_t)))
            raise(encoderError(FOut, FEncoder->errorString()));
    }
    void finish() override
    {
        if (!FEncoder->close())
            raise(encoderError(FOut, FEncoder->errorString()));
    }

private:
    const QIODevice* FOut = nullptr;
    int FKbps;
    std::unique_ptr<audio::av::WmaEncoder> FEncoder;
    Quantizer FQuantizer{16};
    std::vector<std::int16_t> FShorts;
};

class LameSink final : public FormatEncoder::Sink {
public:
    explicit LameSink(const IAudioEditor2LameEnc& settings) : FFlags(lame_init(), &lame_close)
    {
        if (!FFlags || !setup::configureLame(FFlags.get(), settings))
            raise(QStringLiteral("MP3: LAME refuses these settings"));
        FVbrHeader = settings.WriteVbrHeader();
    }
    void begin(QIODevice& out) override
    {
        FOut = &out;
        FStart = out.pos();
    }
    void write(const float* frames, std::size_t count) override
    {
        constexpr std::size_t kStep = 8192;
        for (std::size_t at = 0; at < count; at += kStep) {
            const int n = int(std::min(kStep, count - at));
            FBytes.resize(std::size_t(n) * 5 / 4 + 7200);
            const float* p = frames + at * std::size_t(channels);
            if (channels == 2) {
                encoded(lame_encode_buffer_interleaved_ieee_float(FFlags.get(), p, n, FBytes.data(), int(FBytes.size())));
            } else {
                encoded(lame_encode_buffer_ieee_float(FFlags.get(), p, p, n, FBytes.data(), int(FBytes.size())));
            }
        }
    }
    void finish() override
    {
        FBytes.resize(7200 * 2);
        encoded(lame_encode_flush(FFlags.get(), FBytes.data(), int(FBytes.size())));
        if (!FVbrHeader)
            return;
        // The header frame LAME left room for at the start now gets its final counts.
        std::vector<unsigned char> tag(8192);
        const std::size_t n = lame_get_lametag_frame(FFlags.get(), tag.data(), tag.size());
        if (n == 0 || n > tag.size())
            return;
        const std::int64_t end = FOut->pos();
        if (!FOut->seek(FStart))
            raise(writeError(*FOut));
        put(*FOut, QByteArray(reinterpret_cast<const char*>(tag.data()), qsizetype(n)));
        if (!FOut->seek(end))
            raise(writeError(*FOut));
    }

private:
    void encoded(int n)
    {
        if (n < 0)
            raise(QStringLiteral("Cannot write the file: the MP3 encoder failed (%1)").arg(n));
        put(*FOut, QByteArray(reinterpret_cast<const char*>(FBytes.data()), n));
    }
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> FFlags;
    bool FVbrHeader = false;
    QIODevice* FOut = nullptr;
    std::int64_t FStart = 0;
    std::vector<unsigned char> FBytes;
};

class VorbisSink final : public FormatEncoder::Sink {
public:
    explicit VorbisSink(const SaveFormat& format)
    {
        if (!setup::configureVorbis(&FInfo, format))
            raise(QStringLiteral("OGG: the Vorbis encoder refuses these settings"));
        vorbis_comment_init(&FComment);
        vorbis_analysis_init(&FDsp, &FInfo);
        vorbis_block_init(&FDsp, &FBlock);
        ogg_stream_init(&FStream, 0x7A61726E);
        FReady = true;
    }
    ~VorbisSink() override
    {
        ogg_stream_clear(&FStream);
        if (FReady) {
            vorbis_block_clear(&FBlock);
            vorbis_dsp_clear(&FDsp);
        }
        vorbis_comment_clear(&FComment);
        vorbis_info_clear(&FInfo);
    }
    void begin(QIODevice& out) override
    {
        FOut = &out;
        ogg_packet id, comments, books;
        vorbis_analysis_headerout(&FDsp, &FComment, &id, &comments, &books);
        ogg_stream_packetin(&FStream, &id);
        ogg_stream_packetin(&FStream, &comments);
        ogg_stream_packetin(&FStream, &books);
        ogg_page page;
        while (ogg_stream_flush(&FStream, &page) != 0)
            putPage(page);
    }
    void write(const float* frames, std::size_t count) override
    {
        constexpr std::size_t kStep = 4096;
        for (std::size_t at = 0; at < count; at += kStep) {
            const int n = int(std::min(kStep, count - at));
            float** buffer = vorbis_analysis_buffer(&FDsp, n);
            const float* p = frames + at * std::size_t(channels);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = p[i * channels + c];
            vorbis_analysis_wrote(&FDsp, n);
            drain();
        }
    }
    void finish() override
    {
        vorbis_analysis_wrote(&FDsp, 0);
        drain();
    }

private:
    void putPage(const ogg_page& page)
    {
        put(*FOut, QByteArray(reinterpret_cast<const char*>(page.header), page.header_len));
        put(*FOut, QByteArray(reinterpret_cast<const char*>(page.body), page.body_len));
    }
    void drain()
    {
        while (vorbis_analysis_blockout(&FDsp, &FBlock) == 1) {
            vorbis_analysis(&FBlock, nullptr);
            vorbis_bitrate_addblock(&FBlock);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&FDsp, &packet) == 1) {
                ogg_stream_packetin(&FStream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&FStream, &page) != 0) {
                    putPage(page);
                    if (ogg_page_eos(&page))
                        break;
                }
            }
        }
    }
    vorbis_info FInfo{};
    vorbis_comment FComment{};
    vorbis_dsp_state FDsp{};
    vorbis_block FBlock{};
    ogg_stream_state FStream{};
    bool FReady = false;
    QIODevice* FOut = nullptr;
};

std::unique_ptr<FormatEncoder::Sink> makeSink(const SaveFormat& f)
{
    auto sndfile = [](int format, int bits) { return std::make_unique<SndfileSink>(format, bits); };
    switch (f.kind) {
    case SaveKind::Pcm:
        switch (f.bits) {
        case 8: return sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8);
        case 16: return sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16);
        case 24: return sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24);
        case 32: return sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32);
        default: return std::make_unique<LowBitWavSink>(f.bits);
        }
    case SaveKind::Dsp: return sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16);
    case SaveKind::Adpcm: return sndfile(SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 16);
    case SaveKind::Gsm: return sndfile(SF_FORMAT_RAW | SF_FORMAT_GSM610, 16);
    case SaveKind::Vox: return sndfile(SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM, 16);
    case SaveKind::ALaw: return sndfile(SF_FORMAT_RAW | SF_FORMAT_ALAW, 16);
    case SaveKind::ULaw: return sndfile(SF_FORMAT_RAW | SF_FORMAT_ULAW, 16);
    case SaveKind::Raw:
        switch (f.codec) {
        case rcPcm:
            switch (f.bits) {
            case 8: return sndfile(SF_FORMAT_RAW | SF_FORMAT_PCM_U8 | SF_ENDIAN_LITTLE, 8);
            case 16: return sndfile(SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 16);
            case 24: return sndfile(SF_FORMAT_RAW | SF_FORMAT_PCM_24 | SF_ENDIAN_LITTLE, 24);
            default: return sndfile(SF_FORMAT_RAW | SF_FORMAT_PCM_32 | SF_ENDIAN_LITTLE, 32);
            }
        case rcALaw: return sndfile(SF_FORMAT_RAW | SF_FORMAT_ALAW, 16);
        case rcULaw: return sndfile(SF_FORMAT_RAW | SF_FORMAT_ULAW, 16);
        case rcGsm: return sndfile(SF_FORMAT_RAW | SF_FORMAT_GSM610, 16);
        default: return std::make_unique<AvSink>(setup::rawAdpcmEncoder(f.codec, f.rate, f.channels));
        }
    case SaveKind::G721:
    case SaveKind::G723:
    case SaveKind::G726: return std::make_unique<AvSink>(setup::g726Encoder(f.rate, f.bits));
    case SaveKind::Mp2: return std::make_unique<AvSink>(setup::mp2Encoder(f.rate, f.kbps, f.mode));
    case SaveKind::Mp3: return std::make_unique<LameSink>(f.mp3);
    case SaveKind::Ogg: return std::make_unique<VorbisSink>(f);
    case SaveKind::Wma: return std::make_unique<WmaSink>(kWmaTable[std::size_t(f.wma - 1)].kbps);
    case SaveKind::Unusable: break;
    }
    raise(QStringLiteral("The output format is not usable: %1").arg(f.description));
}

} // namespace

// ---- channel mixing and rate conversion ------------------------------------------------

struct FormatEncoder::Converter {
    int inChannels;
    int outChannels;
    soxr_t soxr = nullptr;
    std::vector<float> mixed;

    Converter(int inRate, int inCh, int outRate, int outCh) : inChannels(inCh), outChannels(outCh)
    {
        if (inRate != outRate) {
            soxr_error_t error = nullptr;
            const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
            const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
            soxr = soxr_create(inRate, outRate, unsigned(outCh), &error, &io, &quality, nullptr);
            if (!soxr)
                raise(QStringLiteral("Cannot convert %1 Hz to %2 Hz: %3").arg(inRate).arg(outRate).arg(QString::fromUtf8(error)));
        }
    }
    ~Converter()
    {
        if (soxr)
            soxr_delete(soxr);
    }

    // Neither rate nor channels change: the frames go on as they are.
    bool passes() const { return !soxr && inChannels == outChannels; }
    // Appends to out; null input flushes the resampler.
    void process(const float* in, std::size_t frames, std::vector<float>& out)
    {
        const float* data = in;
        if (in && inChannels != outChannels) {
            mixed.resize(frames * std::size_t(outChannels));
            for (std::size_t f = 0; f < frames; ++f) {
                const float* src = in + f * std::size_t(inChannels);
                float* dst = mixed.data() + f * std::size_t(outChannels);
                if (outChannels == 1) {
                    float sum = 0;
                    for (int c = 0; c < inChannels; ++c)
                        sum += src[c];
                    dst[0] = sum / float(inChannels);
                } else {
                    for (int c = 0; c < outChannels; ++c)
                        dst[c] = src[std::min(c, inChannels - 1)];
                }
            }
            data = mixed.data();
        }
        const auto ch = std::size_t(outChannels);
        if (!soxr) {
            if (data)
                out.insert(out.end(), data, data + frames * ch);
            return;
        }
        std::size_t done = 0;
        for (;;) {
            const std::size_t base = out.size() / ch;
            const std::size_t room = 16384;
            out.resize((base + room) * ch);
            std::size_t used = 0, made = 0;
            const soxr_error_t error =
                soxr_process(soxr, data ? data + done * ch : nullptr, data ? frames - done : 0, &used,
                             out.data() + base * ch, room, &made);
            out.resize((base + made) * ch);
            if (error)
                raise(QStringLiteral("Cannot convert the sample rate: %1").arg(QString::fromUtf8(error)));
            done += used;
            if (data ? (done >= frames && made < room) : made == 0)
                return;
        }
    }
};

FormatEncoder::FormatEncoder() = default;
FormatEncoder::~FormatEncoder() = default;

std::unique_ptr<FormatEncoder> FormatEncoder::create(const SaveFormat& format, std::int32_t documentRate,
                                                   std::int32_t documentChannels)
{
    if (documentRate <= 0 || documentChannels <= 0)
        raise(QStringLiteral("The document has no sample format"));
    std::unique_ptr<FormatEncoder> w(new FormatEncoder);
    w->FSink = makeSink(format);
    w->FDocumentRate = documentRate;
    w->FFileRate = format.fileRate(documentRate);
    w->FFileChannels = format.fileChannels(documentChannels);
    w->FSink->rate = w->FFileRate;
    w->FSink->channels = w->FFileChannels;
    w->FConverter = std::make_unique<Converter>(documentRate, documentChannels, w->FFileRate, w->FFileChannels);
    return w;
}

void FormatEncoder::setMarkers(const std::vector<WavMarker>& markers)
{
    FSink->markers.clear();
    for (WavMarker m : markers) {
        // Positions follow the file's rate.
        m.position = std::int64_t(std::llround(double(m.position) * FFileRate / FDocumentRate));
        m.length = std::int64_t(std::llround(double(m.length) * FFileRate / FDocumentRate));
        FSink->markers.push_back(std::move(m));
    }
}

void FormatEncoder::begin(QIODevice& out) { FSink->begin(out); }

void FormatEncoder::write(const float* frames, std::size_t count)
{
    if (FConverter->passes()) {
        if (count > 0)
            FSink->write(frames, count);
        return;
    }
    FBuffer.clear();
    FConverter->process(frames, count, FBuffer);
    if (!FBuffer.empty())
        FSink->write(FBuffer.data(), FBuffer.size() / std::size_t(FFileChannels));
}

void FormatEncoder::finish()
{
    FBuffer.clear();
    FConverter->process(nullptr, 0, FBuffer);
    if (!FBuffer.empty())
        FSink->write(FBuffer.data(), FBuffer.size() / std::size_t(FFileChannels));
    FSink->finish();
}

} // namespace audioeditor
