#include "platform/audio/av/Decoder.h"

#include "platform/audio/av/Av.h"

#include <QFile>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <utility>
#include <vector>

namespace audio::av {

namespace {

// Packets of a file whose demuxer only estimates its length (MP3 without a VBR header), or
// whose time stamps are coarser than a sample (MPEG audio, WMA): where each starts and which
// frame it begins at; time stamp and size tell it apart from the packets around it.
struct PacketIndexEntry {
    std::int64_t bytePos = 0;
    std::int64_t frame = 0;
    std::int64_t pts = AV_NOPTS_VALUE;
    int size = 0;
};

// The fixed-point MPEG audio decoders carry a rounding remainder from sample to sample for good,
// so one that starts later never gives the same samples; the floating-point ones carry none.
const AVCodec* withoutCarriedRounding(const AVCodec* decoder)
{
    static const std::pair<AVCodecID, const char*> kFloat[] = {
        {AV_CODEC_ID_MP1, "mp1float"}, {AV_CODEC_ID_MP2, "mp2float"}, {AV_CODEC_ID_MP3, "mp3float"}};
    for (const auto& [id, name] : kFloat)
        if (decoder->id == id)
            if (const AVCodec* other = avcodec_find_decoder_by_name(name))
                return other;
    return decoder;
}

// Frames each block of a WMA 1 or 2 stream decodes to, 0 when that is not fixed: a stream with the
// bit reservoir lets a frame run on into the next block, so a block's frames depend on the blocks before.
std::int64_t wmaBlockFrames(const AVCodecParameters& p)
{
    if ((p.codec_id != AV_CODEC_ID_WMAV1 && p.codec_id != AV_CODEC_ID_WMAV2) || p.block_align <= 0 || p.sample_rate <= 0)
        return 0;
    const int flagsAt = p.codec_id == AV_CODEC_ID_WMAV1 ? 2 : 4;
    const int flags = p.extradata && p.extradata_size >= flagsAt + 2 ? AV_RL16(p.extradata + flagsAt) : 0;
    if (flags & 0x0002)
        return 0;
    const int rate = p.sample_rate;
    const int bits = rate <= 16000 ? 9 : rate <= 22050 || (rate <= 32000 && p.codec_id == AV_CODEC_ID_WMAV1) ? 10 : 11;
    return std::int64_t(1) << bits;
}

Decoder::Source describeSource(const AVCodecParameters& p, std::int64_t fileBitRate)
{
    Decoder::Source s;
    const AVCodecDescriptor* d = avcodec_descriptor_get(p.codec_id);
    const QByteArray name = d ? QByteArray(d->name) : QByteArray();
    s.name = QString::fromUtf8(avcodec_get_name(p.codec_id));
    s.codec = d && d->long_name ? QString::fromUtf8(d->long_name) : QString::fromUtf8(avcodec_get_name(p.codec_id));
    s.pcm = name.startsWith("pcm_s") || name.startsWith("pcm_u") || name.startsWith("pcm_f");
    s.floating = name.startsWith("pcm_f");
    s.bits = p.bits_per_raw_sample > 0 ? p.bits_per_raw_sample : av_get_bits_per_sample(p.codec_id);
    s.bitRate = p.bit_rate > 0 ? p.bit_rate : std::max<std::int64_t>(fileBitRate, 0);
    return s;
}

} // namespace

struct Decoder::Private {
    InputFormat format;
    CodecContext codec;
    Resampler resampler;
    Frame frame{av_frame_alloc()};
    Packet packet{av_packet_alloc()};
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    int rate = 0;
    int channels = 0;
    Decoder::Source source;
    std::int64_t length = 0;
    bool counted = false;  // seeking through our own packet index
    bool byTime = false;   // its packets are reached by time stamp and then found by place (ASF)
    std::int64_t blockFrames = 0;  // WMA: frames per block, counted instead of the packets' times
    int firstFrameSamples = 0;
    std::int64_t ptsOffset = 0;  // time stamp of the first decoded frame (ASF's lie two frames late)
    std::int64_t startSkip = 0;  // encoder delay the decoder drops at the start
    bool strippingSkip = false;
    bool indexPending = false;
    std::int64_t indexedLength = 0;  // every packet's frames, encoder delay included
    std::int64_t endDiscard = 0;     // encoder padding the demuxer marks for dropping at the end
    std::int64_t stopAt = -1;        // after a byte seek: where a decoder from the start ends
    QString filePath;  // after a byte seek the demuxer would drop that delay again
    std::vector<PacketIndexEntry> index;
    Decoder::Output output = Decoder::Output::Int16;
    int sampleBytes = 2;
    std::vector<std::uint8_t> pending;  // decoded samples, not yet handed out
    std::size_t pendingPos = 0;         // in bytes
    std::int64_t position = 0;          // frame of pending[pendingPos]
    std::int64_t discard = 0;           // frames to drop after a seek
    bool positionKnown = true;          // false right after a timestamp seek until a frame shows its time
    bool inputEnded = false;
    bool drained = false;
    QString error;

    // What the resampler was set up to take: a damaged stream may change channels, sample
    // format or rate from one frame to the next.
    AVChannelLayout inLayout{};
    int inFormat = -1;
    int inRate = 0;

    ~Private() { av_channel_layout_uninit(&inLayout); }
    bool openCodec(const QString& path);
    bool setUpResampler(const AVChannelLayout& layout, int sampleFormat, int sampleRate);
    bool buildIndex(const QString& path);
    bool reachPacket(const PacketIndexEntry& target);
    int decodeMore();  // 1 = got samples, 0 = end, -1 = error
    void resetDecoder();
};

bool Decoder::Private::openCodec(const QString& path)
{
    AVFormatContext* raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = avformat_open_input(&raw, name.constData(), nullptr, nullptr);
    if (rc < 0) {
        error = errorText(rc);
        return false;
    }
    format.reset(raw);
    rc = avformat_find_stream_info(format.get(), nullptr);
    if (rc < 0) {
        error = errorText(rc);
        return false;
    }
    const AVCodec* decoder = nullptr;
    streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder) {
        error = QStringLiteral("no audio stream");
        return false;
    }
    decoder = withoutCarriedRounding(decoder);
    AVStream* stream = format->streams[streamIndex];
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;
    timeBase = stream->time_base;
    codec.reset(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(codec.get(), stream->codecpar);
    codec->pkt_timebase = timeBase;
    rc = avcodec_open2(codec.get(), decoder, nullptr);
    if (rc < 0) {
        error = errorText(rc);
        return false;
    }
    source = describeSource(*stream->codecpar, format->bit_rate);
    rate = codec->sample_rate;
    if (rate <= 0) {
        error = QStringLiteral("no sample rate");
        return false;
    }
    // The editor's documents (float) keep every channel; playback of recordings at most two.
    channels = output == Decoder::Output::Float ? codec->ch_layout.nb_channels : std::min(codec->ch_layout.nb_channels, 2);
    if (channels <= 0) {
        error = QStringLiteral("no channels");
        return false;
    }
    sampleBytes = av_get_bytes_per_sample(output == Decoder::Output::Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16);
    if (!setUpResampler(codec->ch_layout, codec->sample_fmt, rate))
        return false;

    // MPEG audio seeks by bytes in a demuxer that may only estimate times, and ASF times its
    // packets in milliseconds: our own index makes both exact.
    const AVCodecID id = codec->codec_id;
    const bool mpeg = (id == AV_CODEC_ID_MP3 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP1) &&
                      QByteArray(format->iformat->name).contains("mp3");
    blockFrames = QByteArray(format->iformat->name) == "asf" ? wmaBlockFrames(*stream->codecpar) : 0;
    byTime = blockFrames > 0;
    const bool noDuration = stream->duration == AV_NOPTS_VALUE && format->duration == AV_NOPTS_VALUE;
    const bool estimated = format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE || noDuration;
    // A long file's packet walk waits for the first seek unless the length needs it now.
    filePath = path;
    indexPending = (mpeg || byTime) && !estimated;
    if (estimated && !buildIndex(path))
        return false;
    if (estimated) {
        length = std::max<std::int64_t>(0, indexedLength - startSkip);
        return true;
    }
    const std::int64_t streamLength = stream->duration != AV_NOPTS_VALUE
                                          ? av_rescale_q(stream->duration, timeBase, AVRational{1, rate})
                                          : av_rescale(format->duration, rate, AV_TIME_BASE);
    length = std::max<std::int64_t>(0, streamLength);
    return true;
}

bool Decoder::Private::setUpResampler(const AVChannelLayout& layout, int sampleFormat, int sampleRate)
{
    // Every channel kept stays where the file has it; fewer are a mix-down to the default layout.
    AVChannelLayout outLayout{};
    if (channels == layout.nb_channels)
        av_channel_layout_copy(&outLayout, &layout);
    else
        av_channel_layout_default(&outLayout, channels);
    SwrContext* swr = nullptr;
    const AVSampleFormat outFormat = output == Decoder::Output::Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    AVChannelLayout from{};
    av_channel_layout_copy(&from, &layout);
    int rc = swr_alloc_set_opts2(&swr, &outLayout, outFormat, rate, &from, AVSampleFormat(sampleFormat), sampleRate, 0,
                                 nullptr);
    av_channel_layout_uninit(&from);
    av_channel_layout_uninit(&outLayout);
    if (rc < 0 || !swr) {
        error = errorText(rc);
        return false;
    }
    Resampler next(swr);
    rc = swr_init(next.get());
    if (rc < 0) {
        error = errorText(rc);
        return false;
    }
    resampler = std::move(next);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_copy(&inLayout, &layout);
    inFormat = sampleFormat;
    inRate = sampleRate;
    return true;
}

bool Decoder::Private::buildIndex(const QString& path)
{
    // A second demuxer walks the packets so the playing one stays at the start.
    AVFormatContext* raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&raw, name.constData(), nullptr, nullptr) < 0)
        return false;
    InputFormat scan(raw);
    if (avformat_find_stream_info(scan.get(), nullptr) < 0)
        return false;
    Packet pkt(av_packet_alloc());
    const AVRational frameBase{1, rate};
    std::int64_t total = 0;
    bool placeable = true;
    while (av_read_frame(scan.get(), pkt.get()) >= 0) {
        if (pkt->stream_index == streamIndex && (pkt->duration > 0 || (blockFrames > 0 && pkt->size > 0))) {
            if (index.empty()) {
                std::size_t size = 0;
                const std::uint8_t* skip = av_packet_get_side_data(pkt.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
                if (skip && size >= 4)
                    startSkip = std::int64_t(AV_RL32(skip));
            }
            std::size_t sideSize = 0;
            const std::uint8_t* side = av_packet_get_side_data(pkt.get(), AV_PKT_DATA_SKIP_SAMPLES, &sideSize);
            if (side && sideSize >= 8)
                endDiscard += std::int64_t(AV_RL32(side + 4));
            // Packets found by time must follow in time and hold whole blocks.
            const int align = codec->block_align;
            if (byTime && (pkt->pts == AV_NOPTS_VALUE || (!index.empty() && pkt->pts <= index.back().pts) ||
                           pkt->size % align != 0))
                placeable = false;
            index.push_back({pkt->pos, total, pkt->pts, pkt->size});
            total += blockFrames > 0 ? pkt->size / align * blockFrames
                                     : av_rescale_q(pkt->duration, scan->streams[streamIndex]->time_base, frameBase);
        }
        av_packet_unref(pkt.get());
    }
    if (!placeable)
        index.clear();
    counted = placeable;
    indexedLength = total;
    return true;
}

bool Decoder::Private::reachPacket(const PacketIndexEntry& target)
{
    // ASF seeks by time alone, and may land after the time asked for: then a second earlier.
    const std::int64_t second = std::max<std::int64_t>(1, av_rescale_q(1, AVRational{1, 1}, timeBase));
    std::int64_t ts = target.pts;
    for (int tries = 0; tries < 8; ++tries) {
        ts = std::max(ts, index.front().pts);
        if (avformat_seek_file(format.get(), streamIndex, INT64_MIN, ts, ts, 0) < 0)
            return false;
        bool before = false;
        while (av_read_frame(format.get(), packet.get()) >= 0) {
            if (packet->stream_index == streamIndex) {
                if (packet->pos == target.bytePos && packet->pts == target.pts && packet->size == target.size)
                    return true;  // the packet stays for the decoder
                if (packet->pos > target.bytePos)
                    break;
                before = true;
            }
            av_packet_unref(packet.get());
        }
        av_packet_unref(packet.get());
        // Past the packet after reading up to it: the demuxer's packets are not the index's.
        if (before || ts == index.front().pts)
            return false;
        ts -= second << tries;
    }
    return false;
}

void Decoder::Private::resetDecoder()
{
    avcodec_flush_buffers(codec.get());
    swr_init(resampler.get());
    pending.clear();
    pendingPos = 0;
    inputEnded = false;
    drained = false;
}

int Decoder::Private::decodeMore()
{
    for (;;) {
        int rc = avcodec_receive_frame(codec.get(), frame.get());
        if (rc == 0) {
            if (firstFrameSamples == 0)
                firstFrameSamples = frame->nb_samples;
            if (!positionKnown) {
                const std::int64_t pts = frame->best_effort_timestamp;
                if (pts != AV_NOPTS_VALUE)
                    position = av_rescale_q(pts, timeBase, AVRational{1, rate}) - ptsOffset;
                positionKnown = true;
            }
            if (frame->format != inFormat || frame->sample_rate != inRate ||
                av_channel_layout_compare(&frame->ch_layout, &inLayout) != 0) {
                // The resampler would read planes the frame does not have.
                if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 ||
                    !setUpResampler(frame->ch_layout, frame->format, frame->sample_rate)) {
                    av_frame_unref(frame.get());
                    continue;
                }
            }
            const int maxOut = swr_get_out_samples(resampler.get(), frame->nb_samples);
            std::vector<std::uint8_t> out(std::size_t(std::max(maxOut, 0)) * channels * sampleBytes);
            auto* dst = out.data();
            const int got = swr_convert(resampler.get(), &dst, maxOut, const_cast<const std::uint8_t**>(frame->extended_data),
                                        frame->nb_samples);
            av_frame_unref(frame.get());
            if (got < 0) {
                error = errorText(got);
                return -1;
            }
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(pendingPos));
            pendingPos = 0;
            pending.insert(pending.end(), out.begin(), out.begin() + std::ptrdiff_t(got) * channels * sampleBytes);
            if (got > 0)
                return 1;
            continue;
        }
        if (rc == AVERROR_EOF) {
            drained = true;
            return 0;
        }
        if (rc != AVERROR(EAGAIN)) {
            error = errorText(rc);
            return -1;
        }
        if (inputEnded) {
            drained = true;
            return 0;
        }
        rc = av_read_frame(format.get(), packet.get());
        if (rc < 0) {
            inputEnded = true;
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == streamIndex) {
            if (strippingSkip) {
                std::size_t size = 0;
                std::uint8_t* skip = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
                if (skip && size >= 4)
                    AV_WL32(skip, 0);
                strippingSkip = false;
            }
            const int sent = avcodec_send_packet(codec.get(), packet.get());
            // A damaged packet is skipped; the stream goes on.
            if (sent < 0 && sent != AVERROR(EAGAIN))
                error = errorText(sent);
        }
        av_packet_unref(packet.get());
    }
}

Decoder::Decoder(std::unique_ptr<Private> p) : d(std::move(p)) {}
Decoder::~Decoder() = default;

std::unique_ptr<Decoder> Decoder::open(const QString& path, QString* error, Output output)
{
    routeLog();
    auto p = std::make_unique<Private>();
    p->output = output;
    if (!p->openCodec(path)) {
        if (error)
            *error = p->error.isEmpty() ? QStringLiteral("cannot open the file") : p->error;
        return nullptr;
    }
    // The first frame's time stamp is where every later time stamp counts from.
    p->positionKnown = false;
    if (p->decodeMore() > 0 && p->positionKnown)
        p->ptsOffset = p->position;
    // Blocks are counted at the frame length the decoder really gives.
    if (p->blockFrames > 0 && p->firstFrameSamples != p->blockFrames) {
        p->byTime = false;
        p->indexPending = false;
        p->counted = false;
        p->index.clear();
    }
    p->position = 0;
    p->positionKnown = true;
    return std::unique_ptr<Decoder>(new Decoder(std::move(p)));
}

Decoder::Source Decoder::source() const { return d->source; }
int Decoder::rate() const { return d->rate; }
int Decoder::channels() const { return d->channels; }
std::int64_t Decoder::exactLength() const { return d->length; }
std::int64_t Decoder::position() const { return d->position + d->discard; }

bool Decoder::seeksExactly()
{
    if (d->indexPending) {
        d->indexPending = false;
        d->buildIndex(d->filePath);
    }
    return (d->counted && !d->index.empty()) || av_cmp_q(d->timeBase, AVRational{1, d->rate}) <= 0;
}
QString Decoder::errorString() const { return d->error; }

std::int64_t Decoder::read(std::int16_t* out, std::int64_t frames)
{
    return d->output == Output::Int16 ? readSamples(out, frames) : -1;
}

std::int64_t Decoder::read(float* out, std::int64_t frames)
{
    return d->output == Output::Float ? readSamples(out, frames) : -1;
}

std::int64_t Decoder::readSamples(void* target, std::int64_t frames)
{
    auto* out = static_cast<std::uint8_t*>(target);
    const std::int64_t frameBytes = std::int64_t(d->channels) * d->sampleBytes;
    std::int64_t written = 0;
    while (written < frames) {
        std::int64_t available = std::int64_t(d->pending.size() - d->pendingPos) / frameBytes;
        if (available == 0) {
            if (d->drained)
                break;
            const int rc = d->decodeMore();
            if (rc < 0)
                return written > 0 ? written : -1;
            if (rc == 0)
                break;
            continue;
        }
        if (d->discard > 0) {
            const std::int64_t skip = std::min(d->discard, available);
            d->pendingPos += std::size_t(skip * frameBytes);
            d->discard -= skip;
            d->position += skip;
            continue;
        }
        // Packets reached by bytes carry no time, so the demuxer cannot mark the end's padding.
        if (d->stopAt >= 0 && d->position >= d->stopAt)
            break;
        const std::int64_t n = std::min({available, frames - written, d->stopAt >= 0 ? d->stopAt - d->position : available});
        std::copy_n(d->pending.begin() + std::ptrdiff_t(d->pendingPos), n * frameBytes, out + written * frameBytes);
        d->pendingPos += std::size_t(n * frameBytes);
        d->position += n;
        written += n;
    }
    return written;
}

void Decoder::adoptSeekIndex(Decoder& from)
{
    if (from.d->indexPending) {
        from.d->indexPending = false;
        from.d->buildIndex(from.d->filePath);
    }
    d->indexPending = false;
    d->counted = from.d->counted;
    d->index = from.d->index;
    d->startSkip = from.d->startSkip;
    d->indexedLength = from.d->indexedLength;
    d->endDiscard = from.d->endDiscard;
}

bool Decoder::seek(std::int64_t target)
{
    target = std::clamp<std::int64_t>(target, 0, std::max<std::int64_t>(d->length, 0));
    d->resetDecoder();
    if (d->indexPending) {
        d->indexPending = false;
        d->buildIndex(d->filePath);
    }
    int rc;
    if (d->counted && !d->index.empty()) {
        // Start a few packets early: an MP3 frame may draw on its predecessors' bits.
        const std::int64_t raw = target + d->startSkip;
        auto it = std::upper_bound(d->index.begin(), d->index.end(), raw,
                                   [](std::int64_t t, const PacketIndexEntry& e) { return t < e.frame; });
        std::size_t k = it == d->index.begin() ? 0 : std::size_t(it - d->index.begin() - 1);
        k = k > 10 ? k - 10 : 0;
        if (d->byTime) {
            const PacketIndexEntry& start = d->index[k];
            if (!d->reachPacket(start)) {
                d->error = QStringLiteral("cannot seek to frame %1").arg(target);
                return false;
            }
            rc = avcodec_send_packet(d->codec.get(), d->packet.get());
            av_packet_unref(d->packet.get());
            d->position = start.frame;
            d->stopAt = -1;
        } else if (k == 0) {
            // From the very start the decoder drops the encoder delay itself.
            rc = avformat_seek_file(d->format.get(), d->streamIndex, INT64_MIN, 0, 0, 0);
            d->position = 0;
            d->stopAt = -1;
        } else {
            const PacketIndexEntry start = d->index[k];
            rc = avformat_seek_file(d->format.get(), -1, INT64_MIN, start.bytePos, start.bytePos, AVSEEK_FLAG_BYTE);
            d->position = start.frame - d->startSkip;
            d->strippingSkip = true;
            d->stopAt = d->indexedLength - d->startSkip - d->endDiscard;
        }
        d->positionKnown = true;
    } else {
        // A little early: some decoders give nothing for the first packet after a seek.
        const std::int64_t early = std::max<std::int64_t>(0, target - d->rate / 5);
        const std::int64_t ts = av_rescale_q(early, AVRational{1, d->rate}, d->timeBase);
        rc = avformat_seek_file(d->format.get(), d->streamIndex, INT64_MIN, ts, ts, 0);
        d->position = 0;
        d->positionKnown = false;
        d->stopAt = -1;
    }
    if (rc < 0) {
        d->error = errorText(rc);
        return false;
    }
    // Decode the first frame to learn where the demuxer landed, then drop up to the target.
    float none[2];
    d->discard = 0;
    if (readSamples(none, 0) < 0)
        return false;
    while (d->pending.size() == d->pendingPos && !d->drained)
        if (d->decodeMore() < 0)
            return false;
    d->discard = std::max<std::int64_t>(0, target - d->position);
    return true;
}

} // namespace audio::av
