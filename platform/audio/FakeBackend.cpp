#include "platform/audio/FakeBackend.h"

#include "platform/audio/Log.h"

#include <cmath>
#include <numbers>

namespace audio {

using Duration = gui::Clock::Duration;

namespace {

constexpr DWORD kCaptureRate = 44100;
constexpr DWORD kCaptureChannels = 2;

std::int64_t framesAt(Duration t, DWORD rate)
{
    return std::int64_t((__int128(t.count()) * rate) / 1000000000);
}

BassInfo defaultInfo()
{
    BassInfo info;
    info.flags = kInfoContinuousRate;
    info.minrate = 1;
    info.maxrate = 384000;
    info.minbuf = 20;
    info.speakers = 2;
    return info;
}

} // namespace

FakeSignal fakeSilence()
{
    return [](std::int64_t, std::span<std::int16_t> out) { std::fill(out.begin(), out.end(), 0); };
}

FakeSignal fakeSine(double frequency, double amplitude)
{
    return [frequency, amplitude](std::int64_t first, std::span<std::int16_t> out) {
        const double scale = std::clamp(amplitude, 0.0, 1.0) * 32767.0;
        for (std::size_t i = 0; i < out.size() / 2; ++i) {
            const double t = double(first + std::int64_t(i)) / kCaptureRate;
            const auto v = std::int16_t(std::lround(scale * std::sin(2.0 * std::numbers::pi * frequency * t)));
            out[2 * i] = v;
            out[2 * i + 1] = v;
        }
    };
}

FakeSignal fakeStretches(std::vector<FakeStretch> stretches)
{
    const FakeSignal sine = fakeSine(1000.0, 1.0);
    return [stretches = std::move(stretches), sine](std::int64_t first, std::span<std::int16_t> out) {
        sine(first, out);
        for (std::size_t i = 0; i < out.size() / 2; ++i) {
            std::int64_t frame = first + std::int64_t(i);
            double amplitude = stretches.empty() ? 0.0 : stretches.back().amplitude;
            for (const FakeStretch& s : stretches) {
                if (frame < s.frames) {
                    amplitude = s.amplitude;
                    break;
                }
                frame -= s.frames;
            }
            out[2 * i] = std::int16_t(std::lround(out[2 * i] * amplitude));
            out[2 * i + 1] = std::int16_t(std::lround(out[2 * i + 1] * amplitude));
        }
    };
}

struct FakeBackend::Capture {
    HRECORD handle = 0;
    QByteArray source;
    RECORDPROC proc;
    void* user = nullptr;
    FakeSignal signal;
    Duration start{};
    Duration period{};
    Analyzer analyzer;
    std::mutex waiterLock;
    gui::Waiter* waiter = nullptr;  // lives on the capture thread's stack
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> lost{false};
    std::atomic<bool> finished{false};
    std::atomic<std::int64_t> frames{0};
    std::atomic<std::uint32_t> bufferMs{0};
    std::atomic<bool> periods{true};
    std::thread thread;

    void wake()
    {
        std::lock_guard guard(waiterLock);
        if (waiter)
            waiter->wake();
    }
};

struct FakeBackend::Stream {
    HSTREAM handle = 0;
    DWORD rate = 0;
    DWORD channels = 0;
    std::int64_t lengthFrames = 0;
    std::int64_t baseFrame = 0;   // position when playback last started or was set
    Duration startedAt{};
    bool playing = false;
    std::unique_ptr<FrameSource> source;
    StreamOptions options;
    std::optional<MixerSetting> level;
};

FakeBackend::FakeBackend(gui::Clock& clock) : FClock(clock), FSignal(fakeSilence())
{
    FakeDevice device;
    device.description = QStringLiteral("Fake sound card");
    device.inputs = {{QStringLiteral("Microphone"), itMicrophone, 100},
                     {QStringLiteral("Line In"), itLine, 100},
                     {QStringLiteral("Monitor of Fake output"), itWave, 100}};
    device.info = defaultInfo();
    FDevices.push_back(std::move(device));
}

FakeBackend::~FakeBackend()
{
    std::vector<DWORD> handles;
    {
        std::lock_guard guard(FLock);
        for (const auto& [handle, c] : FCaptures)
            handles.push_back(handle);
    }
    for (DWORD handle : handles)
        stop(handle);
}

void FakeBackend::setDevices(std::vector<FakeDevice> devices)
{
    std::lock_guard guard(FLock);
    FDevices = std::move(devices);
    if (FRecordDevice >= int(FDevices.size()))
        FRecordDevice = -1;
}

std::vector<FakeDevice> FakeBackend::devices() const
{
    std::lock_guard guard(FLock);
    return FDevices;
}

void FakeBackend::setSignal(FakeSignal signal)
{
    std::lock_guard guard(FLock);
    FSignal = signal ? std::move(signal) : fakeSilence();
}

void FakeBackend::setPeriod(Duration period)
{
    std::lock_guard guard(FLock);
    FPeriod = std::max(period, Duration(std::chrono::milliseconds(1)));
}

void FakeBackend::loseServer()
{
    std::lock_guard guard(FLock);
    for (const auto& [handle, c] : FCaptures) {
        c->lost = true;
        c->wake();
    }
}

int FakeBackend::activeCaptures() const
{
    std::lock_guard guard(FLock);
    return int(std::count_if(FCaptures.begin(), FCaptures.end(), [](const auto& kv) { return !kv.second->finished; }));
}

std::int64_t FakeBackend::capturedFrames(HRECORD handle) const
{
    const auto c = capture(handle);
    return c ? c->frames.load() : 0;
}

bool FakeBackend::outputInit(int device)
{
    if (FFailOutputInit || device < 0) {
        setLastError(QStringLiteral("output device not available"));
        return false;
    }
    FOutputOpen = true;
    return true;
}

bool FakeBackend::outputStart()
{
    if (!FOutputOpen)
        return false;
    FOutputStarted = true;
    return true;
}

bool FakeBackend::outputStop()
{
    if (!FOutputOpen)
        return false;
    FOutputStarted = false;
    return true;
}

bool FakeBackend::outputFree()
{
    if (!FOutputOpen)
        return false;
    FOutputOpen = false;
    FOutputStarted = false;
    return true;
}

bool FakeBackend::info(BassInfo& info)
{
    std::lock_guard guard(FLock);
    if (FRecordDevice < 0) {
        setLastError(QStringLiteral("no recording device open"));
        return false;
    }
    info = FDevices[FRecordDevice].info;
    return true;
}

bool FakeBackend::setOutputVolume(DWORD volume)
{
    FOutputVolume = std::min<DWORD>(volume, 100);
    return true;
}

bool FakeBackend::recordInit(int device)
{
    std::lock_guard guard(FLock);
    if (FFailRecordInit || device < 0 || device >= int(FDevices.size())) {
        setLastError(QStringLiteral("no such recording device"));
        return false;
    }
    FRecordDevice = device;
    return true;
}

bool FakeBackend::recordFree()
{
    std::lock_guard guard(FLock);
    if (FRecordDevice < 0)
        return false;
    FRecordDevice = -1;
    return true;
}

FakeDevice* FakeBackend::currentDevice()
{
    return FRecordDevice >= 0 && FRecordDevice < int(FDevices.size()) ? &FDevices[FRecordDevice] : nullptr;
}

std::optional<QString> FakeBackend::deviceDescription(int device)
{
    std::lock_guard guard(FLock);
    if (device < 0 || device >= int(FDevices.size()))
        return std::nullopt;
    return FDevices[device].description;
}

std::optional<QString> FakeBackend::inputName(int input)
{
    std::lock_guard guard(FLock);
    const FakeDevice* d = currentDevice();
    if (!d || input < 0 || input >= int(d->inputs.size()))
        return std::nullopt;
    return d->inputs[input].name;
}

DWORD FakeBackend::getInput(int input)
{
    std::lock_guard guard(FLock);
    const FakeDevice* d = currentDevice();
    if (!d || d->inputs.empty())
        return kError;
    if (input == kMasterInput)
        input = std::clamp(d->activeInput, 0, int(d->inputs.size()) - 1);
    if (input < 0 || input >= int(d->inputs.size()))
        return kError;
    const FakeInput& in = d->inputs[input];
    DWORD answer = DWORD(std::clamp(in.volume, 0, 100)) | (DWORD(in.type) << kInputTypeShift);
    if (input != d->activeInput)
        answer |= kInputOff;
    return answer;
}

bool FakeBackend::setInput(int input, DWORD setting)
{
    std::lock_guard guard(FLock);
    FakeDevice* d = currentDevice();
    if (!d || d->inputs.empty())
        return false;
    if (input == kMasterInput)
        input = std::clamp(d->activeInput, 0, int(d->inputs.size()) - 1);
    if (input < 0 || input >= int(d->inputs.size()))
        return false;
    if (setting & kInputOn)
        d->activeInput = input;
    if (setting & kInputVolume)
        d->inputs[input].volume = int(std::min<DWORD>(setting & kInputVolumeMask, 100));
    return true;
}

HRECORD FakeBackend::recordStart(DWORD freq, DWORD chans, RECORDPROC proc, void* user)
{
    {
        std::lock_guard guard(FLock);
        if (FRecordDevice < 0 || freq != kCaptureRate || chans != kCaptureChannels) {
            setLastError(QStringLiteral("capture not available"));
            return 0;
        }
    }
    return startCapture({}, std::move(proc), user);
}

HRECORD FakeBackend::recordStartFrom(const StreamOptions& options, DWORD freq, DWORD chans, RECORDPROC proc, void* user)
{
    if (freq != kCaptureRate || chans != kCaptureChannels) {
        setLastError(QStringLiteral("capture runs at 44100 Hz, 2 channels"));
        return 0;
    }
    QByteArray source = options.device;
    {
        std::lock_guard guard(FLock);
        if (source.isEmpty() && FServer)
            source = FServer->defaultSource;
        if (FServer && std::none_of(FServer->sources.begin(), FServer->sources.end(),
                                    [&](const ServerSource& s) { return s.name == source; })) {
            setLastError(QStringLiteral("no such source"));
            return 0;
        }
    }
    return startCapture(source, std::move(proc), user);
}

HRECORD FakeBackend::startCapture(const QByteArray& source, RECORDPROC proc, void* user)
{
    auto c = std::make_shared<Capture>();
    c->source = source;
    int waitingBefore = 0;
    auto* virtualClock = dynamic_cast<gui::VirtualClock*>(&FClock);
    {
        std::lock_guard guard(FLock);
        if (FFailRecordStart) {
            setLastError(QStringLiteral("capture not available"));
            return 0;
        }
        c->handle = FNextHandle++;
        c->proc = std::move(proc);
        c->user = user;
        c->signal = FSignal;
        c->period = FPeriod;
        c->start = FClock.elapsed();
        FCaptures[c->handle] = c;
        if (virtualClock)
            waitingBefore = virtualClock->waiters();
    }
    c->thread = std::thread([this, c] { runCapture(c); });
    // In virtual time the first buffer must already be due on the clock when this returns.
    if (virtualClock)
        virtualClock->waitForWaiters(waitingBefore + 1);
    return c->handle;
}

void FakeBackend::runCapture(const std::shared_ptr<Capture>& c)
{
    {
        gui::Waiter waiter(FClock);
        {
            std::lock_guard guard(c->waiterLock);
            c->waiter = &waiter;
        }
        std::vector<std::int16_t> buffer;
        std::int64_t buffers = 0;
        while (!c->stopRequested && !c->lost) {
            const Duration deadline = c->start + c->period * (buffers + 1);
            const bool due = waiter.waitUntil(deadline);
            if (c->stopRequested || c->lost)
                break;
            if (!due)
                continue;
            const std::int64_t frames = framesAt(c->period * (buffers + 1), kCaptureRate) -
                                        framesAt(c->period * buffers, kCaptureRate);
            ++buffers;
            if (c->paused || frames <= 0)
                continue;  // a corked stream delivers nothing
            buffer.resize(std::size_t(frames) * kCaptureChannels);
            c->signal(c->frames.load(), buffer);
            c->analyzer.push(buffer.data(), std::size_t(frames), kCaptureChannels);
            c->frames += frames;
            if (!c->proc(c->handle, buffer.data(), DWORD(buffer.size() * sizeof(std::int16_t)), c->user))
                break;
        }
        // Settled before the waiter goes, so advance() returns with the capture's end visible.
        c->finished = true;
        if (c->lost && !c->stopRequested)
            postCaptureLost(c->handle, QStringLiteral("The sound server went away."));
        std::lock_guard guard(c->waiterLock);
        c->waiter = nullptr;
    }
}

std::shared_ptr<FakeBackend::Capture> FakeBackend::capture(DWORD handle) const
{
    std::lock_guard guard(FLock);
    const auto it = FCaptures.find(handle);
    return it == FCaptures.end() ? nullptr : it->second;
}

std::shared_ptr<FakeBackend::Stream> FakeBackend::stream(DWORD handle) const
{
    std::lock_guard guard(FLock);
    const auto it = FStreams.find(handle);
    return it == FStreams.end() ? nullptr : it->second;
}

DWORD FakeBackend::level(DWORD handle)
{
    if (const auto c = capture(handle))
        return c->analyzer.level();
    if (stream(handle))
        return 0;
    setLastError(QStringLiteral("unknown channel"));
    return kError;
}

bool FakeBackend::fft(DWORD handle, float* magnitudes)
{
    if (const auto c = capture(handle))
        return c->analyzer.fft(magnitudes);
    setLastError(QStringLiteral("no data"));
    return false;
}

bool FakeBackend::play(DWORD handle, bool restart)
{
    if (const auto c = capture(handle)) {
        c->paused = false;
        return !c->finished;
    }
    if (const auto s = stream(handle)) {
        std::lock_guard guard(FLock);
        if (restart)
            s->baseFrame = 0;
        else if (s->playing)
            return true;
        if (s->baseFrame >= s->lengthFrames && !restart)
            s->baseFrame = 0;
        s->startedAt = FClock.elapsed();
        s->playing = true;
        return true;
    }
    setLastError(QStringLiteral("unknown channel"));
    return false;
}

bool FakeBackend::pause(DWORD handle)
{
    if (const auto c = capture(handle)) {
        c->paused = true;
        return !c->finished;
    }
    if (const auto s = stream(handle)) {
        std::lock_guard guard(FLock);
        if (!s->playing)
            return false;
        s->baseFrame = streamPosition(*s);
        s->playing = false;
        return true;
    }
    setLastError(QStringLiteral("unknown channel"));
    return false;
}

void FakeBackend::endCapture(const std::shared_ptr<Capture>& c)
{
    c->stopRequested = true;
    c->wake();
    if (c->thread.joinable())
        c->thread.join();
}

bool FakeBackend::stop(DWORD handle)
{
    if (const auto c = capture(handle)) {
        if (c->thread.get_id() == std::this_thread::get_id()) {
            qCWarning(lcAudio) << "a capture cannot be stopped from its own record procedure";
            return false;
        }
        endCapture(c);
        std::lock_guard guard(FLock);
        FCaptures.erase(handle);
        return true;
    }
    if (const auto s = stream(handle)) {
        std::lock_guard guard(FLock);
        s->baseFrame = streamPosition(*s);
        s->playing = false;
        return true;
    }
    setLastError(QStringLiteral("unknown channel"));
    return false;
}

QWORD FakeBackend::streamPosition(const Stream& s) const
{
    std::int64_t frame = s.baseFrame;
    if (s.playing)
        frame += framesAt(FClock.elapsed() - s.startedAt, s.rate);
    return std::min(frame, s.lengthFrames);
}

QWORD FakeBackend::length(DWORD handle)
{
    if (const auto s = stream(handle))
        return s->lengthFrames * s->channels * 2;
    if (const auto c = capture(handle))
        return c->frames.load() * kCaptureChannels * 2;
    setLastError(QStringLiteral("unknown channel"));
    return -1;
}

QWORD FakeBackend::position(DWORD handle)
{
    if (const auto s = stream(handle)) {
        std::lock_guard guard(FLock);
        return streamPosition(*s) * s->channels * 2;
    }
    if (const auto c = capture(handle))
        return c->frames.load() * kCaptureChannels * 2;
    setLastError(QStringLiteral("unknown channel"));
    return -1;
}

bool FakeBackend::setPosition(DWORD handle, QWORD pos)
{
    const auto s = stream(handle);
    if (!s) {
        setLastError(QStringLiteral("not a stream"));
        return false;
    }
    std::lock_guard guard(FLock);
    const std::int64_t frame = pos / (s->channels * 2);
    if (frame > s->lengthFrames) {
        setLastError(QStringLiteral("position beyond the end"));
        return false;
    }
    s->baseFrame = frame;
    s->startedAt = FClock.elapsed();
    return true;
}

bool FakeBackend::channelFormat(DWORD handle, DWORD& rate, DWORD& channels)
{
    if (const auto s = stream(handle)) {
        rate = s->rate;
        channels = s->channels;
        return true;
    }
    if (capture(handle)) {
        rate = kCaptureRate;
        channels = kCaptureChannels;
        return true;
    }
    return false;
}

HSTREAM FakeBackend::streamCreate(std::unique_ptr<FrameSource> source, const StreamOptions& options)
{
    if (!source || source->rate() <= 0 || source->channels() < 1 || source->channels() > 2) {
        setLastError(QStringLiteral("nothing to play"));
        return 0;
    }
    auto s = std::make_shared<Stream>();
    s->rate = DWORD(source->rate());
    s->channels = DWORD(source->channels());
    s->lengthFrames = source->length();
    s->baseFrame = source->position();
    s->source = std::move(source);
    s->options = options;
    std::lock_guard guard(FLock);
    s->handle = FNextHandle++;
    FStreams[s->handle] = s;
    return s->handle;
}

bool FakeBackend::streamFree(HSTREAM handle)
{
    std::lock_guard guard(FLock);
    return FStreams.erase(handle) > 0;
}

} // namespace audio

namespace audio {

void FakeBackend::setServer(std::optional<ServerSnapshot> server)
{
    std::lock_guard guard(FLock);
    FServer = std::move(server);
}

std::uint32_t FakeBackend::captureBuffer(HRECORD handle) const
{
    const auto c = capture(handle);
    return c ? c->bufferMs.load() : 0;
}

bool FakeBackend::captureInPeriods(HRECORD handle) const
{
    const auto c = capture(handle);
    return c && c->periods.load();
}

bool FakeBackend::setCaptureBuffer(HRECORD handle, std::uint32_t ms, bool periods)
{
    const auto c = capture(handle);
    if (!c) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    c->bufferMs = ms;
    c->periods = periods;
    return true;
}

QByteArray FakeBackend::captureSource(HRECORD handle) const
{
    const auto c = capture(handle);
    return c ? c->source : QByteArray();
}

std::optional<StreamOptions> FakeBackend::streamOptions(HSTREAM handle) const
{
    const auto s = stream(handle);
    return s ? std::optional(s->options) : std::nullopt;
}

std::optional<MixerSetting> FakeBackend::streamLevel(HSTREAM handle) const
{
    std::lock_guard guard(FLock);
    const auto it = FStreams.find(handle);
    return it == FStreams.end() ? std::nullopt : it->second->level;
}

bool FakeBackend::setStreamLevel(HSTREAM handle, const MixerSetting& setting)
{
    std::lock_guard guard(FLock);
    const auto it = FStreams.find(handle);
    if (it == FStreams.end()) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    MixerSetting kept = it->second->level.value_or(MixerSetting{});
    if (setting.volume)
        kept.volume = setting.volume;
    if (setting.balance)
        kept.balance = setting.balance;
    if (setting.muted)
        kept.muted = setting.muted;
    it->second->level = kept;
    return true;
}

std::optional<ServerSnapshot> FakeBackend::serverSnapshot()
{
    std::lock_guard guard(FLock);
    if (!FServer)
        setLastError(QStringLiteral("no sound server"));
    return FServer;
}

bool FakeBackend::setMixer(MixerTarget target, const QByteArray& key, const MixerSetting& setting)
{
    std::lock_guard guard(FLock);
    if (!FServer) {
        setLastError(QStringLiteral("no sound server"));
        return false;
    }
    auto apply = [&](ServerLevel& level, QByteArray* activePort) {
        if (setting.volume)
            level.volume = std::clamp(*setting.volume, 0.0, 10.0);
        if (setting.balance)
            level.balance = std::clamp(*setting.balance, -1.0, 1.0);
        if (setting.muted)
            level.muted = *setting.muted;
        if (activePort && !setting.port.isEmpty())
            *activePort = setting.port;
        return true;
    };
    switch (target) {
    case MixerTarget::Sink:
        for (ServerSink& s : FServer->sinks)
            if (s.name == key)
                return apply(s.level, &s.activePort);
        break;
    case MixerTarget::Source:
        for (ServerSource& s : FServer->sources)
            if (s.name == key)
                return apply(s.level, &s.activePort);
        break;
    case MixerTarget::SinkInput:
        for (ServerSinkInput& s : FServer->sinkInputs)
            if (QByteArray::number(s.index) == key)
                return apply(s.level, nullptr);
        break;
    }
    setLastError(QStringLiteral("no such device or stream on the server"));
    return false;
}

} // namespace audio
