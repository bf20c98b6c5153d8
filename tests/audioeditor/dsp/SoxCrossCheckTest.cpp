// The transforms against sox's effects of the same meaning, sample by sample where the effect
// is the same arithmetic, by length and pitch where it is not.
#include "audioeditor/dsp/Transforms.h"
#include "tests/audioeditor/dsp/Signals.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace audioeditor::dsp;
using namespace dsptest;

namespace {

constexpr double kRate = 44100;

struct SameCase {
    const char* call;
    const char* sox;
    double limitDb;  // peak difference allowed, dBFS; -inf: bit-identical
};

void PrintTo(const SameCase& c, std::ostream* os) { *os << c.call << " ~ sox " << c.sox; }

class SameAsSox : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameAsSox, DiffersFromSoxBelowTheLimit)
{
    const SameCase c = GetParam();
    QTemporaryDir dir;
    // Stereo: noise on the left, a tone pair on the right, well below full scale.
    const Planar left = soxSignal(dir.path(), {"whitenoise", "vol", "0.25"}, kRate, 1, 2.0);
    const Planar right = soxSignal(dir.path(), {"sine", "300", "sine", "2500", "remix", "1,2", "vol", "0.2"}, kRate, 1, 2.0);
    ASSERT_FALSE(left.empty() || right.empty());
    const Planar in{left[0], right[0]};
    const Planar theirs = soxEffect(dir.path(), in, kRate, QString(c.sox).split(' '));
    ASSERT_EQ(theirs.size(), 2u);
    auto stream = makeTransform(Format{kRate, 2, std::int64_t(in[0].size())}, parseCall(c.call));
    const Planar ours = runStream(*stream, in, 8192);
    for (std::size_t ch = 0; ch < 2; ++ch) {
        ASSERT_EQ(ours[ch].size(), theirs[ch].size()) << "channel " << ch;
        const double diff = peakDifference(ours[ch], theirs[ch]);
        if (std::isinf(c.limitDb))
            EXPECT_EQ(diff, 0.0) << "channel " << ch;
        else
            EXPECT_LT(db(diff), c.limitDb) << "channel " << ch;
    }
}

constexpr double kExact = -INFINITY;

INSTANTIATE_TEST_SUITE_P(
    Table, SameAsSox,
    ::testing::Values(SameCase{"LowPass(1000, 14)", "lowpass 1000", -80},
                      SameCase{"HighPass(3000, 14)", "highpass 3000", -80},
                      SameCase{"BandPass(1000, 100)", "bandpass 1000 4q", -80},
                      SameCase{"Notch(441, 50)", "bandreject 441 2q", -80},
                      SameCase{"LowShelf(441, -10, 100)", "bass -10 441 1s", -80},
                      SameCase{"LowShelf(200, 6, 50)", "bass 6 200 0.5s", -80},
                      SameCase{"HighShelf(3000, -10, 100)", "treble -10 3000 1s", -80},
                      SameCase{"PeakEq(6, 1000, 50)", "equalizer 1000 2q 6", -80},
                      SameCase{"Amplify(60)", "vol 0.6", -80},
                      SameCase{"Fade(0, 100)", "fade t 2", -80},
                      SameCase{"Reverse", "reverse", kExact},
                      SameCase{"MixChannels(30, 40, 70, 20)", "remix 1v0.3,2v0.4 1v0.7,2v0.2", -80}),
    [](const auto& info) { return std::to_string(info.index); });

struct PitchCase {
    const char* call;
    const char* sox;
    double lengthRatio;
    double frequency;  // of the 440 Hz tone afterwards
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.call << " ~ sox " << c.sox; }

class LikeSox : public ::testing::TestWithParam<PitchCase> {};

TEST_P(LikeSox, HasSoxsLengthAndPitchWithinOnePercent)
{
    const PitchCase c = GetParam();
    QTemporaryDir dir;
    const Planar in = soxSignal(dir.path(), {"sine", "440", "vol", "0.5"}, kRate, 2, 3.0);
    ASSERT_FALSE(in.empty());
    const Planar theirs = soxEffect(dir.path(), in, kRate, QString(c.sox).split(' '));
    ASSERT_FALSE(theirs.empty());
    auto stream = makeTransform(Format{kRate, 2, std::int64_t(in[0].size())}, parseCall(c.call));
    const Planar ours = runStream(*stream, in);
    const double expectedLength = double(in[0].size()) * c.lengthRatio;
    EXPECT_NEAR(double(ours[0].size()), expectedLength, 0.01 * expectedLength);
    EXPECT_NEAR(double(theirs[0].size()), expectedLength, 0.01 * expectedLength);
    EXPECT_EQ(ours[0].size(), ours[1].size());
    for (const Planar* p : {&ours, &theirs}) {
        const std::size_t n = (*p)[0].size();
        EXPECT_NEAR(toneFrequency((*p)[0], kRate, n / 4, 3 * n / 4), c.frequency, 0.01 * c.frequency)
            << (p == &ours ? "ours" : "sox's");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LikeSox,
                         ::testing::Values(PitchCase{"TimeStretch(150)", "tempo 1.5", 1 / 1.5, 440},
                                           PitchCase{"TimeStretch(50)", "tempo 0.5", 2.0, 440},
                                           PitchCase{"PitchShift(150)", "pitch 701.955", 1.0, 660},
                                           PitchCase{"PitchShift(80)", "pitch -386.314", 1.0, 352},
                                           PitchCase{"Resample(125)", "speed 1.25", 0.8, 550},
                                           PitchCase{"Resample(50)", "speed 0.5", 2.0, 220}),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
