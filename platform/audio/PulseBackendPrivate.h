#pragma once
// What the parts of the PulseAudio backend share: the state of a capture, of a playback
// stream and of the connection, and the main loop's small helpers.
#include "platform/audio/Analyzer.h"
#include "platform/audio/DisplayFollower.h"
#include "platform/audio/PulseBackend.h"
#include "platform/audio/PulseLoop.h"
#include "platform/audio/SpscRing.h"
#include "platform/audio/WakeCount.h"

#include <pulse/pulseaudio.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace audio {

namespace pulse {

constexpr std::size_t kCaptureRingSeconds = kLongestRecordPieceMs / 1000;
constexpr std::size_t kPeriodsPerSecond = 20;  // 50 ms per record-procedure call
// The record procedure (writer, encoder) is called for at least this much audio, or half the
// capture buffer when that is longer: the display reads what the server hands over at once.
constexpr std::uint32_t kWriterWakeMs = 250;
// The same when no gate judges the periods and only the file waits for the audio: a shown
// recording's procedure is called every second hand-over, not every one.
constexpr std::uint32_t kFileWakeMs = 500;
constexpr std::size_t kPlaybackRingFrames = 44100;             // decoded ahead, per stream

inline void dropOperation(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

// Channels in the order of WAV files and FFmpeg (mono, front left and right, centre, LFE,
// ...); beyond the named ones, auxiliary channels.
inline pa_channel_map channelMapFor(std::uint8_t channels)
{
    pa_channel_map map;
    pa_channel_map_init_extend(&map, channels, PA_CHANNEL_MAP_WAVEEX);
    return map;
}

// A stream's state callback that wakes whoever waits on the main loop.
void signalLoop(pa_stream*, void* loop) noexcept;
// Waits, with the main loop locked, until the stream is ready or has failed.
bool waitReady(Loop* loop, pa_stream* s);

DWORD percentOf(const pa_cvolume& v);
pa_cvolume volumeOf(DWORD percent, std::uint8_t channels);
ServerLevel levelOf(const pa_cvolume& v, const pa_channel_map& map, int muted);

} // namespace pulse

struct PulseCapture {
    PulseCapture(DWORD rate_, DWORD channels_)
        : rate(rate_), channels(channels_), periodFrames(std::max<std::size_t>(rate_ / pulse::kPeriodsPerSecond, 1)),
          ring(pulse::kCaptureRingSeconds * rate_ * channels_), FBuffer(ring.capacity())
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
    std::atomic<std::size_t> wakeFrames{0};       // what calls the procedure
    std::atomic<bool> inPeriods{true};            // the procedure gets a period a call (a gate)
    std::atomic<std::uint32_t> paceMs{0};         // the capture buffer, for the display's pace
    pa_stream* stream = nullptr;  // under the main loop's lock
    pulse::Loop* loop = nullptr;
    bool closed = false;          // under the main loop's lock: no more drains are queued
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> lost{false};
    std::atomic<bool> inputGone{false};  // lost because the input went away, not the server
    std::atomic<bool> ended{false};   // the procedure returned false
    std::atomic<bool> finished{false};
    std::atomic<std::int64_t> dropped{0};
    std::atomic<std::int64_t> frames{0};
    // Under the main loop's lock.
    std::uint32_t bufferMs = 0;
    std::int64_t receivedBytes = 0;      // taken from the server, holes included
    bool flushing = false;               // a stop waits for the rest
    // The source we record from. The server moves a stream whose source goes away to another
    // one: audio is then held back until the old source is known to be gone (the recording
    // ends) or still there (another program moved us; the recording follows).
    QByteArray device;
    pa_operation* moveCheck = nullptr;
    bool moveSourceSeen = false;
    bool holding = false;

    // Under the main loop's lock: the procedure gets what waits, on the loop's thread once its
    // events are done (or, at a stop, on the stopping thread).
    void wake()
    {
        if (!closed)
            loop->runUnlocked(&PulseCapture::drainQueued, this);
    }
    // Hands what waits to the procedure: whole pieces, and at a stop or a loss the rest. True
    // when audio went to the procedure and the capture goes on.
    bool drain();
    // The audio waiting that calls the procedure: a period until its first write, so a
    // recorder killed in its first seconds still leaves what it had.
    std::size_t wakeAt() const { return frames == 0 ? periodFrames : wakeFrames.load(std::memory_order_relaxed); }
    void setBuffer(std::uint32_t ms, bool periods)
    {
        bufferMs = ms;
        paceMs = ms;
        wakeFrames = std::size_t(std::max(periods ? pulse::kWriterWakeMs : pulse::kFileWakeMs, ms / 2)) * rate / 1000;
        inPeriods = periods;
    }
    // How far behind the newest frame the display reads (DisplayFollower).
    std::size_t displayBehind();
    // The analyzer is fed only while a display reads it: a recording nobody watches skips
    // that work. A reader that comes back starts from fresh audio, never from stale.
    bool spectrumWanted() const
    {
        return nowMs() - FSpectrumReadAt.load(std::memory_order_relaxed) < kSpectrumIdleMs;
    }
    void spectrumSkipped() { FSpectrumStale.store(true, std::memory_order_relaxed); }
    void spectrumRead();
    // Who hears of each hand-over (Backend::listenCapture); setting waits for a call under way.
    void listen(std::function<void()> heard)
    {
        std::lock_guard guard(FListenLock);
        FHeard = std::move(heard);
    }

private:
    static void drainQueued(void* self)
    {
        auto* c = static_cast<PulseCapture*>(self);
        if (c->drain())
            c->heard();
    }
    void heard()
    {
        std::lock_guard guard(FListenLock);
        if (FHeard)
            FHeard();
    }
    std::mutex FListenLock;
    std::function<void()> FHeard;
    std::mutex FDrainLock;  // one consumer of the ring at a time
    std::vector<std::int16_t> FBuffer;
    bool FOverflowReported = false;
    static constexpr std::int64_t kSpectrumIdleMs = 1000;
    static std::int64_t nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    std::atomic<std::int64_t> FSpectrumReadAt{nowMs()};
    std::atomic<bool> FSpectrumStale{false};
    std::mutex FShownLock;
    DisplayFollower FFollower;
};

struct PulseStream {
    explicit PulseStream(DWORD channels_) : channels(channels_), ring(pulse::kPlaybackRingFrames * channels_) {}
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
    pulse::Loop* loop = nullptr;
    std::thread thread;

    void wake() { seq.raise(); }
    void decode();
    void fill(pa_stream* ps, std::size_t bytes);
    void feedServer();
};

struct PulseBackend::Private {
    std::unique_ptr<pulse::Loop> loop;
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

    // GUI-thread state. The loop's thread reads recordOpen and the target under the loop's
    // lock, so the GUI thread writes them under it.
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
    void dropContext();                      // loop thread, under lock or after the loop stopped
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
    // What a source and a sink tell alike: names, card, active port, channels, level, volume.
    template <class Device, class Info>
    void readDevice(Device& s, const Info& info, MixerTarget target)
    {
        s.index = info.index;
        s.name = info.name;
        s.description = QString::fromUtf8(info.description);
        s.card = info.card;
        if (info.active_port)
            s.activePort = info.active_port->name;
        s.channels = info.sample_spec.channels;
        s.level = pulse::levelOf(info.volume, info.channel_map, info.mute);
        pendingVolumes[{target, s.name}] = {info.volume, info.channel_map};
    }
    static void sourceInfo(pa_context*, const pa_source_info* info, int eol, void* self) noexcept;
    static void sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) noexcept;
    static void sinkInputInfo(pa_context*, const pa_sink_input_info* info, int eol, void* self) noexcept;
    pa_cvolume streamVolume(PulseStream& s, std::uint8_t channels) const;
    static void reconnectDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) noexcept;
};

} // namespace audio
