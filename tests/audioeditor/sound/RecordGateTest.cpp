#include "audioeditor/sound/RecordGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace audioeditor;

namespace {

constexpr int kRate = 44100;

// Stretches of a 1 kHz stereo sine at a level in dBFS (-200 = silence), in milliseconds.
std::vector<float> stretches(std::initializer_list<std::pair<int, double>> parts)
{
    std::vector<float> out;
    std::int64_t n = 0;
    for (const auto& [ms, db] : parts) {
        const double amplitude = db <= -200 ? 0.0 : std::pow(10.0, db / 20.0);
        for (std::int64_t i = 0; i < std::int64_t(ms) * kRate / 1000; ++i, ++n) {
            const auto v = float(amplitude * std::sin(2 * M_PI * 1000.0 * double(n) / kRate));
            out.push_back(v);
            out.push_back(v);
        }
    }
    return out;
}

// Feeds the gate in capture-sized pieces of 50 ms, as the sound layer does.
std::vector<float> run(RecordGate& gate, const std::vector<float>& in)
{
    std::vector<float> out;
    const std::size_t piece = 2205 * 2;
    for (std::size_t i = 0; i < in.size(); i += piece)
        gate.process(in.data() + i, std::int64_t(std::min(piece, in.size() - i) / 2), out);
    return out;
}

double peakDb(const std::vector<float>& s, std::size_t fromFrame)
{
    float peak = 0;
    for (std::size_t i = fromFrame * 2; i < s.size(); ++i)
        peak = std::max(peak, std::abs(s[i]));
    return 20 * std::log10(std::max(peak, 1e-9f));
}

TEST(RecordGate, WithNothingOnEveryFrameIsKeptUnchanged)
{
    RecordGate gate(RecordSettings{}, kRate, 2);
    const auto in = stretches({{300, -12}, {200, -200}, {123, -3}});
    const auto out = run(gate, in);
    // The last, unfinished 10 ms window waits for more.
    ASSERT_LE(out.size(), in.size());
    EXPECT_GE(out.size(), in.size() - 441 * 2);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin()));
}

// Silence, a sound, silence again: only the sound and its release tail are kept.
TEST(RecordGate, TheGateKeepsTheSoundFromItsAttackToTheEndOfItsRelease)
{
    struct Case {
        int attackMs, releaseMs, soundMs;
        std::int64_t keptMs;  // expected, within 10 ms
    };
    for (const Case& c : {Case{100, 500, 1000, 1500}, Case{50, 200, 400, 600}, Case{300, 1000, 200, 0}}) {
        RecordSettings s;
        s.gateEnabled = true;
        s.attackTimeMs = c.attackMs;
        s.attackLevelDb = -30;
        s.releaseTimeMs = c.releaseMs;
        s.releaseLevelDb = -40;
        RecordGate gate(s, kRate, 2);
        const auto out = run(gate, stretches({{2000, -200}, {c.soundMs, -10}, {3000, -200}}));
        EXPECT_NEAR(double(out.size() / 2) * 1000 / kRate, double(c.keptMs), 10.0)
            << "attack " << c.attackMs << " release " << c.releaseMs << " sound " << c.soundMs;
    }
}

TEST(RecordGate, TheGateOpensAgainForALaterSound)
{
    RecordSettings s;
    s.gateEnabled = true;
    s.attackTimeMs = 50;
    s.releaseTimeMs = 100;
    RecordGate gate(s, kRate, 2);
    const auto out = run(gate, stretches({{500, -200}, {200, -6}, {1000, -200}, {300, -6}, {1000, -200}}));
    EXPECT_NEAR(double(out.size() / 2) * 1000 / kRate, 200 + 100 + 300 + 100, 20.0);
}

TEST(RecordGate, GainControlLiftsQuietSoundAndHoldsLoudSoundUnderTheHighLevel)
{
    RecordSettings s;
    s.agcLowDb = -18;
    s.agcHighDb = -6;
    s.agcRateMs = 500;
    {
        RecordGate gate(s, kRate, 2);
        gate.agcEnabled = true;
        const auto out = run(gate, stretches({{8000, -30}}));
        const double db = peakDb(out, out.size() / 2 - 44100);
        EXPECT_GE(db, -18.5) << "raised to the low level";
        EXPECT_LE(db, -5.9);
        EXPECT_GT(gate.gain(), 3.0);
    }
    {
        RecordGate gate(s, kRate, 2);
        gate.agcEnabled = true;
        const auto out = run(gate, stretches({{2000, -1}}));
        EXPECT_LE(peakDb(out, 441), -5.9) << "brought down at once";
    }
    {
        RecordGate gate(s, kRate, 2);
        const auto out = run(gate, stretches({{1000, -30}}));
        EXPECT_NEAR(peakDb(out, 0), -30, 0.1) << "off: untouched";
    }
}

} // namespace
