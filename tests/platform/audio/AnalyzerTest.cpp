#include "platform/audio/Analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace audio;

namespace {

std::vector<std::int16_t> stereoSine(double bin, double amplitude, int frames, double phase = 0.0)
{
    std::vector<std::int16_t> s(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto v = std::int16_t(std::lround(32767 * amplitude *
                                                 std::sin(2 * std::numbers::pi * bin * i / kFftFrames + phase)));
        s[2 * i] = v;
        s[2 * i + 1] = v;
    }
    return s;
}

struct ToneCase {
    double bin;
    double amplitude;
};

void PrintTo(const ToneCase& c, std::ostream* os)
{
    *os << "bin " << c.bin << " amplitude " << c.amplitude;
}

class AnalyzerTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(AnalyzerTone, PeaksInItsBinScaledToHalfAtFullScale)
{
    const ToneCase c = GetParam();
    Analyzer a;
    const auto s = stereoSine(c.bin, c.amplitude, 1000, 0.3);
    a.push(s.data(), 1000, 2);
    float bins[kFftBins];
    ASSERT_TRUE(a.fft(bins));
    const int peak = int(std::max_element(bins, bins + kFftBins) - bins);
    EXPECT_EQ(peak, int(std::lround(c.bin)));
    EXPECT_NEAR(bins[peak], 0.5 * c.amplitude, 0.02 * c.amplitude + 0.002);
}

INSTANTIATE_TEST_SUITE_P(Bins, AnalyzerTone,
                         ::testing::Values(ToneCase{20, 1.0}, ToneCase{5, 0.5}, ToneCase{100, 0.25}, ToneCase{200, 1.0}));

TEST(Analyzer, OppositeChannelsCancelInTheMonoMixButNotInTheLevel)
{
    std::vector<std::int16_t> s(2048);
    for (std::size_t i = 0; i < 1024; ++i) {
        const auto v = std::int16_t(std::lround(20000 * std::sin(2 * std::numbers::pi * 10 * i / kFftFrames)));
        s[2 * i] = v;
        s[2 * i + 1] = std::int16_t(-v);
    }
    Analyzer a;
    a.push(s.data(), 1024, 2);
    float bins[kFftBins];
    ASSERT_TRUE(a.fft(bins));
    EXPECT_LT(*std::max_element(bins, bins + kFftBins), 1e-4);
    EXPECT_EQ(a.level() & 0xFFFF, 20000u);
    EXPECT_EQ(a.level() >> 16, 20000u);
}

TEST(Analyzer, LevelIsOfTheLastBufferAndFullScaleNegativeReads32768)
{
    Analyzer a;
    const std::int16_t loud[] = {-32768, 5, 100, -7};
    a.push(loud, 2, 2);
    EXPECT_EQ(a.level(), 32768u | (7u << 16));
    const std::int16_t quiet[] = {1, 2};
    a.push(quiet, 1, 2);
    EXPECT_EQ(a.level(), 1u | (2u << 16));
    const std::int16_t mono[] = {3, -9, 4};
    a.push(mono, 3, 1);
    EXPECT_EQ(a.level(), 9u | (9u << 16));
}

TEST(Analyzer, SpectrumUsesOnlyTheLast512Frames)
{
    Analyzer a;
    const auto first = stereoSine(30, 1.0, 600);
    a.push(first.data(), 600, 2);
    const auto second = stereoSine(60, 1.0, 512);
    for (int i = 0; i < 512; i += 100)  // in small buffers, as a capture hands them
        a.push(second.data() + 2 * i, std::size_t(std::min(100, 512 - i)), 2);
    float bins[kFftBins];
    ASSERT_TRUE(a.fft(bins));
    EXPECT_NEAR(bins[60], 0.5, 0.01);
    EXPECT_LT(bins[30], 0.01);
}

// A display that reads behind the newest frame sees the audio of that moment, a hole is
// silence, and a reach beyond what came or what is kept ends at the oldest frame there is.
TEST(Analyzer, SpectrumBehindTheNewestFrame)
{
    Analyzer a;
    const auto tone30 = stereoSine(30, 1.0, 4096);
    const auto tone60 = stereoSine(60, 1.0, 2048);
    a.push(tone30.data(), 4096, 2);
    a.push(nullptr, 1024, 2);
    a.push(tone60.data(), 2048, 2);
    struct Case {
        std::size_t behind;
        int peakBin;  // 0: silence
    } cases[] = {{0, 60}, {1536, 60}, {2048, 0}, {2560, 0}, {3072, 30}, {6000, 30}, {100000, 30}};
    for (const Case& c : cases) {
        float bins[kFftBins];
        ASSERT_TRUE(a.fft(bins, c.behind)) << c.behind;
        if (c.peakBin == 0) {
            EXPECT_LT(*std::max_element(bins, bins + kFftBins), 1e-6) << c.behind;
            continue;
        }
        EXPECT_NEAR(bins[c.peakBin], 0.5, 0.01) << c.behind;
        EXPECT_LT(bins[c.peakBin == 30 ? 60 : 30], 0.01) << c.behind;
    }
    EXPECT_EQ(a.frames(), 4096 + 1024 + 2048);

    // Beyond what the history keeps: the oldest kept frames.
    Analyzer b;
    const auto old = stereoSine(30, 1.0, 1024);
    const auto recent = stereoSine(60, 1.0, int(Analyzer::HistoryFrames));
    b.push(old.data(), 1024, 2);
    b.push(recent.data(), Analyzer::HistoryFrames, 2);
    float bins[kFftBins];
    ASSERT_TRUE(b.fft(bins, Analyzer::HistoryFrames * 2));
    EXPECT_NEAR(bins[60], 0.5, 0.01);
}

// A window that runs across the end of the kept history reads the same frames as the same
// audio pushed afresh.
TEST(Analyzer, AWindowAcrossTheHistorysEndReadsTheFramesInOrder)
{
    const int total = int(Analyzer::HistoryFrames) + 300;
    std::vector<std::int16_t> audio = stereoSine(30, 1.0, int(Analyzer::HistoryFrames));
    const auto tail = stereoSine(61, 0.7, 300);
    audio.insert(audio.end(), tail.begin(), tail.end());
    Analyzer a;
    a.push(audio.data(), Analyzer::HistoryFrames, 2);  // the history full once round
    a.push(audio.data() + 2 * Analyzer::HistoryFrames, 300, 2);
    for (const int behind : {0, 100, 299, 300, 511, 600}) {
        Analyzer fresh;
        fresh.push(audio.data() + 2 * (total - kFftFrames - behind), kFftFrames, 2);
        float got[kFftBins], want[kFftBins];
        ASSERT_TRUE(a.fft(got, std::size_t(behind)));
        ASSERT_TRUE(fresh.fft(want));
        for (int k = 0; k < kFftBins; ++k)
            ASSERT_FLOAT_EQ(got[k], want[k]) << "behind " << behind << " bin " << k;
    }
}

} // namespace
