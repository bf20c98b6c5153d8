// The effects measured on signals made here: dynamics curves, echo time, sweep rates, noise,
// trimming, and that streaming in any chunk size gives the same finite result.
#include "audioeditor/dsp/Contract.h"
#include "audioeditor/dsp/Transforms.h"
#include "tests/audioeditor/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace audioeditor::dsp;
using namespace dsptest;

namespace {

constexpr double kRate = 44100;

Planar run(const std::string& call, const Planar& in, double rate = kRate, std::size_t chunk = 65536,
           std::uint64_t seed = 1)
{
    auto s = makeTransform(Format{rate, int(in.size()), std::int64_t(in[0].size())}, parseCall(call), seed);
    Planar out = runStream(*s, in, chunk);
    EXPECT_EQ(std::int64_t(out[0].size()), s->outputFrames()) << call;
    return out;
}

std::size_t at(double seconds, double rate = kRate) { return std::size_t(seconds * rate); }

// A stereo fixture with a bit of everything: tones, noise, a step, and a long silence.
Planar fixture()
{
    Planar p{sine(440, 0.5, kRate, at(1.5)), sine(1230, 0.3, kRate, at(1.5), 1.0)};
    std::uint32_t r = 12345;
    for (std::size_t i = at(0.5); i < at(0.7); ++i) {
        r = r * 1664525u + 1013904223u;
        p[0][i] += float(int(r >> 8) % 2000 - 1000) / 2000.0f;
        p[1][i] = 0.9f;
    }
    for (auto& ch : p)
        std::fill(ch.begin() + std::ptrdiff_t(at(1.0)), ch.end(), 0.0f);
    return p;
}

const char* const kEveryCall[] = {
    "Amplify(140)", "Fade(0, 100)", "Invert", "Reverse", "MixChannels(30, 40, 30, 40)", "Envelope([0, 1, 0.5, 0])",
    "AddNoise(-30, 1)", "AddNoise(-30, 2)", "LowPass(441, 100)", "HighPass(441, 100)", "BandPass(441, 100)",
    "Notch(441, 100)", "LowShelf(441, -10, 100)", "HighShelf(441, -10, 100)", "PeakEq(50, 441, 100)",
    "Compress(-10, 50, 100)", "Expand(-10, 50, 100)", "Delay(120, 30, 100)", "Flanger(20, 30, 100, 50, 5, 0)",
    "Chorus(20, 30, 10, 50, 5, 25)", "Vibrato(30, 3, 0)", "Trim(-10, 100, 2)", "DeleteSilence",
    "TimeStretch(150)", "TimeStretch(20)", "PitchShift(150)", "Resample(125)", "Resample(50)",
    "Equalize([3], [-50, 0, 0, 30])", "FftFilter([0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -50])",
    "FirFilter([0, 1000, -1, 1100, 22050], [1, 1, -1, 0, 0], [1000, 1000, -1, 1000, 1000], 100)",
};

class EveryTransform : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryTransform, ChunkSizeDoesNotChangeTheResult)
{
    const Planar in = fixture();
    const Planar whole = run(GetParam(), in, kRate, 1 << 22);
    const Planar pieces = run(GetParam(), in, kRate, 997);
    ASSERT_EQ(whole.size(), pieces.size());
    for (std::size_t c = 0; c < whole.size(); ++c)
        EXPECT_TRUE(whole[c] == pieces[c]) << "channel " << c;
}

TEST_P(EveryTransform, GivesFiniteSamplesAndNoSubnormalsAfterLoudAudio)
{
    const Planar out = run(GetParam(), fixture());
    for (const auto& ch : out)
        for (float v : ch) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
        }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryTransform, ::testing::ValuesIn(kEveryCall), [](const auto& info) {
    std::string name;
    for (const char* p = info.param; *p && *p != '('; ++p)
        name += *p;
    return name + "_" + std::to_string(info.index);
});

// Tone steps 0.5 s long at RMS levels lo..hi dB; returns the output RMS in dB of each step's end.
std::vector<std::pair<double, double>> staticCurve(const std::string& call, double lo, double hi, double step)
{
    std::vector<float> in;
    std::vector<double> levels;
    for (double l = lo; l <= hi + 1e-9; l += step) {
        levels.push_back(l);
        const std::vector<float> t = sine(1000, std::sqrt(2.0) * dbToGain(l), kRate, at(0.5));
        in.insert(in.end(), t.begin(), t.end());
    }
    const Planar out = run(call, {in});
    std::vector<std::pair<double, double>> curve;
    for (std::size_t i = 0; i < levels.size(); ++i)
        curve.emplace_back(levels[i], db(rms(out[0], i * at(0.5) + at(0.3), (i + 1) * at(0.5))));
    return curve;
}

TEST(Dynamics, CompressorStaticCurveFollowsThresholdAndRatio)
{
    const double ratio = dynamicsRatio(50);
    for (const auto& [in, out] : staticCurve("Compress(-20, 50, 100)", -40, 0, 4)) {
        const double expected = in > -20 ? -20 + (in + 20) / ratio : in;
        EXPECT_NEAR(out, expected, 0.5) << "input " << in << " dB";
    }
    for (const auto& [in, out] : staticCurve("Compress(-30, 100, 50)", -40, 0, 8)) {
        const double expected = (in > -30 ? -30 + (in + 30) / 20 : in) + db(0.5);
        EXPECT_NEAR(out, expected, 0.5) << "input " << in << " dB, ratio 20, output 50 %";
    }
}

TEST(Dynamics, ExpanderStaticCurveFollowsThresholdAndRatio)
{
    const double ratio = dynamicsRatio(10);
    for (const auto& [in, out] : staticCurve("Expand(-20, 10, 100)", -44, 0, 4)) {
        const double expected = in < -20 ? -20 + (in + 20) * ratio : in;
        EXPECT_NEAR(out, expected, 0.5) << "input " << in << " dB";
    }
}

// Lag of the strongest correlation of b against a, searched over [from, to).
std::size_t bestLag(const std::vector<float>& a, const std::vector<float>& b, std::size_t from, std::size_t to,
                    double* strength = nullptr)
{
    std::size_t best = from;
    double bestValue = -1e300, norm = 0;
    for (float v : a)
        norm += double(v) * v;
    for (std::size_t lag = from; lag < to; ++lag) {
        double sum = 0;
        for (std::size_t i = 0; i + lag < b.size() && i < a.size(); ++i)
            sum += double(a[i]) * b[i + lag];
        if (sum > bestValue)
            bestValue = sum, best = lag;
    }
    if (strength)
        *strength = bestValue / norm;
    return best;
}

TEST(Delay, EchoesComeAtTheDelayTimeAndDecayByTheFeedback)
{
    std::vector<float> burst(at(0.05));
    std::uint32_t r = 7;
    for (float& v : burst) {
        r = r * 1664525u + 1013904223u;
        v = float(int(r >> 8) % 2000 - 1000) / 2000.0f;
    }
    std::vector<float> in(at(1.0), 0.0f);
    std::copy(burst.begin(), burst.end(), in.begin());
    const Planar out = run("Delay(120, 40, 50)", {in});
    double first = 0, second = 0;
    EXPECT_EQ(bestLag(burst, out[0], 100, at(0.2), &first), at(0.12));
    EXPECT_NEAR(first, 0.4, 0.01);
    EXPECT_EQ(bestLag(burst, out[0], at(0.2), at(0.3), &second), at(0.24));
    EXPECT_NEAR(second, 0.4 * 0.5, 0.01);
    EXPECT_NEAR(bestLag(burst, out[0], 0, 50), 0u, 0u);
}

// The phase of a tone of rate/40 Hz, demodulated, one value per sample.
std::vector<float> phaseOf(const std::vector<float>& x, double rate)
{
    const std::size_t period = 40;
    std::vector<float> phase;
    std::complex<double> sum;
    std::vector<std::complex<double>> z(x.size());
    double unwrapped = 0, last = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        z[i] = double(x[i]) * std::polar(1.0, -2 * std::numbers::pi * double(i) / double(period));
        sum += z[i];
        if (i >= period)
            sum -= z[i - period];
        if (i + 1 < period)
            continue;
        const double a = std::arg(sum);
        double d = a - last;
        d -= 2 * std::numbers::pi * std::round(d / (2 * std::numbers::pi));
        unwrapped += d;
        last = a;
        phase.push_back(float(unwrapped));
    }
    (void)rate;
    double mean = 0;
    for (float v : phase)
        mean += v;
    mean /= double(phase.size());
    for (float& v : phase)
        v = float(v - mean);
    return phase;
}

struct SweepCase {
    const char* call;
    double lfoHz;
    double rightLeadsDegrees;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.call; }

class SweepRate : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepRate, ModulatesATonesPhaseAtTheSweepRateWithTheRightChannelAhead)
{
    const SweepCase c = GetParam();
    const std::vector<float> tone = sine(kRate / 40, 0.5, kRate, at(6.0));
    const Planar out = run(c.call, {tone, tone});
    const std::vector<float> left = phaseOf(out[0], kRate), right = phaseOf(out[1], kRate);
    const std::size_t from = at(0.1), to = left.size();
    EXPECT_NEAR(toneFrequency(left, kRate, from, to), c.lfoHz, 0.01 * c.lfoHz);
    // The delay follows the LFO, and the phase falls as the delay grows.
    const double lead = std::arg(goertzel(right, c.lfoHz, kRate, from, to) / goertzel(left, c.lfoHz, kRate, from, to));
    EXPECT_NEAR(lead * 180 / std::numbers::pi, c.rightLeadsDegrees, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Table, SweepRate,
                         ::testing::Values(SweepCase{"Vibrato(30, 3, 0)", 3.0, 0.0},
                                           SweepCase{"Vibrato(100, 7, 25)", 7.0, 90.0},
                                           SweepCase{"Flanger(50, 100, 0, 50, 10, 0)", 1.0, 0.0},
                                           SweepCase{"Chorus(20, 100, 0, 30, 25, 50)", 2.5, 180.0}));

double kurtosis(const std::vector<float>& x)
{
    double m2 = 0, m4 = 0;
    for (float v : x) {
        m2 += double(v) * v;
        m4 += double(v) * v * v * v;
    }
    m2 /= double(x.size());
    m4 /= double(x.size());
    return m4 / (m2 * m2);
}

TEST(AddNoise, HasTheAskedRmsAndTheDistributionItsTypeNames)
{
    const Planar silence(2, std::vector<float>(at(2.0), 0.0f));
    const Planar uniform = run("AddNoise(-20, 1)", silence);
    const Planar gaussian = run("AddNoise(-35, 2)", silence);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_NEAR(db(rms(uniform[c])), -20, 0.5);
        EXPECT_NEAR(db(rms(gaussian[c])), -35, 0.5);
        EXPECT_NEAR(kurtosis(uniform[c]), 1.8, 0.1);
        EXPECT_NEAR(kurtosis(gaussian[c]), 3.0, 0.15);
    }
    EXPECT_FALSE(uniform[0] == uniform[1]);
}

TEST(AddNoise, TheSameSeedGivesTheSameNoise)
{
    const Planar silence(1, std::vector<float>(at(0.2), 0.0f));
    EXPECT_TRUE(run("AddNoise(-10, 2)", silence, kRate, 65536, 42) == run("AddNoise(-10, 2)", silence, kRate, 777, 42));
    EXPECT_FALSE(run("AddNoise(-10, 2)", silence, kRate, 65536, 42) == run("AddNoise(-10, 2)", silence, kRate, 65536, 43));
}

// Tone 1 s, gap 0.2 s, tone 0.5 s, gap 1 s, tone 1 s, between 0.5 s of lead-in and 0.4 s of tail,
// the quiet parts at -70 dBFS.
std::vector<float> toneAndSilence()
{
    std::vector<float> x;
    auto quiet = [&](double s) {
        const auto t = sine(3000, dbToGain(-70), kRate, at(s));
        x.insert(x.end(), t.begin(), t.end());
    };
    auto loud = [&](double s) {
        const auto t = sine(1000, 0.5, kRate, at(s));
        x.insert(x.end(), t.begin(), t.end());
    };
    quiet(0.5), loud(1.0), quiet(0.2), loud(0.5), quiet(1.0), loud(1.0), quiet(0.4);
    return x;
}

TEST(Trim, RemovesTheQuietEndsItIsAskedToAndFadesTheNewEdge)
{
    const std::vector<float> x = toneAndSilence();
    struct {
        int side;
        double seconds;
    } cases[] = {{0, 4.1}, {1, 4.2}, {2, 3.7}};
    for (const auto& c : cases) {
        const Planar out = run("Trim(-40, 100, " + std::to_string(c.side) + ")", {x});
        EXPECT_NEAR(double(out[0].size()) / kRate, c.seconds, 0.001) << "side " << c.side;
        if (c.side != 1) {
            EXPECT_EQ(out[0][0], 0.0f);
            EXPECT_LT(rms(out[0], 0, at(0.01)), 0.5 * rms(out[0], at(0.2), at(0.3)));
        }
    }
    EXPECT_TRUE(run("Trim(-40, 100, 2)", {std::vector<float>(1000, 0.001f)})[0].empty());
}

TEST(DeleteSilence, RemovesOnlyRunsLongerThan300ms)
{
    const Planar out = run("DeleteSilence", {toneAndSilence(), toneAndSilence()});
    EXPECT_NEAR(double(out[0].size()) / kRate, 2.7, 0.001);
    EXPECT_EQ(out[0], out[1]);
}

TEST(Envelope, TheHalfSineOfTheFeatureMenuShapesTheRegion)
{
    std::vector<float> e(kEnvelopePoints);
    for (int i = 0; i < kEnvelopePoints; ++i)
        e[std::size_t(i)] = float(std::sin(i * std::numbers::pi / 1000));
    const std::size_t n = 99801;  // 100 frames per envelope step
    auto s = makeEnvelope(Format{kRate, 1, std::int64_t(n)}, e);
    const Planar out = runStream(*s, {std::vector<float>(n, 0.5f)});
    EXPECT_EQ(out[0].front(), 0.0f);
    EXPECT_NEAR(out[0][50000], 0.5, 1e-6);
    EXPECT_NEAR(out[0].back(), 0.5 * std::sin(998 * std::numbers::pi / 1000), 1e-6);
    EXPECT_NEAR(out[0][150], 0.5 * (e[1] + e[2]) / 2, 1e-6);
}

TEST(MixChannels, LeavesMonoAlone)
{
    const std::vector<float> x = sine(100, 0.5, kRate, 1000);
    EXPECT_EQ(run("MixChannels(30, 40, 30, 40)", {x})[0], x);
}

TEST(Stretch, LengthsFollowThePercentForEveryChannel)
{
    const Planar in{sine(440, 0.5, kRate, at(1.0)), sine(440, 0.5, kRate, at(1.0))};
    EXPECT_EQ(run("TimeStretch(50)", in)[1].size(), at(2.0));
    EXPECT_EQ(run("Resample(200)", in)[1].size(), at(0.5));
    EXPECT_EQ(run("PitchShift(50)", in)[1].size(), at(1.0));
    EXPECT_EQ(stretchedFrames(441, 1), 44100);
}

TEST(Call, ReadsNumbersAndListsAndNamesWhatIsWrong)
{
    const Call c = parseCall(" Equalize ( [3] , [-50, 0,+2.5] ) ");
    EXPECT_EQ(c.name, "Equalize");
    ASSERT_EQ(c.args.size(), 2u);
    EXPECT_EQ(c.args[1], (std::vector<float>{-50, 0, 2.5f}));
    EXPECT_EQ(parseCall("Invert").args.size(), 0u);
    EXPECT_EQ(parseCall("Reverse()").args.size(), 0u);
    for (const char* bad : {"", "(1)", "LowPass(441", "LowPass(441 100)", "LowPass(441,)", "LowPass(x)",
                            "LowPass(1) junk", "Envelope([1, 2)"})
        EXPECT_THROW(parseCall(bad), std::invalid_argument) << bad;
    const Format f{kRate, 1, 10};
    EXPECT_THROW(makeTransform(f, parseCall("Lowpass(441, 100)")), std::invalid_argument);
    EXPECT_THROW(makeTransform(f, parseCall("LowPass(441)")), std::invalid_argument);
}

} // namespace
