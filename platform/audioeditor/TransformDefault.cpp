// The transform slots until the DSP lands: Normalize and the smoothing settings; the other
// slots raise.
#include "platform/audioeditor/Effects.h"

namespace audioeditor {

namespace {

class DefaultTransform : public IAudioEditor2Transform {
public:
    explicit DefaultTransform(EffectRunner& runner) : FRunner(runner) {}

    void Resample(float) override { missing("Resample"); }
    void PitchShift(float) override { missing("PitchShift"); }
    void TimeStretch(float) override { missing("TimeStretch"); }
    void AddNoise(float, int) override { missing("AddNoise"); }
    void Trim(float, float, int) override { missing("Trim"); }
    void InsertSilence(int) override { missing("InsertSilence"); }
    void MixChannels(float, float, float, float) override { missing("MixChannels"); }
    void DeleteSilence() override { missing("DeleteSilence"); }
    void Reverse() override { missing("Reverse"); }
    void Invert() override { missing("Invert"); }
    void Amplify(float) override { missing("Amplify"); }
    void Fade(float, float) override { missing("Fade"); }
    void Normalize(float percent, bool adjust) override
    {
        FRunner.RunEffect(FRunner.EffectRange(), normalizeEffect(percent, adjust));
    }
    void Vibrato(float, float, float) override { missing("Vibrato"); }
    void Envelope(std::span<const float>) override { missing("Envelope"); }
    void Compress(float, float, float) override { missing("Compress"); }
    void Expand(float, float, float) override { missing("Expand"); }
    void Delay(float, float, float) override { missing("Delay"); }
    void Flanger(float, float, float, float, float, float) override { missing("Flanger"); }
    void Chorus(float, float, float, float, float, float) override { missing("Chorus"); }
    void LowPass(float, float) override { missing("LowPass"); }
    void HighPass(float, float) override { missing("HighPass"); }
    void BandPass(float, float) override { missing("BandPass"); }
    void Notch(float, float) override { missing("Notch"); }
    void PeakEq(float, float, float) override { missing("PeakEq"); }
    void LowShelf(float, float, float) override { missing("LowShelf"); }
    void HighShelf(float, float, float) override { missing("HighShelf"); }
    void Equalize(std::span<const float>, std::span<const float>) override { missing("Equalize"); }
    void FftFilter(std::span<const float>) override { missing("FftFilter"); }
    void FirFilter(std::span<const float>, std::span<const float>, std::span<const float>, int) override
    {
        missing("FirFilter");
    }
    bool Smoothing() const override { return FSmoothing; }
    void SetSmoothing(bool value) override { FSmoothing = value; }
    int CrossfadeTime() const override { return FCrossfade; }
    void SetCrossfadeTime(int ms) override { FCrossfade = ms; }

private:
    [[noreturn]] static void missing(const char* name)
    {
        throw gui::Exception(QStringLiteral("%1 is not available yet").arg(QLatin1String(name)));
    }
    EffectRunner& FRunner;
    bool FSmoothing = false;
    int FCrossfade = 10;
};

} // namespace

std::unique_ptr<IAudioEditor2Transform> makeTransform(EffectRunner& runner)
{
    return std::make_unique<DefaultTransform>(runner);
}

} // namespace audioeditor
