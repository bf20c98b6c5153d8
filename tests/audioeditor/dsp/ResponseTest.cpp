// Magnitude of every pass, notch, peak and shelf filter measured on sox-made tones at three
// sample rates, against the analytic response of its design.
#include "audioeditor/dsp/Biquad.h"
#include "audioeditor/dsp/Contract.h"
#include "audioeditor/dsp/Transforms.h"
#include "tests/audioeditor/dsp/Signals.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

using namespace audioeditor::dsp;
using namespace dsptest;

namespace {

double butterworthDb(double f, double fc, double rate, int order, bool high)
{
    const double ratio = std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * fc / rate);
    const double x = high ? 1 / ratio : ratio;
    return -10 * std::log10(1 + std::pow(x, 2 * order));
}

struct FilterCase {
    const char* name;
    // The call with r standing for the frequency the dialogs pass (rate / 100).
    std::function<std::string(double r)> call;
    std::function<double(double f, double r, double rate)> reference;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

std::string fmt(const char* pattern, double r)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, r);
    return buffer;
}

const FilterCase kFilters[] = {
    {"LowPass8", [](double r) { return fmt("LowPass(%.9g, 100)", r); },
     [](double f, double r, double rate) { return butterworthDb(f, r, rate, 8, false); }},
    {"LowPass2", [](double r) { return fmt("LowPass(%.9g, 20)", r); },
     [](double f, double r, double rate) { return butterworthDb(f, r, rate, 2, false); }},
    {"HighPass5", [](double r) { return fmt("HighPass(%.9g, 50)", r); },
     [](double f, double r, double rate) { return butterworthDb(f, r, rate, 5, true); }},
    {"BandPassQ4", [](double r) { return fmt("BandPass(%.9g, 100)", r); },
     [](double f, double r, double rate) { return magnitudeDb({bandPass(rate, r, 4)}, f, rate); }},
    {"BandPassWide", [](double r) { return fmt("BandPass(%.9g, 1)", r); },
     [](double f, double r, double rate) { return magnitudeDb({bandPass(rate, r, 0.1)}, f, rate); }},
    {"Notch", [](double r) { return fmt("Notch(%.9g, 100)", r); },
     [](double f, double r, double rate) { return magnitudeDb({notch(rate, r, 4)}, f, rate); }},
    {"PeakEq", [](double r) { return fmt("PeakEq(50, %.9g, 100)", r); },
     [](double f, double r, double rate) { return magnitudeDb({peaking(rate, r, 4, 50)}, f, rate); }},
    {"LowShelf", [](double r) { return fmt("LowShelf(%.9g, -10, 100)", r); },
     [](double f, double r, double rate) { return magnitudeDb({lowShelf(rate, r, 1, -10)}, f, rate); }},
    {"HighShelf", [](double r) { return fmt("HighShelf(%.9g, 12, 50)", r); },
     [](double f, double r, double rate) { return magnitudeDb({highShelf(rate, r, 0.5, 12)}, f, rate); }},
};

class FilterResponse : public ::testing::TestWithParam<std::tuple<FilterCase, double>> {
protected:
    // One sox tone per rate and frequency, made once for the whole table.
    static const std::vector<float>& tone(double hz, double rate)
    {
        static QTemporaryDir dir;
        static std::map<std::pair<double, double>, std::vector<float>> tones;
        auto& t = tones[{hz, rate}];
        if (t.empty()) {
            Planar p = soxSignal(dir.path(), {"sine", QString::number(hz, 'g', 12), "vol", "0.1"}, rate, 1, 1.0);
            if (!p.empty())
                t = p[0];
        }
        return t;
    }
};

TEST_P(FilterResponse, FollowsTheDesignAtTheFrequencyAnOctaveEachSideAndTwoOctavesOut)
{
    const auto& [c, rate] = GetParam();
    const double r = rate / 100;
    for (double f : {r / 4, r / 2, r, 2 * r, 4 * r}) {
        const std::vector<float>& in = tone(f, rate);
        ASSERT_FALSE(in.empty());
        auto stream = makeTransform(Format{rate, 1, std::int64_t(in.size())}, parseCall(c.call(r)));
        const Planar out = runStream(*stream, {in}, 10000);
        ASSERT_EQ(out[0].size(), in.size());
        const std::size_t from = in.size() / 2, to = in.size();
        const double measured = db(std::abs(goertzel(out[0], f, rate, from, to)) /
                                   std::abs(goertzel(in, f, rate, from, to)));
        const double expected = c.reference(f, r, rate);
        if (expected < -90)
            EXPECT_LT(measured, -85) << c.name << " at " << f << " Hz";
        else
            EXPECT_NEAR(measured, expected, 0.5) << c.name << " at " << f << " Hz, rate " << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FilterResponse,
                         ::testing::Combine(::testing::ValuesIn(kFilters), ::testing::Values(22050.0, 44100.0, 48000.0)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(int(std::get<1>(info.param)));
                         });

// The dialogs' default steepness must not put any filter at or past Nyquist, whatever r is.
TEST(FilterClamp, NoSectionReachesNyquist)
{
    for (const char* call : {"LowPass(1e6, 100)", "HighPass(1e6, 100)", "BandPass(30000, 100)", "Notch(0, 100)",
                             "PeakEq(92, 1e9, 0)", "LowShelf(-5, -92, 0.001)", "HighShelf(1e7, 92, 1000)"}) {
        const double rate = 22050;
        std::vector<float> in = sine(1000, 0.5, rate, 22050);
        auto stream = makeTransform(Format{rate, 1, std::int64_t(in.size())}, parseCall(call));
        const Planar out = runStream(*stream, {in});
        for (float v : out[0])
            ASSERT_TRUE(std::isfinite(v)) << call;
    }
}

} // namespace
