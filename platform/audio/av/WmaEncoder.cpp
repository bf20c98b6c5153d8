#include "platform/audio/av/WmaEncoder.h"

#include "platform/audio/Backend.h"
#include "platform/audio/av/Av.h"
#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/FileIO.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <cmath>

namespace audio::av {

namespace {

constexpr std::array<DWORD, 12> kOfferedRates{320000, 256000, 224000, 192000, 160000, 128000,
                                                96000,  80000,  64000,  48000,  40000,  32000};
constexpr DWORD kMinimumBitRate = 24000;  // wmav2 refuses less
constexpr DWORD kMaximumSampleRate = 48000;

// The ASF muxer's default 3200-byte packets waste much of each packet on the block
// size; a packet of whole blocks plus their overhead keeps files at their bit rate.
int packetSizeFor(int blockAlign)
{
    const int k = std::max(1, 3200 / std::max(blockAlign, 1));
    return k * blockAlign + 17 * k + 32;
}

QString mappedTag(const QString& tag)
{
    static const std::array<std::pair<const char*, const char*>, 6> map{{{"Title", "title"},
                                                                         {"Author", "artist"},
                                                                         {"Description", "comment"},
                                                                         {"Copyright", "copyright"},
                                                                         {"WM/AlbumTitle", "album"},
                                                                         {"WM/Genre", "genre"}}};
    for (const auto& [from, to] : map)
        if (tag == QLatin1String(from))
            return QLatin1String(to);
    return tag;
}

CodecContext makeCodec(DWORD freq, DWORD chans, DWORD bitrate, QString* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!codec) {
        if (error)
            *error = QStringLiteral("no wmav2 encoder");
        return nullptr;
    }
    CodecContext ctx(avcodec_alloc_context3(codec));
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = int(freq);
    av_channel_layout_default(&ctx->ch_layout, int(chans));
    ctx->bit_rate = bitrate;
    ctx->time_base = AVRational{1, int(freq)};
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        if (error)
            *error = errorText(rc);
        return nullptr;
    }
    return ctx;
}

bool parametersValid(DWORD freq, DWORD chans, DWORD bitrate)
{
    return freq >= 8000 && freq <= kMaximumSampleRate && chans >= 1 && chans <= 2 && bitrate >= kMinimumBitRate &&
           bitrate <= freq * chans * 8;
}

} // namespace

struct WmaEncoder::Private {
    std::unique_ptr<DeviceIo> io;  // set when writing into a device
    QIODevice* device = nullptr;
    OutputFormat format;
    CodecContext codec;
    AVStream* stream = nullptr;
    Frame frame{av_frame_alloc()};
    Packet packet{av_packet_alloc()};
    int channels = 0;
    int frameSize = 0;
    QString path;                   // set when writing a file of that name
    std::vector<float> planar[2];   // samples waiting for a whole frame
    std::int64_t nextPts = 0;
    std::int64_t audioFrames = 0;   // frames the caller gave
    bool headerWritten = false;
    bool failed = false;
    bool closed = false;
    QString error;

    bool writeHeader();
    bool encodeFrame(const float* left, const float* right, int samples);
    bool drainPackets();
    bool stateAudioLength();
    bool stateAudioLength(const QByteArray& head, QIODevice& out);
    bool fail(const QString& text)
    {
        error = text;
        failed = true;
        return false;
    }
    QString ioError(int rc) const { return io && io->failed() ? device->errorString() : errorText(rc); }
    ~Private()
    {
        if (io && format)
            format->pb = nullptr;
    }
};

bool WmaEncoder::Private::writeHeader()
{
    if (headerWritten)
        return !failed;
    headerWritten = true;
    const int rc = avformat_write_header(format.get(), nullptr);
    if (rc < 0)
        return fail(ioError(rc));
    // wmav2 decoders drop the first frame; a frame of silence keeps the first buffer audible.
    std::vector<float> silence(std::size_t(frameSize), 0.0f);
    return encodeFrame(silence.data(), silence.data(), frameSize);
}

bool WmaEncoder::Private::encodeFrame(const float* left, const float* right, int samples)
{
    int rc;
    if (left) {
        frame->nb_samples = frameSize;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = codec->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        rc = av_frame_get_buffer(frame.get(), 0);
        if (rc < 0)
            return fail(errorText(rc));
        const float* sources[2] = {left, right};
        for (int c = 0; c < channels; ++c) {
            auto* dst = reinterpret_cast<float*>(frame->extended_data[c]);
            std::copy_n(sources[c], samples, dst);
            std::fill(dst + samples, dst + frameSize, 0.0f);
        }
        frame->pts = nextPts;
        nextPts += frameSize;
        rc = avcodec_send_frame(codec.get(), frame.get());
        av_frame_unref(frame.get());
    } else {
        rc = avcodec_send_frame(codec.get(), nullptr);
    }
    if (rc < 0)
        return fail(errorText(rc));
    return drainPackets();
}

bool WmaEncoder::Private::drainPackets()
{
    for (;;) {
        int rc = avcodec_receive_packet(codec.get(), packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return fail(errorText(rc));
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        rc = av_interleaved_write_frame(format.get(), packet.get());
        if (rc < 0)
            return fail(ioError(rc));
    }
}

bool WmaEncoder::Private::stateAudioLength()
{
    if (io)
        return stateAudioLength(io->head(), *device);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return fail(file.errorString());
    return stateAudioLength(file.read(DeviceIo::kHeadBytes), file);
}

// The muxer's play and send durations count the silent frames put before and after the audio
// (and the padding of its last frame): they get the length of the audio the caller gave.
bool WmaEncoder::Private::stateAudioLength(const QByteArray& head, QIODevice& out)
{
    static const QByteArray kHeaderObject = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
    static const QByteArray kFileProperties = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
    const gui::ByteView v(head);
    if (v.bytes(0, 16) != kHeaderObject)
        return fail(QStringLiteral("the file's header was not written"));
    for (std::int64_t at = 30; v.has(at, 24);) {
        const std::uint64_t size = v.u64le(at + 16).value_or(0);
        if (v.bytes(at, 16) == kFileProperties && v.has(at, 88)) {
            const std::uint64_t prerollMs = v.u64le(at + 80).value_or(0);
            const auto audioHns = std::uint64_t(std::llround(double(audioFrames) * 1e7 / codec->sample_rate));
            QByteArray durations(16, '\0');
            qToLittleEndian<quint64>(audioHns + prerollMs * 10000, durations.data());
            qToLittleEndian<quint64>(audioHns, durations.data() + 8);
            const std::int64_t end = out.size();
            if (!out.seek(at + 64) || !gui::writeAll(out, durations) || !out.seek(end))
                return fail(out.errorString());
            return true;
        }
        if (size < 24)
            break;
        at += std::int64_t(size);
    }
    return fail(QStringLiteral("the file's header has no file properties"));
}

WmaEncoder::WmaEncoder(std::unique_ptr<Private> p) : d(std::move(p)) {}

WmaEncoder::~WmaEncoder()
{
    if (!d->closed)
        close();
}

bool WmaEncoder::runtimeAvailable()
{
    return avcodec_find_encoder(AV_CODEC_ID_WMAV2) && av_guess_format("asf", nullptr, nullptr);
}

std::vector<DWORD> WmaEncoder::rates(DWORD freq, DWORD chans, bool vbr)
{
    std::vector<DWORD> answer;
    if (vbr || !runtimeAvailable())
        return answer;
    routeLog();
    for (DWORD rate : kOfferedRates)
        if (parametersValid(freq, chans, rate) && makeCodec(freq, chans, rate, nullptr))
            answer.push_back(rate);
    return answer;
}

std::unique_ptr<WmaEncoder::Private> WmaEncoder::prepare(DWORD freq, DWORD chans, DWORD bitrate, QString* error)
{
    routeLog();
    auto setError = [&](const QString& text) {
        if (error)
            *error = text;
        return nullptr;
    };
    if (!parametersValid(freq, chans, bitrate))
        return setError(QStringLiteral("no codec for these settings"));
    auto p = std::make_unique<WmaEncoder::Private>();
    p->channels = int(chans);
    QString codecError;
    p->codec = makeCodec(freq, chans, bitrate, &codecError);
    if (!p->codec)
        return setError(codecError);
    p->frameSize = p->codec->frame_size;
    if (p->frameSize <= 0)
        return setError(QStringLiteral("encoder without a frame size"));

    AVFormatContext* raw = nullptr;
    const int rc = avformat_alloc_output_context2(&raw, nullptr, "asf", nullptr);
    if (rc < 0 || !raw)
        return setError(errorText(rc));
    p->format.reset(raw);
    p->format->flags |= AVFMT_FLAG_BITEXACT;
    p->stream = avformat_new_stream(p->format.get(), nullptr);
    if (!p->stream)
        return setError(QStringLiteral("out of memory"));
    avcodec_parameters_from_context(p->stream->codecpar, p->codec.get());
    p->stream->time_base = p->codec->time_base;
    av_opt_set_int(p->format->priv_data, "packet_size", packetSizeFor(p->codec->block_align), 0);
    return p;
}

std::unique_ptr<WmaEncoder> WmaEncoder::open(DWORD freq, DWORD chans, DWORD bitrate, const QString& path,
                                             QString* error)
{
    auto p = prepare(freq, chans, bitrate, error);
    if (!p)
        return nullptr;
    p->path = path;
    const QByteArray name = QFile::encodeName(path);
    const int rc = avio_open(&p->format->pb, name.constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        if (error)
            *error = errorText(rc);
        return nullptr;
    }
    return std::unique_ptr<WmaEncoder>(new WmaEncoder(std::move(p)));
}

std::unique_ptr<WmaEncoder> WmaEncoder::open(DWORD freq, DWORD chans, DWORD bitrate, QIODevice* device,
                                             QString* error)
{
    auto p = prepare(freq, chans, bitrate, error);
    if (!p)
        return nullptr;
    p->device = device;
    p->io = std::make_unique<DeviceIo>(device);
    if (!p->io->context()) {
        if (error)
            *error = QStringLiteral("out of memory");
        return nullptr;
    }
    p->format->pb = p->io->context();
    p->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return std::unique_ptr<WmaEncoder>(new WmaEncoder(std::move(p)));
}

bool WmaEncoder::setTag(const QString& tag, const QString& text)
{
    if (d->closed || d->failed)
        return false;
    if (tag.isNull() && text.isNull())
        return d->writeHeader();
    if (d->headerWritten || tag.isEmpty()) {
        d->error = QStringLiteral("tags go before the first audio");
        return false;
    }
    av_dict_set(&d->format->metadata, mappedTag(tag).toUtf8().constData(), text.toUtf8().constData(), 0);
    return true;
}

bool WmaEncoder::write(const void* buffer, std::size_t bytes)
{
    if (d->closed || d->failed || !d->writeHeader())
        return false;
    const auto* samples = static_cast<const std::int16_t*>(buffer);
    const std::size_t frames = bytes / (sizeof(std::int16_t) * std::size_t(d->channels));
    // One plain loop per channel: the compiler makes vector code of it, where a push per sample stays scalar.
    const auto stride = std::size_t(d->channels);
    for (int c = 0; c < d->channels; ++c) {
        std::vector<float>& plane = d->planar[c];
        const std::size_t kept = plane.size();
        plane.resize(kept + frames);
        float* out = plane.data() + kept;
        const std::int16_t* in = samples + c;
        for (std::size_t i = 0; i < frames; ++i)
            out[i] = float(in[i * stride]) / 32768.0f;
    }
    d->audioFrames += std::int64_t(frames);
    std::size_t used = 0;
    const auto whole = std::size_t(d->frameSize);
    const int right = d->channels > 1 ? 1 : 0;
    while (d->planar[0].size() - used >= whole) {
        if (!d->encodeFrame(d->planar[0].data() + used, d->planar[right].data() + used, d->frameSize))
            return false;
        used += whole;
    }
    for (int c = 0; c < d->channels; ++c)
        d->planar[c].erase(d->planar[c].begin(), d->planar[c].begin() + std::ptrdiff_t(used));
    return true;
}

bool WmaEncoder::close()
{
    if (d->closed)
        return false;
    bool ok = d->writeHeader();
    const int right = d->channels > 1 ? 1 : 0;
    if (ok && !d->planar[0].empty())
        ok = d->encodeFrame(d->planar[0].data(), d->planar[right].data(), int(d->planar[0].size()));
    if (ok) {
        // The decoder's lost first frame is made up for at the end too, so no audio is cut.
        std::vector<float> silence(std::size_t(d->frameSize), 0.0f);
        ok = d->encodeFrame(silence.data(), silence.data(), d->frameSize) && d->encodeFrame(nullptr, nullptr, 0);
    }
    if (d->headerWritten) {
        const int rc = av_write_trailer(d->format.get());
        if (rc < 0 && ok)
            ok = d->fail(d->ioError(rc));
    }
    if (d->format->pb) {
        avio_flush(d->format->pb);
        if (d->format->pb->error < 0 && ok)
            ok = d->fail(d->ioError(d->format->pb->error));
        if (d->io)
            d->format->pb = nullptr;
        else
            avio_closep(&d->format->pb);
    }
    if (ok && d->headerWritten)
        ok = d->stateAudioLength();
    d->closed = true;
    return ok;
}

QString WmaEncoder::errorString() const
{
    return d->error;
}

WmaEncoders& wmaEncoders()
{
    static WmaEncoders instance;
    return instance;
}

std::shared_ptr<WmaEncoders::Entry> WmaEncoders::find(HWMENCODE handle)
{
    std::lock_guard guard(FLock);
    const auto it = FEncoders.find(handle);
    return it == FEncoders.end() ? nullptr : it->second;
}

HWMENCODE WmaEncoders::open(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const QString& path)
{
    Q_UNUSED(flags);  // tags are always accepted
    QString error;
    auto encoder = WmaEncoder::open(freq, chans, bitrate, path, &error);
    if (!encoder) {
        setLastError(error);
        return 0;
    }
    auto entry = std::make_shared<Entry>();
    entry->encoder = std::move(encoder);
    std::lock_guard guard(FLock);
    const HWMENCODE handle = FNext++;
    FEncoders[handle] = std::move(entry);
    return handle;
}

bool WmaEncoders::setTag(HWMENCODE handle, const QString& tag, const QString& text)
{
    const auto entry = find(handle);
    if (!entry)
        return false;
    std::lock_guard guard(entry->lock);
    if (!entry->encoder->setTag(tag, text)) {
        setLastError(entry->encoder->errorString());
        return false;
    }
    return true;
}

bool WmaEncoders::write(HWMENCODE handle, const void* buffer, DWORD length)
{
    const auto entry = find(handle);
    if (!entry || !buffer)
        return false;
    std::lock_guard guard(entry->lock);
    if (!entry->encoder->write(buffer, length)) {
        setLastError(entry->encoder->errorString());
        return false;
    }
    return true;
}

bool WmaEncoders::close(HWMENCODE handle)
{
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard guard(FLock);
        const auto it = FEncoders.find(handle);
        if (it == FEncoders.end())
            return false;
        entry = std::move(it->second);
        FEncoders.erase(it);
    }
    std::lock_guard guard(entry->lock);
    const bool ok = entry->encoder->close();
    if (!ok)
        setLastError(entry->encoder->errorString());
    return ok;
}

} // namespace audio::av
