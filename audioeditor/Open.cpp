#include "audioeditor/Open.h"

#include "platform/audio/av/Decoder.h"
#include "audioeditor/Parallel.h"
#include "audioeditor/OpenedWav.h"
#include "audioeditor/formats/WavMarkers.h"
#include "platform/gui/core/FileIO.h"
#include "platform/riff/Riff.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <sndfile.h>

#include <cstring>

namespace audioeditor {

namespace testhooks {
namespace {
std::atomic<int> openSpans{0};
} // namespace
void setOpenSpans(int spans) { openSpans = spans; }
} // namespace testhooks

std::int64_t OpenedAudio::frames() const
{
    std::int64_t n = 0;
    if (!blocks.empty())
        for (const BlockPtr& b : blocks[0])
            n += b->frames();
    return n;
}

namespace {

enum class Kind { Unknown, Wav, Known };

QString channelText(int channels)
{
    return channels == 1 ? QStringLiteral("mono") : channels == 2 ? QStringLiteral("stereo")
                                                                   : QStringLiteral("%1 channels").arg(channels);
}

// "codec, rate Hz, detail, channels"; the detail is left out when empty.
QString describe(const QString& codec, int rate, int channels, const QString& detail = {})
{
    QString text = QStringLiteral("%1, %2 Hz, ").arg(codec).arg(rate);
    if (!detail.isEmpty())
        text += detail + QStringLiteral(", ");
    return text + channelText(channels);
}

// The PCM width a save can write that holds every sample of this width.
int pcmWidth(int bits)
{
    if (bits >= 2 && bits <= 6)
        return bits;
    return bits <= 8 ? 8 : bits <= 16 ? 16 : bits <= 24 ? 24 : 32;
}

void describePcm(OpenedAudio& out, int bits, bool floating)
{
    out.bits = pcmWidth(bits);
    out.description = describe(QStringLiteral("PCM"), out.rate, out.channels,
                               floating ? QStringLiteral("%1 bit float").arg(bits) : QStringLiteral("%1 bit").arg(bits));
}

// Short names of the usual coded formats, so the description fits its status panel; others
// go by the decoder's long name.
QString codecLabel(const audio::av::Decoder::Source& source)
{
    static const std::pair<const char*, const char*> kLabels[] = {
        {"mp3", "MP3"},           {"mp2", "MP2"},           {"mp1", "MP1"},
        {"wmav1", "WMA 1"},       {"wmav2", "WMA 2"},       {"wmapro", "WMA Pro"},
        {"wmavoice", "WMA Voice"}, {"wmalossless", "WMA Lossless"}, {"vorbis", "Vorbis"},
        {"opus", "Opus"},         {"flac", "FLAC"},         {"aac", "AAC"},
        {"musepack7", "Musepack"}, {"musepack8", "Musepack"}, {"adpcm_ima_wav", "IMA ADPCM"},
        {"adpcm_ms", "MS ADPCM"}, {"adpcm_g726", "G.726 ADPCM"}, {"pcm_alaw", "A-law"},
        {"pcm_mulaw", "u-law"},   {"gsm_ms", "GSM 6.10"},   {"gsm", "GSM 6.10"},
    };
    for (const auto& [name, label] : kLabels)
        if (source.name == QLatin1String(name))
            return QString::fromLatin1(label);
    return source.codec;
}

void describeSource(OpenedAudio& out, const audio::av::Decoder::Source& source)
{
    if (source.pcm && source.bits > 0) {
        describePcm(out, source.bits, source.floating);
        return;
    }
    out.bits = 16;
    const QString rate = source.bitRate > 0 ? QStringLiteral("%1 kbps").arg((source.bitRate + 500) / 1000) : QString();
    out.description = describe(codecLabel(source), out.rate, out.channels, rate);
}

struct WavInfo {
    bool pcm16 = false;
    WavFile::Layout layout;
    int rate = 0;
};

// Finds fmt and data of a RIFF WAVE; a size field is never trusted beyond the file.
WavInfo parseWav(QFile& f)
{
    WavInfo info;
    const std::int64_t size = f.size();
    std::optional<riff::Format> format;
    riff::ChunkReader chunks(f, riff::kFormHeaderSize, size);
    for (int guard = 0; guard < 4096; ++guard) {
        const std::optional<riff::Chunk> c = chunks.next();
        if (!c)
            break;
        if (c->is("fmt ") && c->size >= 16) {
            format = riff::Format::read(gui::ByteView(f.read(std::min<std::int64_t>(c->size, 40))));
            if (!format)
                break;
        } else if (c->is("data")) {
            if (!format)
                break;
            const int tag = format->tag == riff::kFormatExtensible ? format->subFormatTag() : format->tag;
            const int channels = format->channels;
            const int align = format->blockAlign;
            info.rate = int(format->rate);
            const std::int64_t dataBytes = std::min(c->size, size - c->body());
            info.pcm16 = tag == riff::kFormatPcm && format->bits == 16 && (channels == 1 || channels == 2) &&
                         align == channels * 2 && info.rate > 0 && info.rate <= 768000;
            info.layout = {c->body(), dataBytes / std::max(align, 1), channels};
            return info;
        }
    }
    return info;
}

Kind sniff(const QByteArray& h)
{
    if (riff::isWave(gui::ByteView(h)))
        return Kind::Wav;
    static const char* const magic[] = {"FORM", ".snd", "ID3", "OggS", "MP+", "MPCK", "fLaC", "RIFF", "caff", "wvpk"};
    for (const char* m : magic)
        if (h.startsWith(m))
            return Kind::Known;
    static const char asf[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11";
    if (h.startsWith(QByteArray(asf, 8)))
        return Kind::Known;
    // An MPEG audio frame sync with a valid layer and sample-rate index.
    if (h.size() >= 4 && quint8(h[0]) == 0xFF && (quint8(h[1]) & 0xE0) == 0xE0 && (quint8(h[1]) & 0x06) != 0 &&
        (quint8(h[2]) & 0x0C) != 0x0C && (quint8(h[2]) & 0xF0) != 0xF0)
        return Kind::Known;
    return Kind::Unknown;
}

OpenedAudio openWavInPlace(const QString& path, const WavInfo& info, SpillArea& area, JobContext& job)
{
    auto file = WavFile::open(path, info.layout, area);
    const int ch = info.layout.channels;
    const std::int64_t frames = info.layout.frames;
    const std::size_t count = std::size_t((frames + kBlockFrames - 1) / kBlockFrames);
    OpenedAudio out;
    out.rate = info.rate;
    out.channels = ch;
    out.blocks.assign(std::size_t(ch), std::vector<BlockPtr>(count));
    // Summaries over all cores: the first whole-file waveform waits on this.
    std::atomic<std::size_t> done{0};
    forEachPiece(count, [&] {
        return [&, raw = std::vector<std::int16_t>(static_cast<std::size_t>(kBlockFrames * ch)),
                plane = std::vector<float>(static_cast<std::size_t>(kBlockFrames))](std::size_t i) mutable {
            job.checkCancel();
            const std::int64_t start = std::int64_t(i) * kBlockFrames;
            const std::int64_t n = std::min(kBlockFrames, frames - start);
            file->readFrames(start, n, raw.data());
            for (int c = 0; c < ch; ++c) {
                for (std::int64_t k = 0; k < n; ++k)
                    plane[std::size_t(k)] = float(qFromLittleEndian(raw[std::size_t(k * ch + c)])) * (1.0f / 32768.0f);
                auto b = std::make_shared<Block>(file, c, start, n);
                b->summarize(plane.data());
                out.blocks[std::size_t(c)][i] = std::move(b);
            }
            job.progress(std::int64_t(++done), std::int64_t(count));
        };
    });
    job.checkCancel();
    return out;
}

using audio::av::Decoder;

// The audio of a file that holds no frames: every channel without blocks.
OpenedAudio& leftEmpty(OpenedAudio& out)
{
    out.blocks.assign(std::size_t(out.channels), {});
    return out;
}

std::unique_ptr<Decoder> openDecoder(const QString& path)
{
    QString error;
    auto decoder = Decoder::open(path, &error, Decoder::Output::Float);
    if (!decoder)
        throw gui::Exception(QStringLiteral("Cannot open %1: %2").arg(path, error));
    return decoder;
}

[[noreturn]] void cannotDecode(const QString& path, const Decoder& decoder)
{
    throw gui::Exception(QStringLiteral("Cannot decode %1: %2").arg(path, decoder.errorString()));
}

// recognized: the file starts as its format does (else only the decoder's guess says what it is).
OpenedAudio decodeWhole(const QString& path, bool recognized, Decoder& decoder, SpillArea& area, JobContext& job)
{
    OpenedAudio out;
    out.rate = decoder.rate();
    out.channels = decoder.channels();
    out.decoders = 1;
    describeSource(out, decoder.source());
    TrackBuilder builder(area, out.channels);
    const std::int64_t length = decoder.exactLength();
    constexpr std::int64_t kChunk = 16384;
    std::vector<float> buf(static_cast<std::size_t>(kChunk * out.channels));
    for (;;) {
        job.checkCancel();
        std::int64_t want = kChunk;
        if (length > 0)
            want = std::min(want, length - builder.frames());
        if (want <= 0)
            break;
        const std::int64_t n = decoder.read(buf.data(), want);
        if (n < 0)
            cannotDecode(path, decoder);
        if (n == 0)
            break;
        builder.appendInterleaved(buf.data(), n);
        if (length > 0)
            job.progress(builder.frames(), length);
    }
    // A header without frames is an empty document; a file only guessed at must hold audio.
    if (builder.frames() == 0 && !recognized)
        throw gui::Exception(QStringLiteral("Cannot decode %1: no audio").arg(path));
    if (builder.frames() == 0)
        return leftEmpty(out);
    out.blocks = builder.finish();
    return out;
}

// Parallel decoding: the file is cut into spans of whole blocks, one per core, each decoded by
// its own decoder from a seek point before it. Where a span starts, its decoder's output of the
// frames before the start must equal, bit for bit, what the span before made of them: then it
// has caught up with a decoder that ran from the start (reservoir, overlap and filter state
// filled) and sits on the same sample. A span whose seam differs is decoded again by the
// decoder of the span before, which simply goes on, so the result is always one decoder's.
constexpr std::int64_t kSeamFrames = 8192;
constexpr std::int64_t kMinSpanFrames = 2 * kBlockFrames;

struct Span {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::unique_ptr<Decoder> decoder;
    std::vector<float> lead;  // the seam's frames before start, interleaved
    std::vector<float> tail;  // the last kSeamFrames of the span, interleaved
    std::int64_t reached = 0;  // the end of what was put into the builder
    bool whole = false;        // every frame of the span decoded (the last one: to the end)
};

// Decodes [span.start, span.end) with decoder, from where it stands, into builder; false when
// the decoder fails or ends early (only the last span may end early).
bool decodeSpan(Decoder& decoder, Span& span, bool last, TrackBuilder& builder, int channels, JobContext& job,
                std::atomic<std::int64_t>& done, std::int64_t length)
{
    std::vector<float> buf(static_cast<std::size_t>(kBlockFrames * channels));
    std::vector<std::vector<float>> planes(static_cast<std::size_t>(channels), std::vector<float>(kBlockFrames));
    std::vector<const float*> ptrs(static_cast<std::size_t>(channels));
    for (std::int64_t at = span.start; at < span.end;) {
        job.checkCancel();
        const std::int64_t want = std::min(kBlockFrames, span.end - at);
        std::int64_t n = 0;
        while (n < want) {
            const std::int64_t got = decoder.read(buf.data() + n * channels, want - n);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            n += got;
        }
        for (int c = 0; c < channels; ++c) {
            float* p = planes[std::size_t(c)].data();
            for (std::int64_t i = 0; i < n; ++i)
                p[i] = buf[std::size_t(i * channels + c)];
            ptrs[std::size_t(c)] = p;
        }
        builder.put(at, ptrs.data(), n);
        at += n;
        span.reached = std::max(span.reached, at);
        job.progress(done += n, length);
        if (at == span.end && n >= kSeamFrames)
            span.tail.assign(buf.begin() + (n - kSeamFrames) * channels, buf.begin() + n * channels);
        if (n < want) {
            span.end = at;
            return last;
        }
    }
    return true;
}

OpenedAudio decodeSpans(const QString& path, std::unique_ptr<Decoder> first, std::size_t count, SpillArea& area,
                        JobContext& job)
{
    const std::int64_t length = first->exactLength();
    const int channels = first->channels();
    const int rate = first->rate();
    const Decoder::Source source = first->source();
    const std::int64_t blocks = (length + kBlockFrames - 1) / kBlockFrames;
    const std::int64_t per = (blocks + std::int64_t(count) - 1) / std::int64_t(count) * kBlockFrames;
    std::vector<Span> spans;
    for (std::int64_t at = 0; at < length; at += per)
        spans.push_back(Span{at, std::min(length, at + per), nullptr, {}, {}, 0, false});
    spans[0].decoder = std::move(first);
    spans[0].decoder->adoptSeekIndex(*spans[0].decoder);
    TrackBuilder builder(area, channels);
    // Each span fills its part of the file from its start, shown as it comes.
    auto arriving = std::make_shared<ArrivingAudio>(rate, channels, length);
    builder.reportTo(arriving);
    job.showArriving(arriving);
    std::atomic<std::int64_t> done{0};
    forEachPiece(spans.size(), [&] {
        return [&](std::size_t k) {
            Span& span = spans[k];
            if (k > 0) {
                QString error;
                span.decoder = Decoder::open(path, &error, Decoder::Output::Float);
                if (!span.decoder || span.decoder->channels() != channels || span.decoder->rate() != rate)
                    return;
                span.decoder->adoptSeekIndex(*spans[0].decoder);
                const std::int64_t seam = std::min(kSeamFrames, span.start);
                span.lead.resize(std::size_t(seam * channels));
                if (!span.decoder->seek(span.start - seam) ||
                    span.decoder->read(span.lead.data(), seam) != seam)
                    return;
            }
            span.whole = decodeSpan(*span.decoder, span, k + 1 == spans.size(), builder, channels, job, done, length);
        };
    });
    if (!spans[0].whole)
        return {};
    Decoder* trusted = spans[0].decoder.get();
    int decoders = 1;
    for (std::size_t k = 1; k < spans.size(); ++k) {
        Span& span = spans[k];
        const std::vector<float>& before = spans[k - 1].tail;
        if (span.whole && span.lead.size() == before.size() &&
            std::memcmp(span.lead.data(), before.data(), before.size() * sizeof(float)) == 0) {
            trusted = span.decoder.get();
            ++decoders;
            continue;
        }
        // The decoder that made the span before stands at this span's start.
        span.end = std::min(length, span.start + per);
        span.tail.clear();
        const std::int64_t reached = span.reached;
        if (!decodeSpan(*trusted, span, k + 1 == spans.size(), builder, channels, job, done, length) ||
            span.end < reached)
            return {};
    }
    OpenedAudio out;
    out.rate = rate;
    out.channels = channels;
    out.decoders = decoders;
    describeSource(out, source);
    out.blocks = builder.finish();
    return out;
}

// What a file that ends before its stated length (a damaged page or frame, a cut file) still
// opened with says.
QString partlyRead(const QString& path, std::int64_t frames, std::int64_t length, int rate)
{
    const auto seconds = [rate](std::int64_t n) { return QString::number(double(n) / std::max(rate, 1), 'f', 1); };
    return QStringLiteral("Only %1 of the %2 seconds of %3 could be read; the rest of the file is damaged.")
        .arg(seconds(frames), seconds(length), path);
}

OpenedAudio decode(const QString& path, bool recognized, SpillArea& area, JobContext& job)
{
    auto decoder = openDecoder(path);
    const std::int64_t length = decoder->exactLength();
    const int spans = testhooks::openSpans;
    const auto count = std::size_t(std::min<std::int64_t>(spans > 0 ? spans : usableCores(), length / kMinSpanFrames));
    OpenedAudio out;
    // Spans of a file its decoder cannot place on an exact frame would only be decoded again.
    if (count > 1 && decoder->seeksExactly())
        out = decodeSpans(path, std::move(decoder), count, area, job);
    if (out.blocks.empty()) {
        job.showArriving(nullptr);  // what the spans made may not be what the file holds
        // A span failed or the file ended before its stated length: one decoder says what it holds.
        if (!decoder)
            decoder = openDecoder(path);
        out = decodeWhole(path, recognized, *decoder, area, job);
    }
    // A coded file's stated length may count its encoder's padding: a tenth of a second short is whole.
    if (length > 0 && out.frames() > 0 && length - out.frames() > std::max(out.rate, 1) / 10)
        out.partly = partlyRead(path, out.frames(), length, out.rate);
    return out;
}

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

OpenedAudio openRaw(const QString& path, const RawImport& settings, SpillArea& area, JobContext& job)
{
    SF_INFO info{};
    info.samplerate = settings.rate;
    info.channels = settings.channels;
    int sub = SF_FORMAT_PCM_16;
    switch (settings.codec) {
    case RawImport::Pcm:
        sub = settings.bits == 8 ? SF_FORMAT_PCM_U8 : settings.bits == 24 ? SF_FORMAT_PCM_24
                                                    : settings.bits == 32 ? SF_FORMAT_PCM_32
                                                                          : SF_FORMAT_PCM_16;
        break;
    case RawImport::ALaw: sub = SF_FORMAT_ALAW; break;
    case RawImport::ULaw: sub = SF_FORMAT_ULAW; break;
    case RawImport::Gsm: sub = SF_FORMAT_GSM610; break;
    case RawImport::Vox: sub = SF_FORMAT_VOX_ADPCM; break;
    }
    info.format = SF_FORMAT_RAW | sub | (settings.codec == RawImport::Pcm ? SF_ENDIAN_LITTLE : 0);
    std::unique_ptr<SNDFILE, SndfileCloser> f(sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
    if (!f)
        throw gui::Exception(QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr))));
    OpenedAudio out;
    out.rate = info.samplerate;
    out.channels = info.channels;
    static const char* const kNames[] = {"RAW PCM", "RAW A-law", "RAW u-law", "GSM 6.10", "VOX (OKI ADPCM)"};
    if (settings.codec == RawImport::Pcm)
        describePcm(out, settings.bits, false);
    else
        out.description = describe(QString::fromLatin1(kNames[settings.codec]), out.rate, out.channels,
                                   settings.codec == RawImport::Vox ? QStringLiteral("4 bit") : QString());
    TrackBuilder builder(area, out.channels);
    constexpr sf_count_t kChunk = 16384;
    std::vector<float> buf(static_cast<std::size_t>(kChunk * info.channels));
    for (;;) {
        job.checkCancel();
        const sf_count_t n = sf_readf_float(f.get(), buf.data(), kChunk);
        if (n <= 0)
            break;
        builder.appendInterleaved(buf.data(), n);
        if (info.frames > 0)
            job.progress(builder.frames(), info.frames);
    }
    if (builder.frames() == 0)
        return leftEmpty(out);
    out.blocks = builder.finish();
    return out;
}

} // namespace

OpenedAudio openAudio(const QString& path, SpillArea& area, const OutputFormat& format, JobContext& job)
{
    // Only a regular file: a FIFO's open or a device's reads could hold the job for good.
    QFile f;
    QString error;
    if (!gui::openRegularFile(f, path, &error))
        throw gui::Exception(QStringLiteral("Cannot open %1: %2").arg(path, error));
    const QByteArray head = f.read(64);
    const Kind kind = sniff(head);
    if (kind == Kind::Wav) {
        const WavInfo info = parseWav(f);
        f.seek(0);
        std::vector<Marker> markers = readWavMarkers(f);
        f.close();
        OpenedAudio out;
        if (info.pcm16 && info.layout.frames == 0) {
            out.rate = info.rate;
            out.channels = info.layout.channels;
            describePcm(leftEmpty(out), 16, false);
        } else if (info.pcm16) {
            out = openWavInPlace(path, info, area, job);
            describePcm(out, 16, false);
        } else {
            out = decode(path, true, area, job);
        }
        // Markers past the audio (a lying file) are dropped rather than refused.
        const std::int64_t frames = out.frames();
        std::erase_if(markers, [frames](const Marker& m) { return m.position < 0 || m.length < 0 || m.position + m.length > frames; });
        out.markers = std::move(markers);
        return out;
    }
    f.close();
    if (kind == Kind::Known)
        return decode(path, true, area, job);
    const QString ext = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String(".raw") || ext == QLatin1String(".pcm") || ext == QLatin1String(".gsm") ||
        ext == QLatin1String(".vox"))
        return openRaw(path, format.Import(ext), area, job);
    return decode(path, false, area, job);
}

} // namespace audioeditor
