// The equalizer, the FFT filter and the FIR command: their curves measured on tones.
#include "audioeditor/dsp/Contract.h"
#include "audioeditor/dsp/Transforms.h"
#include "tests/audioeditor/dsp/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace audioeditor::dsp;
using namespace dsptest;

namespace {

constexpr double kRate = 44100;

// Gain in dB of a stream at hz; at 0 Hz from a constant signal.
double measuredDb(const Format& f, const std::function<StreamPtr(const Format&)>& make, double hz)
{
    const std::size_t frames = std::size_t(f.rate * 1.5);
    std::vector<float> in = hz > 0 ? sine(hz, 0.1, f.rate, frames) : std::vector<float>(frames, 0.1f);
    Format g = f;
    g.channels = 1;
    g.frames = std::int64_t(frames);
    auto stream = make(g);
    const Planar out = runStream(*stream, {in}, 30000);
    const std::size_t from = frames / 3, to = 2 * frames / 3;
    if (hz == 0)
        return db(rms(out[0], from, to) / 0.1);
    return db(std::abs(goertzel(out[0], hz, f.rate, from, to)) / std::abs(goertzel(in, hz, f.rate, from, to)));
}

struct EqualizerCase {
    const char* preset;
    std::array<float, 10> positions;  // slider positions as the dialog sets them
    float gainDb;
};

void PrintTo(const EqualizerCase& c, std::ostream* os) { *os << c.preset << " gain " << c.gainDb; }

class EqualizerBands : public ::testing::TestWithParam<std::tuple<EqualizerCase, double>> {};

TEST_P(EqualizerBands, EveryBandPointGetsMinusAFifthOfItsPositionPlusTheGain)
{
    const auto& [c, rate] = GetParam();
    std::vector<float> g(kEqualizerPoints, c.gainDb), p(kEqualizerPoints, 0.0f);
    for (std::size_t n = 0; n < 10; ++n)
        p[std::size_t(kEqualizerBandPoints[n])] = c.positions[n];
    for (std::size_t n = 0; n < 10; ++n) {
        const double hz = pointFrequency(kEqualizerBandPoints[n], kEqualizerPoints, rate);
        const double measured = measuredDb(Format{rate, 1, 0}, [&](const Format& f) { return makeEqualize(f, g, p); }, hz);
        EXPECT_NEAR(measured, -c.positions[n] / 5.0 + c.gainDb, 1.0) << c.preset << " band " << n << " at " << hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presets, EqualizerBands,
    ::testing::Combine(::testing::Values(EqualizerCase{"Full Bass", {-50, -50, -50, -30, -10, 10, 30, 50, 50, 50}, 0},
                                         EqualizerCase{"Loudness", {-90, -70, -50, -20, 0, -10, -20, -50, -70, -90}, -12},
                                         EqualizerCase{"Rock", {-40, -30, 30, 40, 20, -20, -40, -40, -40, -40}, 6}),
                       ::testing::Values(22050.0, 44100.0)));

// The dialog's curve: 0.5 rising to 1 at point 100, then to 1.5 at point 511, with the sliders
// at the band points.
std::vector<float> dialogCurve(const std::array<float, 10>& sliders)
{
    std::vector<float> c(kFftFilterPoints);
    for (int i = 0; i < kFftFilterPoints; ++i)
        c[std::size_t(i)] = i <= 100 ? 1 + (1 - i / 100.0f) * -0.5f : 1 + (i - 100) / 411.0f * 0.5f;
    for (std::size_t n = 0; n < 10; ++n)
        c[std::size_t(kFftBandPoints[n])] = sliders[n];
    return c;
}

TEST(FftFilter, TheDialogsCurveWithEverySliderAtZeroIsFlat)
{
    const std::vector<float> c = dialogCurve({});
    auto make = [&](const Format& f) { return makeFftFilter(f, c); };
    for (double hz : {0.0, 50.0, 200.0, 1000.0, 1600.0, 5000.0, 12800.0, 16000.0, 20000.0})
        EXPECT_NEAR(measuredDb(Format{kRate, 1, 0}, make, hz), 0.0, 0.1) << hz << " Hz";
}

TEST(FftFilter, BandPointsAreSliderPositionsAndOtherPointsFactorsOfTheNeutralCurve)
{
    const std::array<float, 10> sliders{-50, 0, 25, 0, -100, 0, 50, 0, 0, 75};
    std::vector<float> c = dialogCurve(sliders);
    const std::array<std::pair<int, float>, 4> factors{{{30, 2.0f}, {200, 0.5f}, {400, 1.5f}, {500, 0.25f}}};
    for (const auto& [i, k] : factors)
        c[std::size_t(i)] *= k;
    auto make = [&](const Format& f) { return makeFftFilter(f, c); };
    for (std::size_t n = 0; n < 10; ++n) {
        const double hz = pointFrequency(kFftBandPoints[n], kFftFilterPoints, kRate);
        EXPECT_NEAR(measuredDb(Format{kRate, 1, 0}, make, hz), -sliders[n] / 5.0, 1.0) << "band point " << kFftBandPoints[n];
    }
    for (const auto& [i, k] : factors) {
        const double hz = pointFrequency(i, kFftFilterPoints, kRate);
        EXPECT_NEAR(measuredDb(Format{kRate, 1, 0}, make, hz), db(k), 0.5) << "point " << i;
    }
}

// The FIR command's own vectors: pass to 1000 Hz, stop from 1100 Hz to 22050 Hz, 100 taps.
const std::vector<float> kFirEdges{0, 1000, -1, 1100, 22050}, kFirGains{1, 1, -1, 0, 0},
    kFirWeights{1000, 1000, -1, 1000, 1000};

TEST(FirFilter, TheCommandsLowPassPassesBelow800HzAndStops30dBAbove2500Hz)
{
    auto make = [](const Format& f) { return makeFirFilter(f, kFirEdges, kFirGains, kFirWeights, 100); };
    for (double hz : {0.0, 100.0, 400.0, 800.0})
        EXPECT_NEAR(measuredDb(Format{kRate, 1, 0}, make, hz), 0.0, 1.0) << hz << " Hz";
    for (double hz : {2500.0, 4000.0, 10000.0, 20000.0})
        EXPECT_LT(measuredDb(Format{kRate, 1, 0}, make, hz), -30.0) << hz << " Hz";
}

TEST(FirFilter, AnEdgePastNyquistIsClampedNotAliased)
{
    auto make = [](const Format& f) { return makeFirFilter(f, kFirEdges, kFirGains, kFirWeights, 100); };
    EXPECT_NEAR(measuredDb(Format{22050, 1, 0}, make, 200), 0.0, 1.0);
    EXPECT_LT(measuredDb(Format{22050, 1, 0}, make, 5000), -30.0);
    EXPECT_LT(measuredDb(Format{22050, 1, 0}, make, 10000), -30.0);
}

TEST(FirFilter, NoBandIsAnError)
{
    const std::vector<float> none{-1};
    EXPECT_THROW(makeFirFilter(Format{kRate, 1, 100}, none, none, none, 100), std::runtime_error);
}

} // namespace
