#include "audioeditor/sound/RecordGate.h"

#include <algorithm>
#include <cmath>

namespace audioeditor {

namespace {

constexpr double kMaxGain = 31.6;  // +30 dB

double dbOf(double peak)
{
    return peak <= 1e-9 ? -180.0 : 20.0 * std::log10(peak);
}

double peakOf(const float* in, std::int64_t samples)
{
    float peak = 0;
    for (std::int64_t i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(in[i]));
    return peak;
}

} // namespace

RecordGate::RecordGate(const RecordSettings& settings, int rate, int channels)
    : FSettings(settings), FRate(rate), FChannels(std::max(channels, 1)), FWindow(std::max(rate / 100, 1))
{
}

void RecordGate::process(const float* in, std::int64_t frames, std::vector<float>& out)
{
    const std::size_t window = std::size_t(FWindow * FChannels);
    std::size_t i = 0;
    const std::size_t samples = std::size_t(frames * FChannels);
    if (!FCarry.empty()) {
        const std::size_t take = std::min(window - FCarry.size(), samples);
        FCarry.insert(FCarry.end(), in, in + take);
        i = take;
        if (FCarry.size() < window)
            return;
        const std::vector<float> full = std::move(FCarry);
        FCarry.clear();
        processWindow(full.data(), FWindow, out);
    }
    for (; i + window <= samples; i += window)
        processWindow(in + i, FWindow, out);
    FCarry.assign(in + i, in + samples);
}

void RecordGate::processWindow(const float* in, std::int64_t frames, std::vector<float>& out)
{
    const std::size_t samples = std::size_t(frames * FChannels);
    const double peak = peakOf(in, std::int64_t(samples));
    // Gain: down at once to the high level, up slowly towards the low level.
    double target = FGain;
    if (agcEnabled) {
        if (peak * FGain > std::pow(10.0, FSettings.agcHighDb / 20.0) && peak > 0)
            target = std::pow(10.0, FSettings.agcHighDb / 20.0) / peak;
        else if (dbOf(peak * FGain) < FSettings.agcLowDb && dbOf(peak) > -60.0)
            target = FGain * std::pow(2.0, double(frames) / FRate * 1000.0 / std::max(FSettings.agcRateMs, 1));
        target = std::clamp(target, 1.0 / kMaxGain, kMaxGain);
    }
    std::vector<float> scaled(in, in + samples);
    for (std::int64_t f = 0; f < frames; ++f) {
        const double g = FGain + (target - FGain) * double(f + 1) / double(frames);
        for (int c = 0; c < FChannels; ++c) {
            float& v = scaled[std::size_t(f * FChannels + c)];
            v = float(std::clamp(double(v) * g, -1.0, 1.0));
        }
    }
    FGain = target;
    if (!FSettings.gateEnabled) {
        out.insert(out.end(), scaled.begin(), scaled.end());
        return;
    }
    const double db = dbOf(peak);
    const std::int64_t attack = std::int64_t(FSettings.attackTimeMs) * FRate / 1000;
    const std::int64_t release = std::int64_t(FSettings.releaseTimeMs) * FRate / 1000;
    if (!FOpen) {
        if (db >= FSettings.attackLevelDb) {
            FAbove += frames;
            FAttack.insert(FAttack.end(), scaled.begin(), scaled.end());
            if (FAbove >= attack) {
                // The attack itself belongs to the sound.
                FOpen = true;
                FBelow = 0;
                out.insert(out.end(), FAttack.begin(), FAttack.end());
                FAttack.clear();
            }
        } else {
            FAbove = 0;
            FAttack.clear();
        }
        return;
    }
    out.insert(out.end(), scaled.begin(), scaled.end());
    FBelow = db < FSettings.releaseLevelDb ? FBelow + frames : 0;
    if (FBelow >= release) {
        FOpen = false;
        FAbove = 0;
    }
}

} // namespace audioeditor
