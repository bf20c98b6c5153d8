// The transform slots: each builds a dsp stream and runs it as one undoable job.
#include "audioeditor/Effects.h"
#include "audioeditor/dsp/Contract.h"
#include "audioeditor/dsp/StreamEffect.h"
#include "audioeditor/dsp/Transforms.h"

#include <QStorageInfo>

#include <random>

namespace audioeditor {

namespace {

using namespace dsp;

class DspTransform : public IAudioEditor2Transform {
public:
    explicit DspTransform(EffectRunner& runner) : FRunner(runner), FSeed(std::random_device{}()) {}

    void Resample(float p) override { stretch(p, [=](const Format& f) { return makeResample(f, p); }); }
    void PitchShift(float p) override { run([=](const Format& f) { return makePitchShift(f, p); }); }
    void TimeStretch(float p) override { stretch(p, [=](const Format& f) { return makeTimeStretch(f, p); }); }
    void AddNoise(float db, int type) override
    {
        const std::uint64_t seed = ++FSeed;
        run([=](const Format& f) { return makeAddNoise(f, db, type, seed); });
    }
    void Trim(float db, float fadeMs, int side) override
    {
        run([=](const Format& f) { return makeTrim(f, db, fadeMs, side); }, EffectChannels::All);
    }
    void InsertSilence(int ms) override;
    void MixChannels(float ll, float lr, float rl, float rr) override
    {
        // Each channel all of one and none of the other (a swap, or one copied to both): the same
        // samples as computed, so they are read from where they lie.
        const auto source = [](float fromLeft, float fromRight) {
            return fromLeft == 100 && fromRight == 0 ? 0 : fromLeft == 0 && fromRight == 100 ? 1 : -1;
        };
        const int left = source(ll, lr), right = source(rl, rr);
        if (crossfadeFrames() == 0 && FRunner.DocumentChannels() == 2 && left >= 0 && right >= 0) {
            FRunner.RunChannelsFrom(FRunner.EffectRange(), {left, right});
            return;
        }
        run([=](const Format& f) { return makeMixChannels(f, ll, lr, rl, rr); }, EffectChannels::ReadAll);
    }
    void DeleteSilence() override { run([](const Format& f) { return makeDeleteSilence(f); }, EffectChannels::All); }
    void Reverse() override
    {
        if (!(crossfadeFrames() == 0 && FRunner.RunReverse(FRunner.EffectRange())))
            run([](const Format& f) { return makeReverse(f); });
    }
    void Invert() override
    {
        if (!gain(-1.0, -1.0))
            run([](const Format& f) { return makeInvert(f); });
    }
    void Amplify(float p) override
    {
        const double g = float(percentGain(p));  // the gain a computed amplify multiplies by
        if (!gain(g, g))
            run([=](const Format& f) { return makeAmplify(f, p); });
    }
    void Fade(float a, float b) override
    {
        if (!gain(percentGain(a), percentGain(b)))
            run([=](const Format& f) { return makeFade(f, a, b); });
    }
    void Normalize(float percent, bool adjust) override
    {
        if (!adjust && crossfadeFrames() == 0) {  // one gain throughout: nothing to compute per sample
            FRunner.RunGainToPeak(FRunner.EffectRange(), percent);
            return;
        }
        FRunner.RunEffect(FRunner.EffectRange(), smoothedEffect(normalizeEffect(percent, adjust), crossfadeFrames()),
                          EffectChannels::Enabled);
    }
    void Vibrato(float depth, float hz, float phase) override
    {
        run([=](const Format& f) { return makeVibrato(f, depth, hz, phase); });
    }
    void Envelope(std::span<const float> points) override
    {
        run([v = std::vector<float>(points.begin(), points.end())](const Format& f) { return makeEnvelope(f, v); });
    }
    void Compress(float t, float r, float o) override { run([=](const Format& f) { return makeCompress(f, t, r, o); }); }
    void Expand(float t, float r, float o) override { run([=](const Format& f) { return makeExpand(f, t, r, o); }); }
    void Delay(float ms, float mix, float fb) override { run([=](const Format& f) { return makeDelay(f, ms, mix, fb); }); }
    void Flanger(float d, float m, float fb, float depth, float rate, float phase) override
    {
        run([=](const Format& f) { return makeFlanger(f, d, m, fb, depth, rate, phase); });
    }
    void Chorus(float d, float m, float fb, float depth, float rate, float phase) override
    {
        run([=](const Format& f) { return makeChorus(f, d, m, fb, depth, rate, phase); });
    }
    void LowPass(float r, float s) override { run([=](const Format& f) { return makeLowPass(f, r, s); }); }
    void HighPass(float r, float s) override { run([=](const Format& f) { return makeHighPass(f, r, s); }); }
    void BandPass(float r, float s) override { run([=](const Format& f) { return makeBandPass(f, r, s); }); }
    void Notch(float r, float s) override { run([=](const Format& f) { return makeNotch(f, r, s); }); }
    void PeakEq(float db, float r, float s) override { run([=](const Format& f) { return makePeakEq(f, db, r, s); }); }
    void LowShelf(float r, float db, float s) override { run([=](const Format& f) { return makeLowShelf(f, r, db, s); }); }
    void HighShelf(float r, float db, float s) override
    {
        run([=](const Format& f) { return makeHighShelf(f, r, db, s); });
    }
    void Equalize(std::span<const float> gains, std::span<const float> positions) override
    {
        run([g = std::vector<float>(gains.begin(), gains.end()),
             p = std::vector<float>(positions.begin(), positions.end())](const Format& f) { return makeEqualize(f, g, p); });
    }
    void FftFilter(std::span<const float> curve) override
    {
        run([c = std::vector<float>(curve.begin(), curve.end())](const Format& f) { return makeFftFilter(f, c); });
    }
    void FirFilter(std::span<const float> a, std::span<const float> b, std::span<const float> c, int taps) override
    {
        run([a = std::vector<float>(a.begin(), a.end()), b = std::vector<float>(b.begin(), b.end()),
             c = std::vector<float>(c.begin(), c.end()), taps](const Format& f) { return makeFirFilter(f, a, b, c, taps); });
    }
    bool Smoothing() const override { return FSmoothing; }
    void SetSmoothing(bool value) override { FSmoothing = value; }
    int CrossfadeTime() const override { return FCrossfade; }
    void SetCrossfadeTime(int ms) override { FCrossfade = std::clamp(ms, kMinCrossfadeMs, kMaxCrossfadeMs); }

private:
    std::int64_t crossfadeFrames() const
    {
        return FSmoothing ? std::int64_t(FCrossfade) * FRunner.DocumentRate() / 1000 : 0;
    }
    // A gain is read through the old samples rather than computed and stored, where no crossfade
    // blends the edges.
    bool gain(double start, double end)
    {
        return crossfadeFrames() == 0 && FRunner.RunGain(FRunner.EffectRange(), start, end);
    }
    void run(StreamMaker make, EffectChannels channels = EffectChannels::Enabled)
    {
        FRunner.RunEffect(FRunner.EffectRange(), streamEffect(std::move(make), crossfadeFrames()), channels);
    }
    // Tempo and varispeed: every channel, after checking that the longer result fits.
    void stretch(float percent, StreamMaker make)
    {
        const FrameRange range = FRunner.EffectRange();
        ensureSpace(stretchedFrames(range.frames(), percent));
        run(std::move(make), EffectChannels::All);
    }
    void ensureSpace(std::int64_t newFrames) const;

    EffectRunner& FRunner;
    std::uint64_t FSeed;
    bool FSmoothing = false;
    int FCrossfade = 10;
};

// Spill data is float and the old frames stay for undo: the new frames of every channel must fit,
// with room to spare, before a job may start filling the disk.
void DspTransform::ensureSpace(std::int64_t newFrames) const
{
    if (newFrames <= 0)
        return;
    const QString folder = FRunner.SpillFolder();
    const std::int64_t needed = newFrames * FRunner.DocumentChannels() * std::int64_t(sizeof(float));
    const QStorageInfo storage(folder);
    const std::int64_t available = storage.isValid() ? storage.bytesAvailable() : -1;
    constexpr std::int64_t kReserve = std::int64_t(64) << 20;
    if (available >= 0 && needed + kReserve > available)
        throw gui::Exception(QStringLiteral("Not enough free space in the temporary folder %1: the result needs %2 MB, "
                                            "%3 MB are free")
                                 .arg(folder)
                                 .arg((needed + kReserve) >> 20)
                                 .arg(available >> 20));
}

void DspTransform::InsertSilence(int ms)
{
    const std::int64_t cursor = FRunner.CursorFrame();
    const std::int64_t frames = silenceFrames(ms, FRunner.DocumentRate());
    ensureSpace(frames);
    FRunner.RunEffect(
        FrameRange{cursor, cursor},
        [frames](const AudioSource& in, EffectOutput& out, JobContext& job) {
            constexpr std::int64_t kChunk = 65536;
            const std::vector<float> zeros(static_cast<std::size_t>(std::min(frames, kChunk)), 0.0f);
            const std::vector<const float*> planes(static_cast<std::size_t>(in.channels()), zeros.data());
            for (std::int64_t at = 0; at < frames; at += kChunk) {
                job.checkCancel();
                out.write(planes.data(), std::min(kChunk, frames - at));
                job.progress(std::min(at + kChunk, frames), frames);
            }
        },
        EffectChannels::All);
}

} // namespace

std::unique_ptr<IAudioEditor2Transform> makeTransform(EffectRunner& runner)
{
    return std::make_unique<DspTransform>(runner);
}

} // namespace audioeditor
