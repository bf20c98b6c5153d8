#include "platform/audio/PulseBackend.h"

#include "platform/audio/Analyzer.h"
#include "platform/audio/DeviceList.h"
#include "platform/audio/Log.h"
#include "platform/audio/SpscRing.h"
#include "platform/audio/WakeCount.h"

#include <pulse/pulseaudio.h>

#include <QByteArray>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace audio {

namespace {

// The recorder's capture format; the editor's captures take the document's.
constexpr DWORD kCaptureRate = 44100;
constexpr DWORD kCaptureChannels = 2;
constexpr int kMinimumLibraryMajor = 14;
constexpr std::size_t kCaptureRingSeconds = 4;
constexpr std::size_t kPeriodsPerSecond = 20;  // 50 ms per record-procedure call
// The capture thread (writer, encoder) is woken for at least this much audio, or half the
// capture buffer when that is longer: the display reads what the server hands over at once.
constexpr std::uint32_t kWriterWakeMs = 250;
// Longer buffers than this are fetched whole at a stop.
constexpr std::uint32_t kRecordBufferMs = 40;
// What the rest of a long buffer is fetched at when a capture stops.
constexpr std::uint32_t kFlushBufferMs = 10;
constexpr auto kFlushTimeout = std::chrono::milliseconds(500);
constexpr std::size_t kPlaybackRingFrames = 44100;             // decoded ahead, per stream
constexpr std::int64_t kDecodeChunkFrames = 4096;
constexpr std::uint32_t kPlaybackBufferMs = 150;  // what a playback asks the server to hold
constexpr auto kConnectTimeout = std::chrono::seconds(5);
constexpr auto kStreamTimeout = std::chrono::seconds(3);

InputType typeOfPort(const pa_source_port_info* port)
{
    switch (port->type) {
    case PA_DEVICE_PORT_TYPE_MIC:
    case PA_DEVICE_PORT_TYPE_HEADSET:
    case PA_DEVICE_PORT_TYPE_HANDSET:
    case PA_DEVICE_PORT_TYPE_HANDSFREE:
        return itMicrophone;
    case PA_DEVICE_PORT_TYPE_LINE:
        return itLine;
    case PA_DEVICE_PORT_TYPE_SPDIF:
    case PA_DEVICE_PORT_TYPE_HDMI:
        return itDigital;
    case PA_DEVICE_PORT_TYPE_AUX:
        return itAux;
    case PA_DEVICE_PORT_TYPE_PHONE:
        return itPhone;
    case PA_DEVICE_PORT_TYPE_ANALOG:
        return itAnalog;
    default:
        return itUndefined;
    }
}

DWORD percentOf(const pa_cvolume& v)
{
    if (v.channels == 0)
        return 100;
    return DWORD(std::lround(double(pa_cvolume_avg(&v)) * 100.0 / PA_VOLUME_NORM));
}

pa_cvolume volumeOf(DWORD percent, std::uint8_t channels)
{
    pa_cvolume v;
    pa_cvolume_set(&v, std::max<std::uint8_t>(channels, 1), pa_volume_t(std::llround(double(PA_VOLUME_NORM) * percent / 100.0)));
    return v;
}

ServerLevel levelOf(const pa_cvolume& v, const pa_channel_map& map, int muted)
{
    ServerLevel level;
    level.volume = v.channels == 0 ? 1.0 : double(pa_cvolume_max(&v)) / PA_VOLUME_NORM;
    level.balance = pa_cvolume_get_balance(&v, &map);
    level.muted = muted != 0;
    return level;
}

// The volume a setting asks for, from what the server holds now.
pa_cvolume applyLevel(pa_cvolume v, const pa_channel_map& map, const MixerSetting& setting)
{
    if (setting.volume) {
        const double balance = pa_cvolume_get_balance(&v, &map);
        pa_cvolume_set(&v, v.channels, pa_volume_t(std::llround(std::clamp(*setting.volume, 0.0, 10.0) * PA_VOLUME_NORM)));
        pa_cvolume_set_balance(&v, &map, balance);
    }
    if (setting.balance)
        pa_cvolume_set_balance(&v, &map, std::clamp(*setting.balance, -1.0, 1.0));
    return v;
}

void dropOperation(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

} // namespace

// ---------------------------------------------------------------------------------------
struct PulseCapture {
    PulseCapture(DWORD rate_, DWORD channels_)
        : rate(rate_), channels(channels_), periodFrames(std::max<std::size_t>(rate_ / kPeriodsPerSecond, 1)),
          ring(kCaptureRingSeconds * rate_ * channels_)
    {
    }
    const DWORD rate;
    const DWORD channels;
    const std::size_t periodFrames;
    HRECORD handle = 0;
    RECORDPROC proc;
    void* user = nullptr;
    SpscRing<std::int16_t> ring;
    Analyzer analyzer;                            // fed as the server hands the audio over
    std::atomic<DWORD> procLevel{0};              // of the buffer last handed to the procedure
    std::atomic<std::size_t> wakeFrames{0};       // what wakes the capture thread
    std::atomic<std::uint32_t> paceMs{0};         // the capture buffer, for the display's pace
    pa_stream* stream = nullptr;  // under the main loop's lock
    WakeCount seq;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> lost{false};
    std::atomic<bool> inputGone{false};  // lost because the input went away, not the server
    std::atomic<bool> ended{false};   // the procedure returned false
    std::atomic<bool> finished{false};
    std::atomic<std::int64_t> dropped{0};
    std::atomic<std::int64_t> frames{0};
    std::thread thread;
    // Under the main loop's lock.
    std::uint32_t bufferMs = 0;
    std::int64_t receivedBytes = 0;      // taken from the server, holes included
    pa_threaded_mainloop* flushLoop = nullptr;  // set while a stop waits for the rest
    // The source we record from. The server moves a stream whose source goes away to another
    // one: audio is then held back until the old source is known to be gone (the recording
    // ends) or still there (another program moved us; the recording follows).
    QByteArray device;
    pa_operation* moveCheck = nullptr;
    bool moveSourceSeen = false;
    bool holding = false;

    void wake() { seq.raise(); }
    void setBuffer(std::uint32_t ms)
    {
        bufferMs = ms;
        paceMs = ms;
        wakeFrames = std::size_t(std::max(kWriterWakeMs, ms / 2)) * rate / 1000;
    }
    // How far behind the newest frame the display reads: the audio arrives a buffer at a
    // time, the display follows it at its own pace, at most a buffer (and a little) late.
    std::size_t displayBehind();
    // The analyzer is fed only while a display reads it: a recording nobody watches skips
    // that work. A reader that comes back starts from fresh audio, never from stale.
    bool spectrumWanted() const
    {
        return nowMs() - FSpectrumReadAt.load(std::memory_order_relaxed) < kSpectrumIdleMs;
    }
    void spectrumSkipped() { FSpectrumStale.store(true, std::memory_order_relaxed); }
    void spectrumRead();
    void run();

private:
    static constexpr std::int64_t kSpectrumIdleMs = 1000;
    static std::int64_t nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    std::atomic<std::int64_t> FSpectrumReadAt{nowMs()};
    std::atomic<bool> FSpectrumStale{false};
    std::mutex FShownLock;
    double FShownFrame = -1;
    std::chrono::steady_clock::time_point FShownAt;
};

void PulseCapture::spectrumRead()
{
    FSpectrumReadAt.store(nowMs(), std::memory_order_relaxed);
    if (!FSpectrumStale.exchange(false, std::memory_order_relaxed))
        return;
    analyzer.reset();
    std::lock_guard guard(FShownLock);
    FShownFrame = -1;
}

std::size_t PulseCapture::displayBehind()
{
    const auto now = std::chrono::steady_clock::now();
    const double newest = double(analyzer.frames());
    const double lag = double(paceMs.load() + 20) * rate / 1000.0;
    std::lock_guard guard(FShownLock);
    if (FShownFrame < 0)
        FShownFrame = newest;
    else
        FShownFrame += std::chrono::duration<double>(now - FShownAt).count() * rate;
    FShownAt = now;
    FShownFrame = std::clamp(FShownFrame, newest - lag, newest);
    return std::size_t(newest - FShownFrame);
}

namespace {

QString lostText(const PulseCapture& c)
{
    return c.inputGone ? QStringLiteral("The input it recorded from went away.")
                       : QStringLiteral("The sound server stopped the recording.");
}

} // namespace

void PulseCapture::run()
{
    pthread_setname_np(pthread_self(), "mureld-capture");
    std::vector<std::int16_t> buffer(periodFrames * channels);
    bool overflowReported = false;
    for (;;) {
        const std::uint32_t seen = seq.value();
        const bool stopping = stopRequested || lost;
        const std::size_t available = ring.readable() / channels;
        if (available >= periodFrames || (stopping && available > 0)) {
            const std::size_t n = std::min(available, periodFrames);
            ring.read(buffer.data(), n * channels);
            procLevel.store(peakLevel(buffer.data(), n, int(channels)), std::memory_order_relaxed);
            frames += std::int64_t(n);
            if (!proc(handle, buffer.data(), DWORD(n * channels * sizeof(std::int16_t)), user)) {
                ended = true;
                break;
            }
            if (!overflowReported && dropped > 0) {
                overflowReported = true;
                postCaptureOverflow(handle, dropped);
            }
            continue;
        }
        if (stopping)
            break;
        seq.waitPast(seen);
    }
    finished = true;
    if (lost && !stopRequested && !ended)
        postCaptureLost(handle, lostText(*this));
}

// ---------------------------------------------------------------------------------------
struct PulseStream {
    explicit PulseStream(DWORD channels_) : channels(channels_), ring(kPlaybackRingFrames * channels_) {}
    HSTREAM handle = 0;
    std::unique_ptr<FrameSource> source;   // the decoder thread's while it runs
    StreamOptions options;
    std::optional<MixerSetting> level;       // set for this stream; else the output volume
    DWORD rate = 0;
    const DWORD channels;
    std::atomic<std::int64_t> lengthFrames{0};
    std::int64_t baseFrame = 0;              // where the current server stream starts
    SpscRing<std::int16_t> ring;
    Analyzer analyzer;
    pa_stream* stream = nullptr;             // under the main loop's lock
    std::atomic<std::int64_t> written{0};    // frames handed to the server since baseFrame
    WakeCount seq;
    std::atomic<bool> stopDecoder{false};
    std::atomic<bool> decodeEnded{false};
    std::atomic<bool> draining{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> needData{false};       // the server asked for more than was decoded
    bool paused = false;
    bool heldByOutput = false;               // corked by BASS_Stop, not by the user
    pa_operation* drainOp = nullptr;         // under the main loop's lock; cancelled before the stream goes
    pa_threaded_mainloop* loop = nullptr;
    std::thread thread;

    void wake() { seq.raise(); }
    void decode();
    void fill(pa_stream* ps, std::size_t bytes);
    void feedServer();
};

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
    pa_threaded_mainloop_lock(loop);
    if (stream && pa_stream_get_state(stream) == PA_STREAM_READY) {
        const std::size_t writable = pa_stream_writable_size(stream);
        if (writable != std::size_t(-1))
            fill(stream, writable);
    }
    pa_threaded_mainloop_unlock(loop);
}

// ---------------------------------------------------------------------------------------
struct PulseBackend::Private {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    std::atomic<bool> ready{false};
    std::atomic<std::uint64_t> failures{0};  // tries to connect that failed, and connections lost
    int reconnectDelayMs = 500;
    pa_time_event* reconnectTimer = nullptr;

    // ServerSnapshot of the server, replaced whole by the main loop thread.
    mutable std::mutex snapLock;
    ServerSnapshot snapshot;
    std::atomic<std::uint64_t> generation{0};
    std::atomic<std::uint64_t> readyAt{0};  // the generation when the context became ready
    ServerSnapshot pending;
    // Channel maps by kind and key, for balance; the main loop thread's.
    std::map<std::pair<MixerTarget, QByteArray>, std::pair<pa_cvolume, pa_channel_map>> volumes, pendingVolumes;
    int outstanding = 0;
    bool refreshAgain = false;

    // GUI-thread state.
    QByteArray recordDeviceKey;
    bool recordOpen = false;
    QByteArray targetSource;
    QByteArray targetPort;
    bool targetChosen = false;
    std::atomic<bool> outputOpen{false};
    // A corked playback stream on the default sink while the output is open, as the capture's
    // standby below: the sink keeps a short latency, so a playback is heard at once. An idle
    // sink renders far ahead (a null sink 2 s) and, asked for a shorter latency by a new
    // stream, can no longer take back what it rendered: the stream would be heard that late.
    // Under the main loop's lock.
    pa_stream* outputStandby = nullptr;
    void holdOutputLatency(bool on);
    DWORD outputVolume = 100;
    // A corked capture stream on the input while the device is open: a monitor's sink then
    // keeps a short latency, so a recording gets its first audio at once instead of after
    // the sink's whole buffer (up to 2 s) has played. Under the main loop's lock.
    pa_stream* standby = nullptr;
    QByteArray standbySource;

    std::mutex handlesLock;
    DWORD nextHandle = 1;
    std::map<DWORD, std::shared_ptr<PulseCapture>> captures;
    std::map<DWORD, std::shared_ptr<PulseStream>> streams;

    ~Private();
    bool ensureConnected();
    void connectContext();                   // loop thread or under lock
    void scheduleReconnect();
    void refresh();                           // loop thread
    void finishRefreshPart();
    void contextLost();
    ServerSnapshot currentServerSnapshot() const
    {
        std::lock_guard guard(snapLock);
        return snapshot;
    }
    const DeviceEntry* device(const std::vector<DeviceEntry>& devices) const;
    std::optional<InputEntry> input(int index, int* activeIndex = nullptr);
    void chooseTarget(const std::vector<DeviceEntry>& devices, const ServerSnapshot& snap);
    std::shared_ptr<PulseCapture> capture(DWORD handle);
    std::shared_ptr<PulseStream> stream(DWORD handle);
    std::vector<std::shared_ptr<PulseStream>> allStreams()
    {
        std::lock_guard guard(handlesLock);
        std::vector<std::shared_ptr<PulseStream>> all;
        for (const auto& [h, s] : streams)
            all.push_back(s);
        return all;
    }
    void endCapture(PulseCapture& c);
    bool startPlayback(PulseStream& s);
    HRECORD startCapture(const StreamOptions& options, DWORD rate, DWORD channels, RECORDPROC proc, void* user);
    void stopPlayback(PulseStream& s);
    void holdStream(PulseStream& s);  // corks a stream, whatever it was doing
    void standBy(const QByteArray& source);  // under the lock; an empty name drops it
    void restStandby();                       // under the lock: disconnects it, keeps its source
    void flushCapture(PulseCapture& c);       // under the lock
    int capturesRunning = 0;                  // under the lock

    static void contextState(pa_context* c, void* self) noexcept;
    static void subscribed(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* self) noexcept;
    static void serverInfo(pa_context*, const pa_server_info* info, void* self) noexcept;
    static void cardInfo(pa_context*, const pa_card_info* info, int eol, void* self) noexcept;
    static void sourceInfo(pa_context*, const pa_source_info* info, int eol, void* self) noexcept;
    static void sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) noexcept;
    static void sinkInputInfo(pa_context*, const pa_sink_input_info* info, int eol, void* self) noexcept;
    pa_cvolume streamVolume(PulseStream& s, std::uint8_t channels) const;
    static void reconnectDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) noexcept;
};

namespace {

struct LoopLock {
    explicit LoopLock(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop); }
    pa_threaded_mainloop* loop;
};

} // namespace

PulseBackend::Private::~Private()
{
    if (!loop)
        return;
    pa_threaded_mainloop_stop(loop);
    if (reconnectTimer) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        api->time_free(reconnectTimer);
    }
    standBy({});
    holdOutputLatency(false);
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_threaded_mainloop_free(loop);
}

void PulseBackend::Private::contextState(pa_context* c, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (c != d->context)
        return;
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        d->reconnectDelayMs = 500;
        d->readyAt = d->generation.load();
        pa_context_set_subscribe_callback(c, &Private::subscribed, d);
        dropOperation(pa_context_subscribe(
            c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_CARD | PA_SUBSCRIPTION_MASK_SERVER |
                                   PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT),
            nullptr, nullptr));
        d->ready = true;
        d->refresh();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        ++d->failures;
        d->contextLost();
        break;
    default:
        break;
    }
    pa_threaded_mainloop_signal(d->loop, 0);
}

void PulseBackend::Private::contextLost()
{
    const bool wasReady = ready.exchange(false);
    {
        std::lock_guard guard(handlesLock);
        for (auto& [h, c] : captures) {
            c->lost = true;
            c->wake();
        }
    }
    // Without a server there are no devices: nothing may offer what a restarted server lacks.
    {
        std::lock_guard guard(snapLock);
        snapshot = ServerSnapshot{};
    }
    volumes.clear();
    if (wasReady)
        postDevicesChanged();
    if (wasReady)
        qCInfo(lcAudio) << "lost the sound server:" << pa_strerror(pa_context_errno(context));
    scheduleReconnect();
}

void PulseBackend::Private::scheduleReconnect()
{
    if (reconnectTimer)
        return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    reconnectTimer = api->time_new(api, nullptr, &Private::reconnectDue, this);
    timeval tv;
    pa_gettimeofday(&tv);
    pa_timeval_add(&tv, pa_usec_t(reconnectDelayMs) * PA_USEC_PER_MSEC);
    api->time_restart(reconnectTimer, &tv);
    reconnectDelayMs = std::min(reconnectDelayMs * 2, 10000);
}

void PulseBackend::Private::reconnectDue(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    api->time_free(e);
    d->reconnectTimer = nullptr;
    d->connectContext();
}

void PulseBackend::Private::connectContext()
{
    standBy({});
    holdOutputLatency(false);
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    // The old context's queries are gone without an answer: a refresh they left open would
    // hold every later one back.
    outstanding = 0;
    refreshAgain = false;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "mureld");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "mureld");
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "mureld", props);
    pa_proplist_free(props);
    pa_context_set_state_callback(context, &Private::contextState, this);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        ++failures;
        scheduleReconnect();
    }
}

bool PulseBackend::Private::ensureConnected()
{
    // Ready, and the snapshot is of this connection, not of one lost before.
    const auto current = [this] { return ready && generation > readyAt; };
    if (current())
        return true;
    std::uint64_t failed = 0;
    if (!loop) {
        loop = pa_threaded_mainloop_new();
        pa_threaded_mainloop_set_name(loop, "mureld-pulse");
        {
            LoopLock lock(loop);
            connectContext();
        }
        if (pa_threaded_mainloop_start(loop) < 0) {
            setLastError(QStringLiteral("cannot start the sound server thread"));
            return false;
        }
    } else {
        // Lost earlier: an open tries again now rather than after the back-off, which may
        // have grown to seconds while the server restarted, and waits for that try.
        LoopLock lock(loop);
        failed = failures;
        if (!ready && reconnectTimer) {
            pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
            api->time_free(reconnectTimer);
            reconnectTimer = nullptr;
            connectContext();
        }
    }
    // Only an open while not connected waits; otherwise the snapshot is kept current.
    const auto until = std::chrono::steady_clock::now() + kConnectTimeout;
    while (!current()) {
        if (failures > failed && !ready) {
            setLastError(QStringLiteral("no sound server"));
            return false;
        }
        if (std::chrono::steady_clock::now() > until) {
            setLastError(QStringLiteral("the sound server does not answer"));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void PulseBackend::Private::subscribed(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* self) noexcept
{
    static_cast<Private*>(self)->refresh();
}

void PulseBackend::Private::refresh()
{
    if (outstanding > 0) {
        refreshAgain = true;
        return;
    }
    pending = ServerSnapshot{};
    pendingVolumes.clear();
    outstanding = 5;
    dropOperation(pa_context_get_server_info(context, &Private::serverInfo, this));
    dropOperation(pa_context_get_card_info_list(context, &Private::cardInfo, this));
    dropOperation(pa_context_get_source_info_list(context, &Private::sourceInfo, this));
    dropOperation(pa_context_get_sink_info_list(context, &Private::sinkInfo, this));
    dropOperation(pa_context_get_sink_input_info_list(context, &Private::sinkInputInfo, this));
}

void PulseBackend::Private::finishRefreshPart()
{
    if (--outstanding > 0)
        return;
    {
        std::lock_guard guard(snapLock);
        snapshot = std::move(pending);
    }
    volumes = std::move(pendingVolumes);
    ++generation;
    if (recordOpen && !targetSource.isEmpty())
        standBy(targetSource);  // again after the server came back
    if (outputOpen)
        holdOutputLatency(true);
    postDevicesChanged();
    pa_threaded_mainloop_signal(loop, 0);
    if (refreshAgain) {
        refreshAgain = false;
        refresh();
    }
}

void PulseBackend::Private::serverInfo(pa_context*, const pa_server_info* info, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (info) {
        d->pending.server = QString::fromUtf8(info->server_name) + QLatin1Char(' ') + QString::fromUtf8(info->server_version);
        d->pending.defaultSource = info->default_source_name;
        d->pending.defaultSink = info->default_sink_name;
    }
    d->finishRefreshPart();
}

void PulseBackend::Private::cardInfo(pa_context*, const pa_card_info* info, int eol, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (eol) {
        d->finishRefreshPart();
        return;
    }
    if (!info)
        return;
    const char* description = pa_proplist_gets(info->proplist, PA_PROP_DEVICE_DESCRIPTION);
    d->pending.cards.push_back({info->index, info->name, QString::fromUtf8(description ? description : info->name)});
}

void PulseBackend::Private::sourceInfo(pa_context*, const pa_source_info* info, int eol, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (eol) {
        d->finishRefreshPart();
        return;
    }
    if (!info)
        return;
    ServerSource s;
    s.index = info->index;
    s.name = info->name;
    s.description = QString::fromUtf8(info->description);
    s.card = info->card;
    s.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    for (std::uint32_t i = 0; i < info->n_ports; ++i)
        s.ports.push_back({info->ports[i]->name, QString::fromUtf8(info->ports[i]->description),
                           typeOfPort(info->ports[i])});
    if (info->active_port)
        s.activePort = info->active_port->name;
    s.volume = percentOf(info->volume);
    s.channels = info->sample_spec.channels;
    s.latencyMs = DWORD((info->configured_latency ? info->configured_latency : info->latency) / PA_USEC_PER_MSEC);
    s.level = levelOf(info->volume, info->channel_map, info->mute);
    d->pendingVolumes[{MixerTarget::Source, s.name}] = {info->volume, info->channel_map};
    s.driver = QString::fromUtf8(info->driver ? info->driver : "");
    s.sampleFormat = QStringLiteral("%1 %2 Hz").arg(QString::fromUtf8(pa_sample_format_to_string(info->sample_spec.format)))
                         .arg(info->sample_spec.rate);
    d->pending.sources.push_back(std::move(s));
}

void PulseBackend::Private::sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (eol) {
        d->finishRefreshPart();
        return;
    }
    if (!info)
        return;
    ServerSink s;
    s.index = info->index;
    s.name = info->name;
    s.description = QString::fromUtf8(info->description);
    s.card = info->card;
    for (std::uint32_t i = 0; i < info->n_ports; ++i)
        s.ports.push_back({info->ports[i]->name, QString::fromUtf8(info->ports[i]->description), itSpeaker});
    if (info->active_port)
        s.activePort = info->active_port->name;
    if (info->monitor_source_name)
        s.monitorSource = info->monitor_source_name;
    s.channels = info->sample_spec.channels;
    s.level = levelOf(info->volume, info->channel_map, info->mute);
    d->pendingVolumes[{MixerTarget::Sink, s.name}] = {info->volume, info->channel_map};
    d->pending.sinks.push_back(std::move(s));
}

void PulseBackend::Private::sinkInputInfo(pa_context* c, const pa_sink_input_info* info, int eol, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (eol) {
        d->finishRefreshPart();
        return;
    }
    if (!info)
        return;
    ServerSinkInput in;
    in.index = info->index;
    const char* program = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME);
    in.name = QString::fromUtf8(program ? program : "");
    if (info->name && *info->name)
        in.name = in.name.isEmpty() ? QString::fromUtf8(info->name) : in.name + QStringLiteral(": ") + QString::fromUtf8(info->name);
    in.sink = info->sink;
    in.level = levelOf(info->volume, info->channel_map, info->mute);
    if (info->client == pa_context_get_index(c)) {
        std::lock_guard guard(d->handlesLock);
        for (const auto& [h, s] : d->streams)
            if (s->stream && pa_stream_get_state(s->stream) == PA_STREAM_READY && pa_stream_get_index(s->stream) == info->index)
                in.ownStream = h;
    }
    d->pendingVolumes[{MixerTarget::SinkInput, QByteArray::number(info->index)}] = {info->volume, info->channel_map};
    d->pending.sinkInputs.push_back(std::move(in));
}

const DeviceEntry* PulseBackend::Private::device(const std::vector<DeviceEntry>& devices) const
{
    if (!recordOpen)
        return nullptr;
    for (const DeviceEntry& d : devices)
        if (d.key == recordDeviceKey)
            return &d;
    return nullptr;
}

void PulseBackend::Private::chooseTarget(const std::vector<DeviceEntry>& devices, const ServerSnapshot& snap)
{
    const DeviceEntry* d = device(devices);
    if (!d || d->inputs.empty())
        return;
    for (const InputEntry& in : d->inputs)
        if (in.source == targetSource && in.port == targetPort && targetChosen)
            return;
    // The default source with its active port, else the device's first input.
    auto activePortOf = [&](const QByteArray& source) {
        for (const ServerSource& s : snap.sources)
            if (s.name == source)
                return s.activePort;
        return QByteArray();
    };
    const InputEntry* pick = &d->inputs.front();
    for (const InputEntry& in : d->inputs)
        if (in.source == snap.defaultSource && (in.port.isEmpty() || in.port == activePortOf(in.source))) {
            pick = &in;
            break;
        }
    targetSource = pick->source;
    targetPort = pick->port;
    targetChosen = true;
}

std::optional<InputEntry> PulseBackend::Private::input(int index, int* activeIndex)
{
    // After a loss this reconnects at once, so the inputs are those of the server as it is now.
    ensureConnected();
    const ServerSnapshot snap = currentServerSnapshot();
    const auto devices = devicesOf(snap);
    chooseTarget(devices, snap);
    const DeviceEntry* d = device(devices);
    if (!d)
        return std::nullopt;
    int active = -1;
    for (std::size_t i = 0; i < d->inputs.size(); ++i)
        if (d->inputs[i].source == targetSource && d->inputs[i].port == targetPort)
            active = int(i);
    if (activeIndex)
        *activeIndex = active;
    if (index == kMasterInput)
        index = active;
    if (index < 0 || index >= int(d->inputs.size()))
        return std::nullopt;
    return d->inputs[std::size_t(index)];
}

std::shared_ptr<PulseCapture> PulseBackend::Private::capture(DWORD handle)
{
    std::lock_guard guard(handlesLock);
    const auto it = captures.find(handle);
    return it == captures.end() ? nullptr : it->second;
}

std::shared_ptr<PulseStream> PulseBackend::Private::stream(DWORD handle)
{
    std::lock_guard guard(handlesLock);
    const auto it = streams.find(handle);
    return it == streams.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------------------
PulseBackend::PulseBackend() : d(std::make_unique<Private>()) {}

PulseBackend::~PulseBackend()
{
    std::vector<DWORD> handles;
    {
        std::lock_guard guard(d->handlesLock);
        for (const auto& [h, c] : d->captures)
            handles.push_back(h);
        for (const auto& [h, s] : d->streams)
            handles.push_back(h);
    }
    for (DWORD h : handles) {
        stop(h);
        streamFree(h);
    }
}

DWORD PulseBackend::version()
{
    const QByteArray v(pa_get_library_version());
    return v.split('.').value(0).toInt() >= kMinimumLibraryMajor ? kBassVersion : 0;
}

bool PulseBackend::outputInit(int device)
{
    if (device < 0 || !d->ensureConnected())
        return false;
    d->outputOpen = true;
    LoopLock lock(d->loop);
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
    LoopLock lock(d->loop);
    d->holdOutputLatency(false);
    return true;
}

bool PulseBackend::info(BassInfo& info)
{
    const ServerSnapshot snap = d->currentServerSnapshot();
    const auto devices = devicesOf(snap);
    const DeviceEntry* dev = d->device(devices);
    if (!dev) {
        setLastError(QStringLiteral("no recording device open"));
        return false;
    }
    info = BassInfo{};
    info.flags = kInfoContinuousRate;
    info.minrate = 1;
    info.maxrate = PA_RATE_MAX;
    info.speakers = 2;
    info.server = snap.server;
    for (const ServerSource& s : snap.sources)
        if (s.name == dev->inputs.front().source) {
            info.minbuf = s.latencyMs;
            info.speakers = s.channels;
            info.driver = s.driver;
            info.sampleFormat = s.sampleFormat;
        }
    return true;
}

DWORD PulseBackend::outputVolume()
{
    return d->outputVolume;
}

bool PulseBackend::setOutputVolume(DWORD volume)
{
    d->outputVolume = std::min<DWORD>(volume, 100);
    if (!d->loop)
        return true;
    LoopLock lock(d->loop);
    std::lock_guard guard(d->handlesLock);
    for (const auto& [h, s] : d->streams)
        if (s->stream && pa_stream_get_state(s->stream) == PA_STREAM_READY) {
            const pa_cvolume v = d->streamVolume(*s, std::uint8_t(s->channels));
            dropOperation(pa_context_set_sink_input_volume(d->context, pa_stream_get_index(s->stream), &v, nullptr,
                                                           nullptr));
        }
    return true;
}

bool PulseBackend::recordInit(int device)
{
    if (device < 0 || !d->ensureConnected())
        return false;
    const auto devices = devicesOf(d->currentServerSnapshot());
    if (device >= int(devices.size())) {
        setLastError(QStringLiteral("no such recording device"));
        return false;
    }
    const bool sameDevice = d->recordDeviceKey == devices[std::size_t(device)].key;
    d->recordDeviceKey = devices[std::size_t(device)].key;
    d->recordOpen = true;
    if (!sameDevice)
        d->targetChosen = false;
    d->input(kMasterInput);  // settles the target
    LoopLock lock(d->loop);
    d->standBy(d->targetSource);
    return true;
}

bool PulseBackend::recordFree()
{
    if (!d->recordOpen)
        return false;
    d->recordOpen = false;
    LoopLock lock(d->loop);
    d->standBy({});
    return true;
}

std::optional<QString> PulseBackend::deviceDescription(int device)
{
    if (!d->ensureConnected())
        return std::nullopt;
    const auto devices = devicesOf(d->currentServerSnapshot());
    if (device < 0 || device >= int(devices.size()))
        return std::nullopt;
    return devices[std::size_t(device)].description;
}

std::optional<QString> PulseBackend::inputName(int input)
{
    if (input < 0)
        return std::nullopt;
    const auto in = d->input(input);
    if (!in)
        return std::nullopt;
    return in->name;
}

DWORD PulseBackend::getInput(int input)
{
    int active = -1;
    const auto in = d->input(input, &active);
    if (!in)
        return kError;
    DWORD volume = 100;
    for (const ServerSource& s : d->currentServerSnapshot().sources)
        if (s.name == in->source)
            volume = s.volume;
    const bool on = in->source == d->targetSource && in->port == d->targetPort;
    return std::min<DWORD>(volume, kInputVolumeMask) | (DWORD(in->type) << kInputTypeShift) | (on ? 0 : kInputOff);
}

bool PulseBackend::setInput(int input, DWORD setting)
{
    const auto in = d->input(input);
    if (!in || !d->ready)
        return false;
    LoopLock lock(d->loop);
    std::lock_guard guard(d->snapLock);
    ServerSource* source = nullptr;
    for (ServerSource& s : d->snapshot.sources)
        if (s.name == in->source)
            source = &s;
    if (setting & kInputOn) {
        d->targetSource = in->source;
        d->targetPort = in->port;
        d->targetChosen = true;
        d->standBy(in->source);
        if (!in->port.isEmpty() && source && source->activePort != in->port) {
            dropOperation(pa_context_set_source_port_by_name(d->context, in->source.constData(), in->port.constData(),
                                                             nullptr, nullptr));
            source->activePort = in->port;
        }
        // A running recording follows the input that is switched on, as a mixer input would.
        std::lock_guard handles(d->handlesLock);
        for (const auto& [h, c] : d->captures) {
            if (c->stream && !c->finished && pa_stream_get_state(c->stream) == PA_STREAM_READY) {
                c->device = in->source;  // a move we asked for
                dropOperation(pa_context_move_source_output_by_name(d->context, pa_stream_get_index(c->stream),
                                                                    in->source.constData(), nullptr, nullptr));
            }
        }
    }
    if (setting & kInputVolume) {
        const DWORD percent = std::min<DWORD>(setting & kInputVolumeMask, 100);
        const pa_cvolume v = volumeOf(percent, source ? source->channels : 2);
        dropOperation(pa_context_set_source_volume_by_name(d->context, in->source.constData(), &v, nullptr, nullptr));
        // What the server will report once it has applied it.
        if (source)
            source->volume = percent;
    }
    return true;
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
    if (c->ring.readable() / c->channels >= c->wakeFrames.load(std::memory_order_relaxed))
        c->wake();
    if (c->flushLoop)
        pa_threaded_mainloop_signal(c->flushLoop, 0);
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

void signalLoop(pa_stream*, void* loop) noexcept
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

void signalDone(pa_stream*, int, void* loop) noexcept
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

struct Alarm {
    pa_threaded_mainloop* loop;
    bool rang = false;
};

void ring(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) noexcept
{
    auto* alarm = static_cast<Alarm*>(self);
    alarm->rang = true;
    pa_threaded_mainloop_signal(alarm->loop, 0);
}

// Waits, with the main loop locked, until done() holds or the time is up (then false).
template <typename Done>
bool waitLocked(pa_threaded_mainloop* loop, pa_context* context, std::chrono::milliseconds limit, Done done)
{
    Alarm alarm{loop};
    pa_time_event* e = pa_context_rttime_new(context, pa_rtclock_now() + pa_usec_t(limit.count()) * PA_USEC_PER_MSEC, ring, &alarm);
    while (!done() && !alarm.rang && e)
        pa_threaded_mainloop_wait(loop);
    if (e)
        pa_threaded_mainloop_get_api(loop)->time_free(e);
    return done();
}

bool waitOperation(pa_threaded_mainloop* loop, pa_context* context, pa_operation* op, std::chrono::milliseconds limit)
{
    if (!op)
        return false;
    const bool done = waitLocked(loop, context, limit, [op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
    pa_operation_unref(op);
    return done;
}

// Waits, with the main loop locked, until the stream is ready or has failed.
bool waitReady(pa_threaded_mainloop* loop, pa_stream* s)
{
    const auto until = std::chrono::steady_clock::now() + kStreamTimeout;
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state) || std::chrono::steady_clock::now() > until)
            return false;
        pa_threaded_mainloop_wait(loop);
    }
}

} // namespace

namespace {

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

// Channels in the order of WAV files and FFmpeg (mono, front left and right, centre, LFE,
// ...); beyond the named ones, auxiliary channels.
pa_channel_map channelMapFor(std::uint8_t channels)
{
    pa_channel_map map;
    pa_channel_map_init_extend(&map, channels, PA_CHANNEL_MAP_WAVEEX);
    return map;
}

} // namespace

void PulseBackend::Private::holdOutputLatency(bool on)
{
    if (outputStandby && (!on || !PA_STREAM_IS_GOOD(pa_stream_get_state(outputStandby)))) {
        pa_stream_disconnect(outputStandby);
        pa_stream_unref(outputStandby);
        outputStandby = nullptr;
    }
    if (!on || outputStandby || !context || pa_context_get_state(context) != PA_CONTEXT_READY)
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
        LoopLock lock(d->loop);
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
    {
        std::lock_guard guard(d->handlesLock);
        c->handle = d->nextHandle++;
    }
    {
        LoopLock lock(d->loop);
        const pa_sample_spec spec = captureSpec(*c);
        const pa_channel_map map = channelMapFor(spec.channels);
        c->stream = pa_stream_new(d->context, "mureld recording", &spec, &map);
        if (!c->stream) {
            setLastError(QString::fromUtf8(pa_strerror(pa_context_errno(d->context))));
            return 0;
        }
        pa_stream_set_read_callback(c->stream, captureRead, c.get());
        pa_stream_set_state_callback(c->stream, signalLoop, d->loop);
        const std::uint32_t fragmentMs = options.bufferMs ? std::clamp<std::uint32_t>(options.bufferMs, 5, 500) : 20;
        c->setBuffer(fragmentMs);
        const pa_buffer_attr attr = captureAttributes(spec, fragmentMs);
        const int rc = pa_stream_connect_record(c->stream, options.device.isEmpty() ? nullptr : options.device.constData(), &attr,
                                                pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY));
        if (rc < 0 || !waitReady(d->loop, c->stream)) {
            setLastError(QString::fromUtf8(pa_strerror(pa_context_errno(d->context))));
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
    }
    {
        std::lock_guard guard(d->handlesLock);
        d->captures[c->handle] = c;
    }
    c->thread = std::thread([c] { c->run(); });
    return c->handle;
}

void PulseBackend::Private::flushCapture(PulseCapture& c)
{
    if (c.bufferMs <= kRecordBufferMs || pa_stream_get_state(c.stream) != PA_STREAM_READY)
        return;
    // What the source still holds of a long buffer comes over at a short one; then everything
    // the server has queued for us by now is awaited.
    const pa_buffer_attr attr = captureAttributes(captureSpec(c), kFlushBufferMs);
    if (!waitOperation(loop, context, pa_stream_set_buffer_attr(c.stream, &attr, signalDone, loop), kFlushTimeout))
        return;
    // The source reads its device at the new pace from its next wake-up on.
    waitLocked(loop, context, std::chrono::milliseconds(4 * kFlushBufferMs), [] { return false; });
    if (!waitOperation(loop, context, pa_stream_update_timing_info(c.stream, signalDone, loop), kFlushTimeout))
        return;
    const pa_timing_info* timing = pa_stream_get_timing_info(c.stream);
    if (!timing || timing->write_index_corrupt)
        return;
    const std::int64_t queued = timing->write_index;
    c.flushLoop = loop;
    waitLocked(loop, context, kFlushTimeout, [&] { return c.receivedBytes >= queued || !PA_STREAM_IS_GOOD(pa_stream_get_state(c.stream)); });
    c.flushLoop = nullptr;
}

void PulseBackend::Private::endCapture(PulseCapture& c)
{
    {
        LoopLock lock(loop);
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
        }
    }
    c.stopRequested = true;
    c.wake();
    if (c.thread.joinable())
        c.thread.join();
}

bool PulseBackend::setCaptureBuffer(HRECORD handle, std::uint32_t ms)
{
    const auto c = d->capture(handle);
    if (!c) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    LoopLock lock(d->loop);
    if (!c->stream)
        return false;
    c->setBuffer(std::clamp<std::uint32_t>(ms, 5, 2000));
    c->wake();  // a shorter buffer may leave enough waiting already
    const pa_buffer_attr attr = captureAttributes(captureSpec(*c), c->bufferMs);
    dropOperation(pa_stream_set_buffer_attr(c->stream, &attr, nullptr, nullptr));
    return true;
}

DWORD PulseBackend::level(DWORD handle)
{
    if (const auto c = d->capture(handle))
        return c->procLevel.load(std::memory_order_relaxed);
    if (const auto s = d->stream(handle))
        return s->analyzer.level();
    setLastError(QStringLiteral("unknown channel"));
    return kError;
}

int PulseBackend::spectraAhead(DWORD handle, std::uint32_t stepMs, float (*out)[kFftBins], int most)
{
    const auto c = d->capture(handle);
    if (!c)
        return Backend::spectraAhead(handle, stepMs, out, most);
    if (c->finished)
        return 0;
    c->spectrumRead();
    // The display follows the audio a buffer late: what it reads next has mostly come already.
    const std::size_t behind = c->displayBehind();
    const std::size_t step = std::size_t(stepMs) * c->rate / 1000;
    int n = 0;
    while (n < most && (n == 0 || step * std::size_t(n) <= behind) && c->analyzer.fft(out[n], behind - step * std::size_t(n)))
        ++n;
    return n;
}

bool PulseBackend::fft(DWORD handle, float* magnitudes)
{
    if (const auto c = d->capture(handle)) {
        if (c->finished)
            return false;
        c->spectrumRead();
        return c->analyzer.fft(magnitudes, c->displayBehind());
    }
    if (const auto s = d->stream(handle))
        return !s->ended && s->analyzer.fft(magnitudes);
    setLastError(QStringLiteral("unknown channel"));
    return false;
}

// --- playback ------------------------------------------------------------------------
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
    LoopLock lock(loop);
    const pa_sample_spec spec{PA_SAMPLE_S16LE, s.rate, std::uint8_t(s.channels)};
    const pa_channel_map map = channelMapFor(spec.channels);
    s.stream = pa_stream_new(context, "mureld playback", &spec, &map);
    if (!s.stream) {
        setLastError(QString::fromUtf8(pa_strerror(pa_context_errno(context))));
        return false;
    }
    pa_stream_set_state_callback(s.stream, signalLoop, loop);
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
    s.loop = loop;
    s.thread = std::thread([&s] { s.decode(); });
    const int rc = pa_stream_connect_playback(s.stream, s.options.device.isEmpty() ? nullptr : s.options.device.constData(),
                                              &attr, flags, &volume, nullptr);
    if (rc < 0 || !waitReady(loop, s.stream)) {
        setLastError(QString::fromUtf8(pa_strerror(pa_context_errno(context))));
        pa_stream_set_write_callback(s.stream, nullptr, nullptr);
        pa_stream_set_state_callback(s.stream, nullptr, nullptr);
        pa_stream_disconnect(s.stream);
        pa_stream_unref(s.stream);
        s.stream = nullptr;
        s.stopDecoder = true;
        s.wake();
        pa_threaded_mainloop_unlock(loop);
        s.thread.join();
        pa_threaded_mainloop_lock(loop);
        return false;
    }
    pa_stream_set_state_callback(s.stream, nullptr, nullptr);
    if (s.level && s.level->muted)
        dropOperation(pa_context_set_sink_input_mute(context, pa_stream_get_index(s.stream), *s.level->muted, nullptr, nullptr));
    return true;
}

pa_cvolume PulseBackend::Private::streamVolume(PulseStream& s, std::uint8_t channels) const
{
    pa_cvolume v = volumeOf(outputVolume, channels);
    if (!s.level)
        return v;
    pa_channel_map map;
    pa_channel_map_init_auto(&map, channels, PA_CHANNEL_MAP_DEFAULT);
    return applyLevel(v, map, *s.level);
}

void PulseBackend::Private::stopPlayback(PulseStream& s)
{
    s.stopDecoder = true;
    s.wake();
    if (s.thread.joinable())
        s.thread.join();
    if (!loop)
        return;
    LoopLock lock(loop);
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

namespace {

std::int64_t playedFrames(PulseStream& s)
{
    if (s.ended)
        return s.lengthFrames - s.baseFrame;
    if (!s.stream)
        return 0;
    pa_usec_t usec = 0;
    if (pa_stream_get_time(s.stream, &usec) < 0)
        return 0;
    const auto frames = std::int64_t(__int128(usec) * s.rate / PA_USEC_PER_SEC);
    return std::clamp<std::int64_t>(frames, 0, s.written);
}

} // namespace

bool PulseBackend::play(DWORD handle, bool restart)
{
    if (const auto c = d->capture(handle)) {
        LoopLock lock(d->loop);
        if (!c->stream || c->finished)
            return false;
        dropOperation(pa_stream_cork(c->stream, 0, nullptr, nullptr));
        return true;
    }
    const auto s = d->stream(handle);
    if (!s) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    if (restart || s->ended) {
        if (!setPosition(handle, 0))
            return false;
    }
    s->paused = false;
    if (!s->stream)
        return d->startPlayback(*s);
    LoopLock lock(d->loop);
    dropOperation(pa_stream_cork(s->stream, 0, nullptr, nullptr));
    return true;
}

bool PulseBackend::pause(DWORD handle)
{
    if (const auto c = d->capture(handle)) {
        LoopLock lock(d->loop);
        if (!c->stream || c->finished)
            return false;
        dropOperation(pa_stream_cork(c->stream, 1, nullptr, nullptr));
        c->wake();  // what came before the pause reaches the file now
        return true;
    }
    const auto s = d->stream(handle);
    if (!s) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    // Only a playing stream can be paused: callers tell "pause" from "resume" by this answer.
    if (s->paused || !s->stream) {
        setLastError(QStringLiteral("not playing"));
        return false;
    }
    d->holdStream(*s);
    return true;
}

void PulseBackend::Private::holdStream(PulseStream& s)
{
    s.paused = true;
    s.heldByOutput = false;
    if (s.stream) {
        LoopLock lock(loop);
        dropOperation(pa_stream_cork(s.stream, 1, nullptr, nullptr));
    }
}

bool PulseBackend::stop(DWORD handle)
{
    if (const auto c = d->capture(handle)) {
        if (c->thread.get_id() == std::this_thread::get_id()) {
            qCWarning(lcAudio) << "a capture cannot be stopped from its own record procedure";
            return false;
        }
        d->endCapture(*c);
        std::lock_guard guard(d->handlesLock);
        d->captures.erase(handle);
        return true;
    }
    if (const auto s = d->stream(handle)) {
        d->holdStream(*s);
        return true;
    }
    setLastError(QStringLiteral("unknown channel"));
    return false;
}

QWORD PulseBackend::length(DWORD handle)
{
    if (const auto s = d->stream(handle))
        return s->lengthFrames * s->channels * 2;
    if (const auto c = d->capture(handle))
        return c->frames * QWORD(c->channels * 2);
    setLastError(QStringLiteral("unknown channel"));
    return -1;
}

QWORD PulseBackend::position(DWORD handle)
{
    if (const auto s = d->stream(handle)) {
        std::int64_t frame;
        if (d->loop) {
            LoopLock lock(d->loop);
            frame = s->baseFrame + playedFrames(*s);
        } else {
            frame = s->baseFrame;
        }
        return std::min<std::int64_t>(frame, s->lengthFrames) * s->channels * 2;
    }
    if (const auto c = d->capture(handle))
        return c->frames * QWORD(c->channels * 2);
    setLastError(QStringLiteral("unknown channel"));
    return -1;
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

bool PulseBackend::channelFormat(DWORD handle, DWORD& rate, DWORD& channels)
{
    if (const auto s = d->stream(handle)) {
        rate = s->rate;
        channels = s->channels;
        return true;
    }
    if (const auto c = d->capture(handle)) {
        rate = c->rate;
        channels = c->channels;
        return true;
    }
    return false;
}

HSTREAM PulseBackend::streamCreateFile(const QString& file)
{
    QString error;
    auto source = openFileSource(file, &error);
    if (!source) {
        setLastError(error);
        return 0;
    }
    return streamCreate(std::move(source), {});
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

namespace audio {

bool PulseBackend::setStreamLevel(HSTREAM handle, const MixerSetting& setting)
{
    const auto s = d->stream(handle);
    if (!s) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    MixerSetting kept = s->level.value_or(MixerSetting{});
    if (setting.volume)
        kept.volume = setting.volume;
    if (setting.balance)
        kept.balance = setting.balance;
    if (setting.muted)
        kept.muted = setting.muted;
    s->level = kept;
    if (!d->loop)
        return true;
    LoopLock lock(d->loop);
    if (s->stream && pa_stream_get_state(s->stream) == PA_STREAM_READY) {
        const std::uint32_t index = pa_stream_get_index(s->stream);
        const pa_cvolume v = d->streamVolume(*s, std::uint8_t(s->channels));
        dropOperation(pa_context_set_sink_input_volume(d->context, index, &v, nullptr, nullptr));
        if (kept.muted)
            dropOperation(pa_context_set_sink_input_mute(d->context, index, *kept.muted, nullptr, nullptr));
    }
    return true;
}

std::optional<ServerSnapshot> PulseBackend::serverSnapshot()
{
    if (!d->ensureConnected())
        return std::nullopt;
    return d->currentServerSnapshot();
}

bool PulseBackend::setMixer(MixerTarget target, const QByteArray& key, const MixerSetting& setting)
{
    if (!d->ensureConnected() || !d->ready)
        return false;
    LoopLock lock(d->loop);
    const auto known = d->volumes.find({target, key});
    if (known == d->volumes.end()) {
        setLastError(QStringLiteral("no such device or stream on the server"));
        return false;
    }
    pa_cvolume v = applyLevel(known->second.first, known->second.second, setting);
    known->second.first = v;
    const ServerLevel level = levelOf(v, known->second.second, 0);
    const QByteArray name = key;
    bool ok = false;
    const std::uint32_t index = key.toUInt(&ok);
    std::lock_guard guard(d->snapLock);
    auto update = [&](ServerLevel& l) {
        l.volume = level.volume;
        l.balance = level.balance;
        if (setting.muted)
            l.muted = *setting.muted;
    };
    switch (target) {
    case MixerTarget::Sink:
        if (setting.volume || setting.balance)
            dropOperation(pa_context_set_sink_volume_by_name(d->context, name.constData(), &v, nullptr, nullptr));
        if (setting.muted)
            dropOperation(pa_context_set_sink_mute_by_name(d->context, name.constData(), *setting.muted, nullptr, nullptr));
        if (!setting.port.isEmpty())
            dropOperation(pa_context_set_sink_port_by_name(d->context, name.constData(), setting.port.constData(), nullptr, nullptr));
        for (ServerSink& s : d->snapshot.sinks)
            if (s.name == key) {
                update(s.level);
                if (!setting.port.isEmpty())
                    s.activePort = setting.port;
            }
        break;
    case MixerTarget::Source:
        if (setting.volume || setting.balance)
            dropOperation(pa_context_set_source_volume_by_name(d->context, name.constData(), &v, nullptr, nullptr));
        if (setting.muted)
            dropOperation(pa_context_set_source_mute_by_name(d->context, name.constData(), *setting.muted, nullptr, nullptr));
        if (!setting.port.isEmpty())
            dropOperation(pa_context_set_source_port_by_name(d->context, name.constData(), setting.port.constData(), nullptr, nullptr));
        for (ServerSource& s : d->snapshot.sources)
            if (s.name == key) {
                update(s.level);
                s.volume = percentOf(v);
                if (!setting.port.isEmpty())
                    s.activePort = setting.port;
            }
        break;
    case MixerTarget::SinkInput:
        if (!ok)
            return false;
        if (setting.volume || setting.balance)
            dropOperation(pa_context_set_sink_input_volume(d->context, index, &v, nullptr, nullptr));
        if (setting.muted)
            dropOperation(pa_context_set_sink_input_mute(d->context, index, *setting.muted, nullptr, nullptr));
        for (ServerSinkInput& s : d->snapshot.sinkInputs)
            if (s.index == index)
                update(s.level);
        break;
    }
    return true;
}

} // namespace audio
