#include "audioeditor/formats/Quantizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace audioeditor {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Values past full scale clip to the nearer end, whatever their size; on-grid values are kept.
TEST(Quantizer, ClipsToTheNearerEndAndKeepsWholeSteps)
{
    struct Case {
        int bits;
        float in;
        std::int32_t out;
    };
    const Case cases[] = {
        {16, kInf, 32767},       {16, -kInf, -32768},          {16, 2.0f, 32767},
        {16, -2.0f, -32768},     {16, 0.5f, 16384},            {16, -1.0f, -32768},
        {8, kInf, 127},          {24, 1e10f, 8388607},         {24, -1e10f, -8388608},
        {31, 1e10f, 1073741823}, {31, -1e10f, -1073741824},    {16, 3.0f / 32768.0f, 3},
    };
    for (const Case& c : cases) {
        Quantizer q(c.bits);
        EXPECT_EQ(q.toInt(c.in), c.out) << c.bits << " bits, " << c.in;
    }
}

// Audio that is on the grid, off it, and mixed within eight samples.
std::vector<float> mixedAudio()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> level(-1.2f, 1.2f);
    std::vector<float> in;
    for (int i = 0; i < 40000; ++i)
        in.push_back(level(rng));
    for (int i = 0; i < 4000; ++i)
        in.push_back(float(i % 700 - 350) / 32768.0f);
    for (int i = 0; i < 4000; ++i)
        in.push_back(i % 3 == 0 ? level(rng) : float(i % 50) / 32768.0f);
    for (int i = 0; i < 4000; ++i)  // 16-bit audio amplified by 150 %: even steps stay on the grid
        in.push_back(float(i % 1000 - 500) * 1.5f / 32768.0f);
    in.insert(in.end(), {kInf, -kInf, std::nanf(""), 0.0f, -0.0f, 1.0f, 1e9f, -3e9f});
    return in;
}

// The eight-at-a-time conversion gives what one sample at a time gives, dither included.
TEST(Quantizer, SixteenBitsAtOnceEqualOneByOne)
{
    const std::vector<float> in = mixedAudio();
    Quantizer together(16);
    Quantizer single(16);
    std::vector<std::int16_t> out(in.size());
    together.toInt16(in.data(), in.size(), out.data());
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], std::int16_t(single.toInt(in[i]))) << "sample " << i << " = " << in[i];
}

// Pieces converted each from its own place (the dither values the pieces before it take skipped)
// come out as one pass over the whole, at every width that dithers; pieces of every size,
// whole groups of eight or not.
TEST(Quantizer, PiecesFromTheirPlaceEqualOnePass)
{
    const std::vector<float> in = mixedAudio();
    for (const int bits : {8, 16, 24}) {
        Quantizer whole(bits);
        std::vector<std::int32_t> expected(in.size());
        for (std::size_t i = 0; i < in.size(); ++i)
            expected[i] = whole.toInt(in[i]);
        for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(8), std::size_t(4099)}) {
            std::uint64_t before = 0;
            for (std::size_t at = 0; at < in.size(); at += piece) {
                const std::size_t n = std::min(piece, in.size() - at);
                Quantizer q(bits);
                q.skipDither(before);
                before += q.ditherTaken(in.data() + at, n);
                std::vector<std::int16_t> shorts(n);
                if (bits == 16)
                    q.toInt16(in.data() + at, n, shorts.data());
                for (std::size_t k = 0; k < n; ++k) {
                    const std::int32_t got = bits == 16 ? shorts[k] : q.toInt(in[at + k]);
                    ASSERT_EQ(got, expected[at + k]) << bits << " bits, pieces of " << piece << ", sample " << at + k;
                }
            }
        }
    }
}

} // namespace
} // namespace audioeditor
