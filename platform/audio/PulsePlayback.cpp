// Playback: the decoder thread of each stream, the server stream it feeds, and the output's standby.
#include "platform/audio/PulseBackendPrivate.h"

namespace audio {

using namespace pulse;

namespace {

constexpr std::int64_t kDecodeChunkFrames = 4096;
constexpr std::uint32_t kPlaybackBufferMs = 150;  // what a playback asks the server to hold

} // namespace

void PulseStream::decode()
{
    std::vector<std::int16_t> chunk(std::size_t(kDecodeChunkFrames) * channels);
    for (;;) {
        const std::uint32_t seen = seq.value();
        if (stopDecoder)
            return;
        if (ring.writable() / channels < std::size_t(kDecodeChunkFrames)) {
            seq.waitPast(seen);
            continue;
        }
        const std::int64_t got = source->read(chunk.data(), kDecodeChunkFrames);
        if (got <= 0) {
            // The end (or a file that fails from here on): what was decoded is the length.
            lengthFrames = source->position();
            decodeEnded = true;
            feedServer();
            return;
        }
        ring.write(chunk.data(), std::size_t(got) * channels);
        if (needData)
            feedServer();
    }
}

void PulseStream::feedServer()
{
    loop->lock();
    if (stream && pa_stream_get_state(stream) == PA_STREAM_READY) {
        const std::size_t writable = pa_stream_writable_size(stream);
        if (writable != std::size_t(-1))
            fill(stream, writable);
    }
    loop->unlock();
}

namespace {

void streamDrained(pa_stream*, int success, void* self) noexcept
{
    auto* st = static_cast<PulseStream*>(self);
    if (success && st->draining)
        st->ended = true;
}

} // namespace

// With the main loop locked: hands the server what it asked for, as far as decoded,
// and asks it to play out the rest once the decoder has reached the end.
void PulseStream::fill(pa_stream* ps, std::size_t bytes)
{
    const std::size_t frameBytes = channels * sizeof(std::int16_t);
    std::size_t frames = std::min(bytes / frameBytes, ring.readable() / channels);
    needData = frames * frameBytes < bytes;
    if (frames > 0) {
        void* data = nullptr;
        std::size_t size = frames * frameBytes;
        if (pa_stream_begin_write(ps, &data, &size) < 0 || !data)
            return;
        frames = std::min(frames, size / frameBytes);
        auto* samples = static_cast<std::int16_t*>(data);
        ring.read(samples, frames * channels);
        analyzer.push(samples, frames, int(channels));
        pa_stream_write(ps, data, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        written += std::int64_t(frames);
        wake();
    }
    if (decodeEnded && ring.readable() == 0 && !draining.exchange(true)) {
        dropOperation(std::exchange(drainOp, nullptr));
        drainOp = pa_stream_drain(ps, streamDrained, this);
    }
}

namespace {

void playbackWrite(pa_stream* ps, std::size_t bytes, void* self) noexcept
{
    static_cast<PulseStream*>(self)->fill(ps, bytes);
}

} // namespace

bool PulseBackend::Private::startPlayback(PulseStream& s)
{
    if (!ensureConnected())
        return false;
    LoopLock lock(loop.get());
    const pa_sample_spec spec{PA_SAMPLE_S16LE, s.rate, std::uint8_t(s.channels)};
    const pa_channel_map map = channelMapFor(spec.channels);
    s.stream = pa_stream_new(context, "mureld playback", &spec, &map);
    if (!s.stream) {
        setLastError(QString::fromUtf8(pa_strerror(pa_context_errno(context))));
        return false;
    }
    pa_stream_set_state_callback(s.stream, signalLoop, loop.get());
    pa_stream_set_write_callback(s.stream, playbackWrite, &s);
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    const std::uint32_t bufferMs = s.options.bufferMs ? std::clamp<std::uint32_t>(s.options.bufferMs, 10, 2000) : kPlaybackBufferMs;
    attr.tlength = std::uint32_t(pa_usec_to_bytes(bufferMs * PA_USEC_PER_MSEC, &spec));
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(-1);
    const pa_cvolume volume = streamVolume(s, std::uint8_t(s.channels));
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                         PA_STREAM_ADJUST_LATENCY | (s.paused ? PA_STREAM_START_CORKED : 0));
    s.written = 0;
    s.draining = false;
    s.ended = false;
    s.needData = false;
    s.stopDecoder = false;
    s.loop = loop.get();
    s.thread = std::thread([&s] { s.decode(); });
    const int rc = pa_stream_connect_playback(s.stream, s.options.device.isEmpty() ? nullptr : s.options.device.constData(),
                                              &attr, flags, &volume, nullptr);
    if (rc < 0 || !waitReady(loop.get(), s.stream)) {
        setLastError(QString::fromUtf8(pa_strerror(pa_context_errno(context))));
        pa_stream_set_write_callback(s.stream, nullptr, nullptr);
        pa_stream_set_state_callback(s.stream, nullptr, nullptr);
        pa_stream_disconnect(s.stream);
        pa_stream_unref(s.stream);
        s.stream = nullptr;
        s.stopDecoder = true;
        s.wake();
        loop->unlock();
        s.thread.join();
        loop->lock();
        return false;
    }
    pa_stream_set_state_callback(s.stream, nullptr, nullptr);
    if (s.level && s.level->muted)
        dropOperation(pa_context_set_sink_input_mute(context, pa_stream_get_index(s.stream), *s.level->muted, nullptr, nullptr));
    return true;
}

void PulseBackend::Private::stopPlayback(PulseStream& s)
{
    s.stopDecoder = true;
    s.wake();
    if (s.thread.joinable())
        s.thread.join();
    if (!loop)
        return;
    LoopLock lock(loop.get());
    if (s.drainOp) {
        // Its answer would come to a stream that is gone.
        pa_operation_cancel(s.drainOp);
        dropOperation(std::exchange(s.drainOp, nullptr));
    }
    if (s.stream) {
        pa_stream_set_write_callback(s.stream, nullptr, nullptr);
        pa_stream_disconnect(s.stream);
        pa_stream_unref(s.stream);
        s.stream = nullptr;
    }
}

void PulseBackend::Private::holdOutputLatency(bool on)
{
    if (outputStandby && (!on || !PA_STREAM_IS_GOOD(pa_stream_get_state(outputStandby)))) {
        pa_stream_disconnect(outputStandby);
        pa_stream_unref(outputStandby);
        outputStandby = nullptr;
    }
    // While we record, the recording's buffer sets the pace: a short latency held on the sink
    // would hand a monitor's recording over as often, several times the work for it and the server.
    if (!on || outputStandby || capturesRunning > 0 || !context || pa_context_get_state(context) != PA_CONTEXT_READY)
        return;
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
    outputStandby = pa_stream_new(context, "mureld output standby", &spec, nullptr);
    if (!outputStandby)
        return;
    pa_buffer_attr attr;
    attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = std::uint32_t(-1);
    attr.tlength = std::uint32_t(pa_usec_to_bytes(kPlaybackBufferMs * PA_USEC_PER_MSEC, &spec));
    if (pa_stream_connect_playback(outputStandby, nullptr, &attr,
                                   pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED), nullptr, nullptr) < 0) {
        pa_stream_unref(outputStandby);
        outputStandby = nullptr;
    }
}

bool PulseBackend::outputInit(int device)
{
    if (device < 0 || !d->ensureConnected())
        return false;
    d->outputOpen = true;
    LoopLock lock(d->loop.get());
    d->holdOutputLatency(true);
    return true;
}

// Stopping the output corks the streams that play; starting it again lets those go on.
bool PulseBackend::outputStart()
{
    if (!d->outputOpen)
        return false;
    for (const auto& s : d->allStreams())
        if (s->heldByOutput) {
            s->heldByOutput = false;
            play(s->handle, false);
        }
    return true;
}

bool PulseBackend::outputStop()
{
    if (!d->outputOpen)
        return false;
    for (const auto& s : d->allStreams())
        if (s->stream && !s->paused) {
            d->holdStream(*s);
            s->heldByOutput = true;
        }
    return true;
}

bool PulseBackend::outputFree()
{
    if (!d->outputOpen)
        return false;
    d->outputOpen = false;
    LoopLock lock(d->loop.get());
    d->holdOutputLatency(false);
    return true;
}

void PulseBackend::Private::holdStream(PulseStream& s)
{
    s.paused = true;
    s.heldByOutput = false;
    if (s.stream) {
        LoopLock lock(loop.get());
        dropOperation(pa_stream_cork(s.stream, 1, nullptr, nullptr));
    }
}

bool PulseBackend::setPosition(DWORD handle, QWORD pos)
{
    const auto s = d->stream(handle);
    if (!s) {
        setLastError(QStringLiteral("not a stream"));
        return false;
    }
    const std::int64_t frame = pos / (s->channels * 2);
    if (frame > s->lengthFrames) {
        setLastError(QStringLiteral("position beyond the end"));
        return false;
    }
    const bool wasRunning = s->stream != nullptr;
    d->stopPlayback(*s);
    if (!s->source->seek(frame)) {
        setLastError(s->source->errorString());
        return false;
    }
    s->ring.clear();
    s->analyzer.reset();
    s->baseFrame = frame;
    s->decodeEnded = false;
    s->ended = false;
    s->draining = false;
    s->written = 0;
    if (wasRunning)
        return d->startPlayback(*s);
    return true;
}

HSTREAM PulseBackend::streamCreate(std::unique_ptr<FrameSource> source, const StreamOptions& options)
{
    if (!source || source->rate() <= 0 || source->channels() < 1 || source->channels() > int(PA_CHANNELS_MAX)) {
        setLastError(QStringLiteral("nothing to play"));
        return 0;
    }
    auto s = std::make_shared<PulseStream>(DWORD(source->channels()));
    s->rate = DWORD(source->rate());
    s->lengthFrames = source->length();
    s->baseFrame = source->position();
    s->source = std::move(source);
    s->options = options;
    std::lock_guard guard(d->handlesLock);
    s->handle = d->nextHandle++;
    d->streams[s->handle] = s;
    return s->handle;
}

bool PulseBackend::streamFree(HSTREAM handle)
{
    const auto s = d->stream(handle);
    if (!s)
        return false;
    d->stopPlayback(*s);
    std::lock_guard guard(d->handlesLock);
    d->streams.erase(handle);
    return true;
}

} // namespace audio
