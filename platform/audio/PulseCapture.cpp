// Recording: the capture stream, the record procedure run on the loop's thread as the audio comes, and the standby stream.
#include "platform/audio/PulseBackendPrivate.h"

#include <pthread.h>

namespace audio {

using namespace pulse;

namespace {

// The recorder's capture format; the editor's captures take the document's.
constexpr DWORD kCaptureRate = 44100;
constexpr DWORD kCaptureChannels = 2;
// Longer buffers than this are fetched whole at a stop.
constexpr std::uint32_t kRecordBufferMs = 40;
// What the rest of a long buffer is fetched at when a capture stops.
constexpr std::uint32_t kFlushBufferMs = 10;
constexpr auto kFlushTimeout = std::chrono::milliseconds(500);

} // namespace

void PulseCapture::spectrumRead()
{
    FSpectrumReadAt.store(nowMs(), std::memory_order_relaxed);
    if (!FSpectrumStale.exchange(false, std::memory_order_relaxed))
        return;
    analyzer.reset();
    std::lock_guard guard(FShownLock);
    FFollower.restart();
}

std::size_t PulseCapture::displayBehind()
{
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::lock_guard guard(FShownLock);
    return FFollower.behind(double(analyzer.frames()), now, rate, double(paceMs.load()) * rate / 1000.0);
}

namespace {

QString lostText(const PulseCapture& c)
{
    return c.inputGone ? QStringLiteral("The input it recorded from went away.")
                       : QStringLiteral("The sound server stopped the recording.");
}

} // namespace

bool PulseCapture::drain()
{
    std::lock_guard guard(FDrainLock);
    if (finished)
        return false;
    const bool stopping = stopRequested || lost;
    bool delivered = false;
    for (;;) {
        const std::size_t available = ring.readable() / channels;
        // A gate judges each period; else what waits goes to the procedure at once: a write
        // and not six (or twenty).
        const bool periods = inPeriods.load(std::memory_order_relaxed);
        if (!(available >= (periods ? periodFrames : wakeAt()) || (stopping && available > 0)))
            break;
        std::size_t n = periods ? std::min(available, periodFrames) : available;
        if (n >= periodFrames)
            n -= n % periodFrames;  // whole periods; a stop's tail may be shorter
        // The piece goes to the procedure where it lies unless the ring's end cuts it: one
        // copy of the audio fewer. The ring keeps it until the procedure is done.
        const auto [front, together] = ring.front();
        const bool inPlace = together >= n * channels;
        const std::int16_t* piece = inPlace ? front : FBuffer.data();
        if (!inPlace)
            ring.read(FBuffer.data(), n * channels);
        // The level a display or a gate reads is that of the last period, however long the
        // piece: the same reading as in periods, at a twentieth of the work for a second.
        const std::size_t last = std::min(n, periodFrames);
        procLevel.store(peakLevel(piece + (n - last) * channels, last, int(channels)), std::memory_order_relaxed);
        frames += std::int64_t(n);
        const bool goOn = proc(handle, piece, DWORD(n * channels * sizeof(std::int16_t)), user);
        delivered = true;
        if (inPlace)
            ring.skip(n * channels);
        if (!goOn) {
            ended = true;
            break;
        }
        if (!FOverflowReported && dropped > 0) {
            FOverflowReported = true;
            postCaptureOverflow(handle, dropped);
        }
    }
    // The server's read callback runs on the loop's thread, which is here or done.
    ring.rewindIfEmpty();
    if (!stopping && !ended)
        return delivered;
    finished = true;
    if (lost && !stopRequested && !ended)
        postCaptureLost(handle, lostText(*this));
    return false;
}

namespace {

void captureRead(pa_stream* s, std::size_t readable, void* self) noexcept
{
    auto* c = static_cast<PulseCapture*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    // Each call into the library costs a system call here (its fork check): take what the
    // server handed over, without a last peek to find it empty.
    for (std::size_t taken = 0; taken < readable && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0; taken += bytes) {
        if (!c->ended && !c->holding && !c->lost) {
            const std::size_t samples = bytes / sizeof(std::int16_t);
            // A hole (data == nullptr) becomes silence of the same length.
            const std::size_t written = c->ring.write(static_cast<const std::int16_t*>(data), samples);
            if (written < samples)
                c->dropped += std::int64_t((samples - written) / c->channels);
            if (!c->spectrumWanted())
                c->spectrumSkipped();
            else if (data)
                c->analyzer.push(static_cast<const std::int16_t*>(data), samples / c->channels, int(c->channels));
            else
                c->analyzer.push(nullptr, samples / c->channels, int(c->channels));
        }
        c->receivedBytes += std::int64_t(bytes);
        pa_stream_drop(s);
    }
    if (c->ring.readable() / c->channels >= c->wakeAt())
        c->wake();
    if (c->flushing)
        c->loop->signal();
}

void captureState(pa_stream* s, void* self) noexcept
{
    auto* c = static_cast<PulseCapture*>(self);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED) {
        // The server is still there: it killed the stream because its source went.
        if (pa_context_get_state(pa_stream_get_context(s)) == PA_CONTEXT_READY)
            c->inputGone = true;
        c->lost = true;
        c->wake();
    }
}

void moveChecked(pa_context*, const pa_source_info* info, int eol, void* self) noexcept
{
    auto* c = static_cast<PulseCapture*>(self);
    if (info) {
        c->moveSourceSeen = true;
        return;
    }
    if (eol == 0)
        return;
    dropOperation(std::exchange(c->moveCheck, nullptr));
    c->holding = false;
    if (c->moveSourceSeen && c->stream) {
        const char* now = pa_stream_get_device_name(c->stream);
        c->device = now ? QByteArray(now) : QByteArray();
        return;
    }
    c->inputGone = true;
    c->lost = true;
    c->wake();
}

void captureMoved(pa_stream* s, void* self) noexcept
{
    auto* c = static_cast<PulseCapture*>(self);
    const char* now = pa_stream_get_device_name(s);
    if (!now || c->device == now || c->lost)
        return;  // where we asked to go
    // Moved by the server or another program: is the source we recorded from still there?
    c->holding = true;
    c->moveSourceSeen = false;
    dropOperation(std::exchange(c->moveCheck, nullptr));
    c->moveCheck = pa_context_get_source_info_by_name(pa_stream_get_context(s), c->device.constData(), moveChecked, c);
    if (!c->moveCheck) {
        c->inputGone = true;
        c->lost = true;
        c->wake();
    }
}

void signalDone(pa_stream*, int, void* loop) noexcept
{
    static_cast<Loop*>(loop)->signal();
}

struct Alarm {
    Loop* loop;
    bool rang = false;
};

void ring(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) noexcept
{
    auto* alarm = static_cast<Alarm*>(self);
    alarm->rang = true;
    alarm->loop->signal();
}

// Waits, with the main loop locked, until done() holds or the time is up (then false).
template <typename Done>
bool waitLocked(Loop* loop, pa_context* context, std::chrono::milliseconds limit, Done done)
{
    Alarm alarm{loop};
    pa_time_event* e = pa_context_rttime_new(context, pa_rtclock_now() + pa_usec_t(limit.count()) * PA_USEC_PER_MSEC, ring, &alarm);
    while (!done() && !alarm.rang && e)
        loop->wait();
    if (e)
        loop->api()->time_free(e);
    return done();
}

bool waitOperation(Loop* loop, pa_context* context, pa_operation* op, std::chrono::milliseconds limit)
{
    if (!op)
        return false;
    const bool done = waitLocked(loop, context, limit, [op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
    pa_operation_unref(op);
    return done;
}


pa_buffer_attr captureAttributes(const pa_sample_spec& spec, std::uint32_t fragmentMs = 20)
{
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(pa_usec_to_bytes(fragmentMs * PA_USEC_PER_MSEC, &spec));
    attr.tlength = attr.prebuf = attr.minreq = std::uint32_t(-1);
    return attr;
}

constexpr pa_sample_spec kCaptureSpec{PA_SAMPLE_S16LE, kCaptureRate, kCaptureChannels};

pa_sample_spec captureSpec(const PulseCapture& c)
{
    return {PA_SAMPLE_S16LE, c.rate, std::uint8_t(c.channels)};
}

} // namespace

void PulseBackend::Private::restStandby()
{
    if (!standby)
        return;
    pa_stream_disconnect(standby);
    pa_stream_unref(standby);
    standby = nullptr;
}

void PulseBackend::Private::standBy(const QByteArray& source)
{
    if (standby && source == standbySource && PA_STREAM_IS_GOOD(pa_stream_get_state(standby)))
        return;
    if (standby) {
        pa_stream_disconnect(standby);
        pa_stream_unref(standby);
        standby = nullptr;
    }
    standbySource = source;
    // While we record, the recording's own buffer sets the pace: a short standby beside it
    // would wake every capture of that source as often as its own.
    if (source.isEmpty() || capturesRunning > 0 || !context || pa_context_get_state(context) != PA_CONTEXT_READY)
        return;
    standby = pa_stream_new(context, "mureld standby", &kCaptureSpec, nullptr);
    if (!standby)
        return;
    const pa_buffer_attr attr = captureAttributes(kCaptureSpec);
    if (pa_stream_connect_record(standby, source.constData(), &attr,
                                 pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED)) < 0) {
        pa_stream_unref(standby);
        standby = nullptr;
    }
}

HRECORD PulseBackend::recordStart(DWORD freq, DWORD chans, RECORDPROC proc, void* user)
{
    if (freq != kCaptureRate || chans != kCaptureChannels) {
        setLastError(QStringLiteral("capture runs at 44100 Hz, 2 channels"));
        return 0;
    }
    if (!d->recordOpen || !d->ensureConnected()) {
        setLastError(QStringLiteral("no recording device open"));
        return 0;
    }
    d->input(kMasterInput);  // settles the target
    if (d->targetSource.isEmpty()) {
        setLastError(QStringLiteral("no input to record from"));
        return 0;
    }
    {
        LoopLock lock(d->loop.get());
        d->standBy(d->targetSource);
    }
    StreamOptions options;
    options.device = d->targetSource;
    return d->startCapture(options, kCaptureRate, kCaptureChannels, std::move(proc), user);
}

HRECORD PulseBackend::recordStartFrom(const StreamOptions& options, DWORD freq, DWORD chans, RECORDPROC proc, void* user)
{
    // The server converts its source to the rate and channels asked for.
    const pa_sample_spec spec{PA_SAMPLE_S16LE, freq, std::uint8_t(std::min<DWORD>(chans, 255))};
    if (chans > PA_CHANNELS_MAX || !pa_sample_spec_valid(&spec)) {
        setLastError(QStringLiteral("cannot capture at %1 Hz, %2 channels").arg(freq).arg(chans));
        return 0;
    }
    if (!d->ensureConnected())
        return 0;
    StreamOptions chosen = options;
    if (chosen.device.isEmpty())
        chosen.device = d->currentServerSnapshot().defaultSource;
    return d->startCapture(chosen, freq, chans, std::move(proc), user);
}

HRECORD PulseBackend::Private::startCapture(const StreamOptions& options, DWORD rate, DWORD channels, RECORDPROC proc,
                                            void* user)
{
    auto* d = this;
    auto c = std::make_shared<PulseCapture>(rate, channels);
    c->proc = std::move(proc);
    c->user = user;
    c->loop = d->loop.get();
    {
        std::lock_guard guard(d->handlesLock);
        c->handle = d->nextHandle++;
    }
    {
        LoopLock lock(d->loop.get());
        const pa_sample_spec spec = captureSpec(*c);
        const pa_channel_map map = channelMapFor(spec.channels);
        c->stream = pa_stream_new(d->context, "mureld recording", &spec, &map);
        if (!c->stream) {
            setLastError(QString::fromUtf8(pa_strerror(pa_context_errno(d->context))));
            return 0;
        }
        pa_stream_set_read_callback(c->stream, captureRead, c.get());
        pa_stream_set_state_callback(c->stream, signalLoop, d->loop.get());
        const std::uint32_t fragmentMs = options.bufferMs ? std::clamp<std::uint32_t>(options.bufferMs, 5, 500) : 20;
        c->setBuffer(fragmentMs, true);
        const pa_buffer_attr attr = captureAttributes(spec, fragmentMs);
        const int rc = pa_stream_connect_record(c->stream, options.device.isEmpty() ? nullptr : options.device.constData(), &attr,
                                                pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY));
        if (rc < 0 || !waitReady(d->loop.get(), c->stream)) {
            setLastError(QString::fromUtf8(pa_strerror(pa_context_errno(d->context))));
            c->closed = true;
            d->loop->cancelUnlocked(c.get());
            pa_stream_set_read_callback(c->stream, nullptr, nullptr);
            pa_stream_set_state_callback(c->stream, nullptr, nullptr);
            pa_stream_disconnect(c->stream);
            pa_stream_unref(c->stream);
            c->stream = nullptr;
            return 0;
        }
        pa_stream_set_state_callback(c->stream, captureState, c.get());
        pa_stream_set_moved_callback(c->stream, captureMoved, c.get());
        if (const char* device = pa_stream_get_device_name(c->stream))
            c->device = device;
        ++d->capturesRunning;
        d->restStandby();
        d->holdOutputLatency(false);
    }
    {
        std::lock_guard guard(d->handlesLock);
        d->captures[c->handle] = c;
    }
    return c->handle;
}

void PulseBackend::Private::flushCapture(PulseCapture& c)
{
    if (c.bufferMs <= kRecordBufferMs || pa_stream_get_state(c.stream) != PA_STREAM_READY)
        return;
    // What the source still holds of a long buffer comes over at a short one; then everything
    // the server has queued for us by now is awaited.
    const pa_buffer_attr attr = captureAttributes(captureSpec(c), kFlushBufferMs);
    if (!waitOperation(loop.get(), context, pa_stream_set_buffer_attr(c.stream, &attr, signalDone, loop.get()), kFlushTimeout))
        return;
    // The source reads its device at the new pace from its next wake-up on.
    waitLocked(loop.get(), context, std::chrono::milliseconds(4 * kFlushBufferMs), [] { return false; });
    if (!waitOperation(loop.get(), context, pa_stream_update_timing_info(c.stream, signalDone, loop.get()), kFlushTimeout))
        return;
    const pa_timing_info* timing = pa_stream_get_timing_info(c.stream);
    if (!timing || timing->write_index_corrupt)
        return;
    const std::int64_t queued = timing->write_index;
    c.flushing = true;
    waitLocked(loop.get(), context, kFlushTimeout, [&] { return c.receivedBytes >= queued || !PA_STREAM_IS_GOOD(pa_stream_get_state(c.stream)); });
    c.flushing = false;
}

void PulseBackend::Private::endCapture(PulseCapture& c)
{
    c.listen({});
    {
        LoopLock lock(loop.get());
        if (c.stream) {
            flushCapture(c);
            --capturesRunning;
            if (c.moveCheck) {
                pa_operation_cancel(c.moveCheck);
                dropOperation(std::exchange(c.moveCheck, nullptr));
            }
            pa_stream_set_read_callback(c.stream, nullptr, nullptr);
            pa_stream_set_state_callback(c.stream, nullptr, nullptr);
            pa_stream_set_moved_callback(c.stream, nullptr, nullptr);
            pa_stream_disconnect(c.stream);
            pa_stream_unref(c.stream);
            c.stream = nullptr;
            if (capturesRunning == 0 && recordOpen)
                standBy(standbySource);
            if (capturesRunning == 0 && outputOpen)
                holdOutputLatency(true);
        }
        c.closed = true;
        c.stopRequested = true;
        loop->cancelUnlocked(&c);
    }
    // What the server handed over last reaches the procedure here, on this thread, once the
    // loop's thread is done with it.
    c.drain();
}

bool PulseBackend::listenCapture(HRECORD handle, std::function<void()> heard)
{
    const auto c = d->capture(handle);
    if (!c) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    c->listen(std::move(heard));
    return true;
}

bool PulseBackend::setCaptureBuffer(HRECORD handle, std::uint32_t ms, bool periods)
{
    const auto c = d->capture(handle);
    if (!c) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    LoopLock lock(d->loop.get());
    if (!c->stream)
        return false;
    c->setBuffer(std::clamp<std::uint32_t>(ms, 5, 2000), periods);
    c->wake();  // a shorter buffer may leave enough waiting already
    const pa_buffer_attr attr = captureAttributes(captureSpec(*c), c->bufferMs);
    dropOperation(pa_stream_set_buffer_attr(c->stream, &attr, nullptr, nullptr));
    return true;
}

} // namespace audio
