#include "audioeditor/sound/SoundTransport.h"

#include "platform/audio/Backend.h"
#include "platform/audio/SpscRing.h"
#include "audioeditor/Convert.h"
#include "audioeditor/EditorEngine.h"
#include "platform/gui/core/Event.h"
#include "platform/gui/core/Result.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>

namespace audioeditor {

namespace {

constexpr std::size_t kCaptureRingSeconds = 10;
constexpr std::int64_t kRecentSeconds = 60;
// A loop has no end; its length only has to stay far beyond any position.
constexpr std::int64_t kEndless = std::int64_t(1) << 46;

[[noreturn]] void fail(const QString& text)
{
    throw gui::Exception(text);
}

void checkRange(int value, int low, int high, const char* what)
{
    if (value < low || value > high)
        fail(QStringLiteral("%1 must be between %2 and %3.").arg(QLatin1String(what)).arg(low).arg(high));
}

int percentOf(float peak)
{
    return std::clamp(int(std::lround(double(peak) * 100.0)), 0, 100);
}

// Plays frames [range) of a document snapshot, once or over and over; 16-bit, its channels
// mixed to the given count.
class DocumentSource final : public audio::FrameSource {
public:
    DocumentSource(DocumentPtr doc, FrameRange range, bool loop, int channels)
        : FDoc(std::move(doc)), FRange(range), FLoop(loop), FChannels(channels)
    {
    }
    int rate() const override { return FDoc->rate(); }
    int channels() const override { return FChannels; }
    std::int64_t length() const override { return FLoop ? kEndless : FRange.frames(); }
    std::int64_t position() const override { return FPos; }
    bool seek(std::int64_t frame) override
    {
        FPos = std::clamp<std::int64_t>(frame, 0, length());
        return true;
    }
    QString errorString() const override { return FError; }

    std::int64_t read(std::int16_t* out, std::int64_t frames) override
    {
        std::int64_t done = 0;
        try {
            while (done < frames) {
                const std::int64_t at = FLoop ? FPos % FRange.frames() : FPos;
                const std::int64_t n = std::min(frames - done, FRange.frames() - at);
                if (n <= 0 || FPos >= length())
                    break;
                readMatrixed(*FDoc, FChannels, FRange.start + at, n, FPlane, FMixed);
                std::int16_t* to = out + done * FChannels;
                for (std::size_t i = 0; i < FMixed.size(); ++i)
                    to[i] = std::int16_t(std::clamp(std::lround(FMixed[i] * 32767.0f), -32768L, 32767L));
                done += n;
                FPos += n;
            }
        } catch (const std::exception& e) {
            FError = QString::fromUtf8(e.what());
            return done > 0 ? done : -1;
        }
        return done;
    }

private:
    DocumentPtr FDoc;
    FrameRange FRange;
    bool FLoop;
    int FChannels;
    std::int64_t FPos = 0;
    std::vector<float> FPlane;
    std::vector<float> FMixed;
    QString FError;
};

// What the capture thread hands over: kept frames through a ring, peaks of what was heard.
// The capture runs at the document's rate and channels.
struct Capture {
    Capture(const RecordSettings& settings, int rate_, int channels_)
        : rate(rate_), channels(channels_), gate(settings, rate_, channels_),
          ring(kCaptureRingSeconds * std::size_t(rate_) * std::size_t(channels_))
    {
    }
    const int rate;
    const int channels;
    RecordGate gate;
    audio::SpscRing<float> ring;
    std::atomic<int> peak[2] = {0, 0};  // 0..32768, the highest since last read
    std::atomic<std::int64_t> dropped{0};
    std::vector<float> in, kept;  // the capture thread's

    void raisePeak(int channel, int value)
    {
        int seen = peak[channel].load(std::memory_order_relaxed);
        while (value > seen && !peak[channel].compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
        }
    }
    audio::BOOL take(const void* buffer, audio::DWORD bytes)
    {
        const auto* s = static_cast<const std::int16_t*>(buffer);
        const std::size_t samples = bytes / sizeof(std::int16_t);
        in.resize(samples);
        int high[2] = {0, 0};
        // Even channels meter on the left, odd ones on the right; mono on both.
        for (std::size_t i = 0; i < samples; ++i) {
            in[i] = float(s[i]) / 32768.0f;
            const std::size_t side = (i % std::size_t(channels)) & 1;
            high[side] = std::max(high[side], std::abs(int(s[i])));
        }
        raisePeak(0, high[0]);
        raisePeak(1, channels == 1 ? high[0] : high[1]);
        kept.clear();
        gate.process(in.data(), std::int64_t(samples / std::size_t(channels)), kept);
        const std::size_t written = ring.write(kept.data(), kept.size());
        if (written < kept.size())
            dropped += std::int64_t(kept.size() - written) / channels;
        return audio::kTrue;
    }
};

} // namespace

// --- recorder settings ------------------------------------------------------------------
void SoundRecorder::SetAttackTime(int value)
{
    checkRange(value, 0, 60000, "The attack time");
    settings.attackTimeMs = value;
}
void SoundRecorder::SetAttackLevel(int value)
{
    checkRange(value, -120, 0, "The attack level");
    settings.attackLevelDb = value;
}
void SoundRecorder::SetReleaseTime(int value)
{
    checkRange(value, 0, 600000, "The release time");
    settings.releaseTimeMs = value;
}
void SoundRecorder::SetReleaseLevel(int value)
{
    checkRange(value, -120, 0, "The release level");
    settings.releaseLevelDb = value;
}
void SoundRecorder::SetAgcLowLevel(int value)
{
    checkRange(value, -120, 0, "The low level of the gain control");
    settings.agcLowDb = value;
}
void SoundRecorder::SetAgcHighLevel(int value)
{
    checkRange(value, -120, 0, "The high level of the gain control");
    settings.agcHighDb = value;
}
void SoundRecorder::SetAgcRate(int value)
{
    checkRange(value, 1, 600000, "The rate of the gain control");
    settings.agcRateMs = value;
}
void SoundRecorder::SetAgcEnabled(bool value)
{
    agcEnabled = value;
    if (agcChanged)
        agcChanged(value);
}

// --- transport ---------------------------------------------------------------------------
struct SoundTransport::Private {
    Engine& engine;
    PlaybackLevel playbackLevel;
    SoundDevice output;
    SoundDevice input;
    SoundRecorder recorder;
    QTimer timer;
    State state = State::Idle;
    std::pair<int, int> lastMeter{0, 0};

    // Playing.
    audio::HSTREAM stream = 0;
    DocumentPtr playDoc;
    FrameRange playRange;
    bool loop = false;
    std::optional<std::int64_t> playFrame;

    // Recording.
    audio::HRECORD record = 0;
    std::shared_ptr<Capture> capture;
    std::unique_ptr<TrackBuilder> builder;
    FrameRange recordRange;
    std::deque<float> recent;  // interleaved stereo
    std::vector<float> drained;

    explicit Private(Engine& e, SoundTransport& t)
        : engine(e),
          output(true, playbackLevel, [this] { applyPlaybackLevel(); }),
          input(false, playbackLevel, {})
    {
        recorder.agcChanged = [this](bool on) {
            if (capture)
                capture->gate.agcEnabled = on;
        };
        QObject::connect(&timer, &QTimer::timeout, [this, &t] {
            try {
                tick();
            } catch (...) {
                // A recording that cannot be kept (the spill disk failed) ends here.
                const std::exception_ptr failure = std::current_exception();
                if (record) {
                    audio::backend().stop(record);
                    record = 0;
                    capture.reset();
                    builder.reset();
                    recent.clear();
                    timer.stop();
                    state = State::Idle;
                }
                gui::HandleException(failure);
            }
            if (t.changed)
                t.changed();
        });
    }

    audio::StreamOptions optionsOf(const SoundDevice& device, bool playback) const
    {
        audio::StreamOptions o;
        o.device = device.serverName();
        o.bufferMs = std::uint32_t(playback ? device.BufferSize() * device.BufferCount() : device.BufferSize());
        return o;
    }
    void applyPlaybackLevel()
    {
        if (!stream)
            return;
        audio::MixerSetting s;
        s.volume = playbackLevel.volume;
        s.balance = playbackLevel.balance;
        s.muted = playbackLevel.muted;
        audio::backend().setStreamLevel(stream, s);
    }
    void sendMeter(int left, int right)
    {
        lastMeter = {left, right};
        engine.OnMeter(left, right);
    }
    void tick();
    void tickPlay();
    void tickRecord();
    void drain();
    void endPlay();
    void endRecord(bool keep);
};

void SoundTransport::Private::tick()
{
    if (stream)
        tickPlay();
    if (record)
        tickRecord();
}

void SoundTransport::Private::tickPlay()
{
    audio::DWORD rate = 0, channels = 0;
    if (!audio::backend().channelFormat(stream, rate, channels) || channels == 0)
        return;
    const std::int64_t heard = audio::backend().position(stream) / (channels * 2);
    const std::int64_t length = audio::backend().length(stream) / (channels * 2);
    if (!loop && heard >= length) {
        endPlay();
        return;
    }
    const std::int64_t span = playRange.frames();
    if (span <= 0)
        return;
    const std::int64_t at = playRange.start + (loop ? heard % span : std::min(heard, span));
    playFrame = at;
    if (state != State::Playing)
        return;
    // The frames heard during the coming tick.
    const std::int64_t n = std::min<std::int64_t>(std::int64_t(rate) * output.BufferTick() / 1000, playRange.end - at);
    float peaks[2] = {0, 0};
    if (n > 0) {
        std::vector<float> plane(std::size_t(n), 0.0f);
        const int docChannels = playDoc->channels();
        try {
            for (int c = 0; c < docChannels; ++c) {
                playDoc->read(c, at, n, plane.data());
                for (float v : plane)
                    peaks[c & 1] = std::max(peaks[c & 1], std::abs(v));
            }
        } catch (const std::exception&) {
            // The stream reports its own failure; the meter just shows nothing.
        }
        if (docChannels == 1)
            peaks[1] = peaks[0];
    }
    sendMeter(percentOf(peaks[0]), percentOf(peaks[1]));
}

void SoundTransport::Private::drain()
{
    if (!capture)
        return;
    const std::size_t channels = std::size_t(capture->channels);
    const std::size_t n = capture->ring.readable() / channels * channels;
    if (n == 0)
        return;
    drained.resize(n);
    capture->ring.read(drained.data(), n);
    builder->appendInterleaved(drained.data(), std::int64_t(n / channels));
    for (std::size_t i = 0; i < n; i += channels) {
        recent.push_back(drained[i]);
        recent.push_back(drained[i + (channels > 1 ? 1 : 0)]);
    }
    const std::size_t keep = std::size_t(kRecentSeconds * capture->rate) * 2;
    if (recent.size() > keep)
        recent.erase(recent.begin(), recent.begin() + std::ptrdiff_t(recent.size() - keep));
}

void SoundTransport::Private::tickRecord()
{
    drain();
    const int left = capture->peak[0].exchange(0);
    const int right = capture->peak[1].exchange(0);
    if (state == State::Recording)
        sendMeter(percentOf(float(left) / 32768.0f), percentOf(float(right) / 32768.0f));
}

void SoundTransport::Private::endPlay()
{
    if (stream)
        audio::backend().streamFree(stream);
    stream = 0;
    playDoc.reset();
    playFrame.reset();
    if (!record) {
        timer.stop();
        state = State::Idle;
        sendMeter(0, 0);
    }
}

void SoundTransport::Private::endRecord(bool keep)
{
    if (!record)
        return;
    audio::backend().stop(record);  // returns after the last buffer was handed over
    record = 0;
    timer.stop();
    state = State::Idle;
    sendMeter(0, 0);
    std::exception_ptr failure;
    try {
        drain();
    } catch (...) {
        failure = std::current_exception();
    }
    capture.reset();
    recent.clear();
    auto builder = std::move(this->builder);
    if (failure)
        std::rethrow_exception(failure);
    if (!keep || !builder || builder->frames() == 0)
        return;
    engine.ReplaceBlocks(recordRange, builder->finish());
}

SoundTransport::SoundTransport(Engine& engine) : d(std::make_unique<Private>(engine, *this)) {}

SoundTransport::~SoundTransport()
{
    if (d->record)
        audio::backend().stop(d->record);
    if (d->stream)
        audio::backend().streamFree(d->stream);
}

void SoundTransport::Play(int mode)
{
    if (mode < 1 || mode > 3)
        fail(QStringLiteral("Unknown play mode %1.").arg(mode));
    if (d->record)
        fail(QStringLiteral("Stop the recording before playing."));
    DocumentPtr doc = d->engine.document();
    if (!doc || doc->frames() == 0)
        fail(QStringLiteral("There is nothing to play."));
    IAudioEditor2Position& pos = d->engine.Position();
    FrameRange range{pos.SelectionStart(), pos.SelectionEnd()};
    if (range.frames() <= 0)
        range = {0, doc->frames()};
    if (mode == 2)
        range = {std::clamp<std::int64_t>(pos.Cursor(), 0, doc->frames()), doc->frames()};
    if (range.frames() <= 0)
        fail(QStringLiteral("There is nothing to play after the cursor."));
    d->endPlay();
    d->playDoc = doc;
    d->playRange = range;
    d->loop = mode == 3;
    // Every channel of the document; more than two are mixed down to the device's channels
    // where it has fewer.
    const int channels = std::min(doc->channels(), std::max(d->output.serverChannels(), std::min(doc->channels(), 2)));
    const audio::HSTREAM s = audio::backend().streamCreate(
        std::make_unique<DocumentSource>(doc, range, d->loop, channels), d->optionsOf(d->output, true));
    if (s == 0)
        fail(QStringLiteral("Cannot play: %1").arg(audio::lastErrorText()));
    d->stream = s;
    d->applyPlaybackLevel();
    if (!audio::backend().play(s, false)) {
        const QString reason = audio::lastErrorText();
        d->endPlay();
        fail(QStringLiteral("Cannot play: %1").arg(reason));
    }
    d->state = State::Playing;
    d->playFrame = range.start;
    d->timer.start(d->output.BufferTick());
    if (changed)
        changed();
}

void SoundTransport::Record(int mode)
{
    if (mode != 1 && mode != 2)
        fail(QStringLiteral("Unknown record mode %1.").arg(mode));
    if (d->record)
        fail(QStringLiteral("A recording is already running."));
    d->endPlay();
    // The capture takes the document's own rate and channels: the server converts its source.
    const DocumentPtr doc = d->engine.document();
    const int rate = doc->rate();
    const int channels = doc->channels();
    const std::int64_t length = doc->frames();
    IAudioEditor2Position& pos = d->engine.Position();
    FrameRange range{0, length};
    if (mode == 2) {
        range = {pos.SelectionStart(), pos.SelectionEnd()};
        if (range.frames() <= 0)
            range = {pos.Cursor(), pos.Cursor()};
        range.start = std::clamp<std::int64_t>(range.start, 0, length);
        range.end = std::clamp<std::int64_t>(range.end, range.start, length);
    }
    auto capture = std::make_shared<Capture>(d->recorder.settings, rate, channels);
    capture->gate.agcEnabled = d->recorder.agcEnabled;
    d->builder = std::make_unique<TrackBuilder>(d->engine.spillArea(), channels);
    const audio::HRECORD h = audio::backend().recordStartFrom(
        d->optionsOf(d->input, false), audio::DWORD(rate), audio::DWORD(channels),
        [capture](audio::HRECORD, const void* buffer, audio::DWORD bytes, void*) { return capture->take(buffer, bytes); },
        nullptr);
    if (h == 0) {
        d->builder.reset();
        fail(QStringLiteral("Cannot record: %1").arg(audio::lastErrorText()));
    }
    d->capture = std::move(capture);
    d->record = h;
    d->recordRange = range;
    d->state = State::Recording;
    d->timer.start(d->input.BufferTick());
    if (changed)
        changed();
}

void SoundTransport::Stop()
{
    d->endPlay();
    d->endRecord(true);
    if (changed)
        changed();
}

void SoundTransport::Pause()
{
    if (d->state == State::Playing && audio::backend().pause(d->stream))
        d->state = State::PlayPaused;
    else if (d->state == State::Recording && audio::backend().pause(d->record))
        d->state = State::RecordPaused;
    else
        return;
    d->sendMeter(0, 0);
    if (changed)
        changed();
}

void SoundTransport::Resume()
{
    if (d->state == State::PlayPaused && audio::backend().play(d->stream, false))
        d->state = State::Playing;
    else if (d->state == State::RecordPaused && audio::backend().play(d->record, false))
        d->state = State::Recording;
    else
        return;
    if (changed)
        changed();
}

IAudioEditor2Device& SoundTransport::InputDevice() { return d->input; }
IAudioEditor2Device& SoundTransport::OutputDevice() { return d->output; }
IAudioEditor2Recorder& SoundTransport::Recorder() { return d->recorder; }
bool SoundTransport::Busy() const { return d->state != State::Idle; }
bool SoundTransport::Recording() const { return d->record != 0; }
SoundTransport::State SoundTransport::state() const { return d->state; }
std::optional<std::int64_t> SoundTransport::playFrame() const { return d->playFrame; }
FrameRange SoundTransport::recordRange() const { return d->recordRange; }
std::int64_t SoundTransport::recordedFrames() const { return d->builder ? d->builder->frames() : 0; }
std::pair<int, int> SoundTransport::meter() const { return d->lastMeter; }

std::vector<float> SoundTransport::recentCapture(std::int64_t frames) const
{
    const std::size_t n = std::min(d->recent.size(), std::size_t(std::max<std::int64_t>(frames, 0)) * 2);
    return std::vector<float>(d->recent.end() - std::ptrdiff_t(n), d->recent.end());
}

} // namespace audioeditor
