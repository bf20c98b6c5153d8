#include "platform/audio/av/AudioEncoder.h"

#include "platform/audio/av/Av.h"
#include "platform/gui/core/FileIO.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace audio::av {

namespace {

// Float formats first: the encoder then sees the samples as they are.
AVSampleFormat chooseFormat(const AVCodec* codec)
{
    const AVSampleFormat* formats = codec->sample_fmts;
    if (!formats)
        return AV_SAMPLE_FMT_S16;
    for (AVSampleFormat wanted : {AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P})
        for (const AVSampleFormat* f = formats; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == wanted)
                return wanted;
    return AV_SAMPLE_FMT_NONE;
}

std::int16_t toS16(float v)
{
    return std::int16_t(std::lrint(std::clamp(v, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
}

} // namespace

struct AudioEncoder::Private {
    CodecContext codec;
    OutputFormat format;
    std::unique_ptr<DeviceIo> io;
    QIODevice* device = nullptr;
    AVStream* stream = nullptr;
    Frame frame{av_frame_alloc()};
    Packet packet{av_packet_alloc()};
    int channels = 0;
    int frameSize = 0;
    bool smallLast = false;
    bool s16 = false;
    std::vector<float> pendingF;         // interleaved, waiting for a whole frame
    std::vector<std::int16_t> pendingS;
    std::size_t used = 0;                // samples of pending already encoded
    std::int64_t nextPts = 0;
    bool failed = false;
    bool closed = false;
    QString error;

    ~Private()
    {
        // The context belongs to io, not to the muxer.
        if (format)
            format->pb = nullptr;
    }
    bool fail(const QString& text)
    {
        if (!failed)
            error = text;
        failed = true;
        return false;
    }
    bool sendFrame(std::size_t samples);
    bool drain();
    bool flushWhole();
    std::size_t pending() const
    {
        return ((s16 ? pendingS.size() : pendingF.size()) - used) / std::size_t(channels);
    }
};

bool AudioEncoder::Private::sendFrame(std::size_t samples)
{
    const int nb = smallLast ? int(samples) : frameSize;
    frame->nb_samples = nb;
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    int rc = av_frame_get_buffer(frame.get(), 0);
    if (rc < 0)
        return fail(errorText(rc));
    const bool planar = av_sample_fmt_is_planar(codec->sample_fmt);
    const std::size_t total = std::size_t(nb) * std::size_t(channels);
    const std::size_t given = samples * std::size_t(channels);
    for (std::size_t i = 0; i < total; ++i) {
        const std::size_t c = i % std::size_t(channels);
        const std::size_t n = i / std::size_t(channels);
        const std::size_t at = planar ? n : i;
        std::uint8_t* plane = frame->extended_data[planar ? c : 0];
        if (s16)
            reinterpret_cast<std::int16_t*>(plane)[at] = i < given ? pendingS[used + i] : 0;
        else
            reinterpret_cast<float*>(plane)[at] = i < given ? pendingF[used + i] : 0.0f;
    }
    used += given;
    frame->pts = nextPts;
    nextPts += nb;
    rc = avcodec_send_frame(codec.get(), frame.get());
    av_frame_unref(frame.get());
    if (rc < 0)
        return fail(errorText(rc));
    return drain();
}

bool AudioEncoder::Private::drain()
{
    for (;;) {
        int rc = avcodec_receive_packet(codec.get(), packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return fail(errorText(rc));
        if (format) {
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(format.get(), packet.get());
            if (rc < 0)
                return fail(io && io->failed() ? device->errorString() : errorText(rc));
        } else {
            const bool ok = gui::writeAll(*device, reinterpret_cast<const char*>(packet->data), packet->size);
            av_packet_unref(packet.get());
            if (!ok)
                return fail(device->errorString());
        }
    }
}

bool AudioEncoder::Private::flushWhole()
{
    while (pending() >= std::size_t(frameSize))
        if (!sendFrame(std::size_t(frameSize)))
            return false;
    if (s16)
        pendingS.erase(pendingS.begin(), pendingS.begin() + std::ptrdiff_t(used));
    else
        pendingF.erase(pendingF.begin(), pendingF.begin() + std::ptrdiff_t(used));
    used = 0;
    return true;
}

AudioEncoder::AudioEncoder(std::unique_ptr<Private> p) : d(std::move(p)) {}

AudioEncoder::~AudioEncoder() = default;

std::unique_ptr<AudioEncoder> AudioEncoder::open(const EncoderSettings& s, QIODevice* device, QString* error)
{
    routeLog();
    auto setError = [&](const QString& text) {
        if (error)
            *error = text;
        return nullptr;
    };
    const AVCodec* codec = avcodec_find_encoder_by_name(s.codec.constData());
    if (!codec)
        return setError(QStringLiteral("no %1 encoder").arg(QString::fromLatin1(s.codec)));
    if (s.sampleRate <= 0 || s.channels < 1 || s.channels > 8)
        return setError(QStringLiteral("no codec for these settings"));
    auto p = std::make_unique<Private>();
    p->channels = s.channels;
    p->device = device;
    p->codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* ctx = p->codec.get();
    ctx->sample_fmt = chooseFormat(codec);
    if (ctx->sample_fmt == AV_SAMPLE_FMT_NONE)
        return setError(QStringLiteral("no sample format for %1").arg(QString::fromLatin1(s.codec)));
    p->s16 = ctx->sample_fmt == AV_SAMPLE_FMT_S16 || ctx->sample_fmt == AV_SAMPLE_FMT_S16P;
    ctx->sample_rate = s.sampleRate;
    av_channel_layout_default(&ctx->ch_layout, s.channels);
    ctx->bit_rate = s.bitRate;
    ctx->time_base = AVRational{1, s.sampleRate};
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    if (s.unofficial)
        ctx->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    AVDictionary* options = nullptr;
    for (const auto& [key, value] : s.options)
        av_dict_set(&options, key.constData(), value.constData(), 0);
    const AVOutputFormat* muxer = nullptr;
    if (!s.container.isEmpty()) {
        muxer = av_guess_format(s.container.constData(), nullptr, nullptr);
        if (!muxer) {
            av_dict_free(&options);
            return setError(QStringLiteral("no %1 muxer").arg(QString::fromLatin1(s.container)));
        }
        if (muxer->flags & AVFMT_GLOBALHEADER)
            ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int rc = avcodec_open2(ctx, codec, &options);
    const bool unused = av_dict_count(options) > 0;
    av_dict_free(&options);
    if (rc < 0)
        return setError(errorText(rc));
    if (unused)
        return setError(QStringLiteral("%1 does not take every option given").arg(QString::fromLatin1(s.codec)));
    p->smallLast = (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
    p->frameSize = ctx->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? ctx->frame_size
                                                                                                      : 1024;
    if (!device)
        return std::unique_ptr<AudioEncoder>(new AudioEncoder(std::move(p)));

    if (muxer) {
        AVFormatContext* raw = nullptr;
        rc = avformat_alloc_output_context2(&raw, muxer, nullptr, nullptr);
        if (rc < 0 || !raw)
            return setError(errorText(rc));
        p->format.reset(raw);
        p->io = std::make_unique<DeviceIo>(device);
        if (!p->io->context())
            return setError(QStringLiteral("out of memory"));
        p->format->pb = p->io->context();
        p->format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
        p->stream = avformat_new_stream(p->format.get(), nullptr);
        if (!p->stream)
            return setError(QStringLiteral("out of memory"));
        avcodec_parameters_from_context(p->stream->codecpar, ctx);
        if (s.statedBitRate > 0)
            p->stream->codecpar->bit_rate = s.statedBitRate;
        p->stream->time_base = ctx->time_base;
        rc = avformat_write_header(p->format.get(), nullptr);
        if (rc < 0)
            return setError(p->io->failed() ? device->errorString() : errorText(rc));
    }
    return std::unique_ptr<AudioEncoder>(new AudioEncoder(std::move(p)));
}

bool AudioEncoder::accepts(const EncoderSettings& settings, QString* error)
{
    return open(settings, nullptr, error) != nullptr;
}

bool AudioEncoder::wantsS16() const { return d->s16; }
int AudioEncoder::blockAlign() const { return d->codec->block_align; }
int AudioEncoder::frameSize() const { return d->frameSize; }

bool AudioEncoder::writeFloat(const float* frames, std::size_t count)
{
    if (d->closed || d->failed || !d->device)
        return false;
    const std::size_t n = count * std::size_t(d->channels);
    if (d->s16)
        std::transform(frames, frames + n, std::back_inserter(d->pendingS), toS16);
    else
        d->pendingF.insert(d->pendingF.end(), frames, frames + n);
    return d->flushWhole();
}

bool AudioEncoder::writeS16(const std::int16_t* frames, std::size_t count)
{
    if (d->closed || d->failed || !d->device)
        return false;
    const std::size_t n = count * std::size_t(d->channels);
    if (d->s16)
        d->pendingS.insert(d->pendingS.end(), frames, frames + n);
    else
        std::transform(frames, frames + n, std::back_inserter(d->pendingF), [](std::int16_t v) { return v / 32768.0f; });
    return d->flushWhole();
}

bool AudioEncoder::close()
{
    if (d->closed || !d->device)
        return false;
    d->closed = true;
    bool ok = !d->failed && d->flushWhole();
    if (ok && d->pending() > 0)
        ok = d->sendFrame(d->pending());
    if (ok) {
        const int rc = avcodec_send_frame(d->codec.get(), nullptr);
        ok = rc >= 0 ? d->drain() : d->fail(errorText(rc));
    }
    if (ok && d->format) {
        const int rc = av_write_trailer(d->format.get());
        if (rc < 0)
            ok = d->fail(d->io->failed() ? d->device->errorString() : errorText(rc));
    }
    if (ok && d->format) {
        avio_flush(d->format->pb);
        if (d->format->pb->error < 0 || d->io->failed())
            ok = d->fail(d->device->errorString());
    }
    return ok;
}

QString AudioEncoder::errorString() const { return d->error; }

} // namespace audio::av
