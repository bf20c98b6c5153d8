// The transform slots: each builds a dsp stream and runs it as one undoable job.
#include "platform/audioeditor/Effects.h"
#include "platform/audioeditor/dsp/Contract.h"
#include "platform/audioeditor/dsp/StreamEffect.h"
#include "platform/audioeditor/dsp/Transforms.h"

#include <random>

namespace audioeditor {

namespace {

using namespace dsp;

class DspTransform : public IAudioEditor2Transform {
public:
    explicit DspTransform(EffectRunner& runner) : FRunner(runner), FSeed(std::random_device{}()) {}

    void Resample(float p) override { run([=](const Format& f) { return makeResample(f, p); }); }
    void PitchShift(float p) override { run([=](const Format& f) { return makePitchShift(f, p); }); }
    void TimeStretch(float p) override { run([=](const Format& f) { return makeTimeStretch(f, p); }); }
    void AddNoise(float db, int type) override
    {
        const std::uint64_t seed = ++FSeed;
        run([=](const Format& f) { return makeAddNoise(f, db, type, seed); });
    }
    void Trim(float db, float fadeMs, int side) override
    {
        run([=](const Format& f) { return makeTrim(f, db, fadeMs, side); });
    }
    void InsertSilence(int ms) override;
    void MixChannels(float ll, float lr, float rl, float rr) override
    {
        run([=](const Format& f) { return makeMixChannels(f, ll, lr, rl, rr); });
    }
    void DeleteSilence() override { run([](const Format& f) { return makeDeleteSilence(f); }); }
    void Reverse() override { run([](const Format& f) { return makeReverse(f); }); }
    void Invert() override { run([](const Format& f) { return makeInvert(f); }); }
    void Amplify(float p) override { run([=](const Format& f) { return makeAmplify(f, p); }); }
    void Fade(float a, float b) override { run([=](const Format& f) { return makeFade(f, a, b); }); }
    void Normalize(float percent, bool adjust) override
    {
        FRunner.RunEffect(FRunner.EffectRange(), normalizeEffect(percent, adjust));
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
    void run(StreamMaker make) { FRunner.RunEffect(FRunner.EffectRange(), streamEffect(std::move(make), crossfadeFrames())); }

    EffectRunner& FRunner;
    std::uint64_t FSeed;
    bool FSmoothing = false;
    int FCrossfade = 10;
};

void DspTransform::InsertSilence(int ms)
{
    const std::int64_t cursor = FRunner.CursorFrame();
    const std::int64_t frames = silenceFrames(ms, FRunner.DocumentRate());
    FRunner.RunEffect(FrameRange{cursor, cursor}, [frames](const AudioSource& in, EffectOutput& out, JobContext&) {
        std::vector<std::vector<float>> zeros(std::size_t(in.channels()), std::vector<float>(std::size_t(std::min<std::int64_t>(frames, 65536)), 0.0f));
        std::vector<const float*> planes;
        for (auto& z : zeros)
            planes.push_back(z.data());
        for (std::int64_t at = 0; at < frames; at += 65536)
            out.write(planes.data(), std::min<std::int64_t>(65536, frames - at));
    });
}

} // namespace

std::unique_ptr<IAudioEditor2Transform> makeTransform(EffectRunner& runner)
{
    return std::make_unique<DspTransform>(runner);
}

} // namespace audioeditor
