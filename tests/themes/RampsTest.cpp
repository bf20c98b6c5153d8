// Gradient ramps and their cache, and the brushed texture's tables and cache.
#include "themes/core/Brushed.h"
#include "themes/core/Ramps.h"

#include <gtest/gtest.h>

#include <set>

namespace themes {
namespace {

using gui::RGB;
using gui::TColor;

class Ramps : public ::testing::Test {
protected:
    void SetUp() override { ClearGradientRamps(); }
    void TearDown() override { ClearGradientRamps(); }
};

TEST_F(Ramps, EntriesFollowTheTruncatedSteps)
{
    struct Case {
        const char* name;
        int n;
        TColor c1, c2;
        std::vector<TColor> want;
    };
    const Case cases[] = {
        // One entry: the first colour plus half the difference, truncated toward zero.
        {"OneIsTheMidpoint", 1, RGB(0, 0, 0), RGB(255, 100, 11), {RGB(127, 50, 5)}},
        {"OneFalling", 1, RGB(255, 0, 11), RGB(0, 0, 0), {RGB(128, 0, 6)}},
        // d = 4, g = 2: (2 + 100 i) div 4.
        {"Rising", 5, RGB(0, 0, 0), RGB(100, 0, 0), {RGB(0, 0, 0), RGB(25, 0, 0), RGB(50, 0, 0), RGB(75, 0, 0), RGB(100, 0, 0)}},
        // (2 - 100 i) div 4 truncates toward zero: a falling channel ends at C2 + 1.
        {"Falling", 5, RGB(0, 100, 0), RGB(0, 0, 0), {RGB(0, 100, 0), RGB(0, 76, 0), RGB(0, 51, 0), RGB(0, 26, 0), RGB(0, 1, 0)}},
        {"Two", 2, RGB(10, 200, 0), RGB(20, 100, 255), {RGB(10, 200, 0), RGB(20, 100, 255)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildGradientRamp(c.n, c.c1, c.c2), c.want) << c.name;
}

TEST_F(Ramps, AFallingRampIsFoundAgainByWhatItWasBuiltFrom)
{
    const GradientRamp& built = GetGradientRamp(5, RGB(0, 100, 0), RGB(0, 0, 0));
    EXPECT_EQ(FindGradientRamp(5, RGB(0, 100, 0), RGB(0, 0, 0)), &built);
    EXPECT_EQ(&GetGradientRamp(5, RGB(0, 100, 0), RGB(0, 0, 0)), &built);
    EXPECT_EQ(GradientRampCount(), 1);
    EXPECT_EQ(FindGradientRamp(4, RGB(0, 100, 0), RGB(0, 0, 0)), nullptr);
    EXPECT_EQ(FindGradientRamp(5, RGB(0, 100, 0), RGB(0, 1, 0)), nullptr);
}

TEST_F(Ramps, SixteenSlotsRoundRobin)
{
    for (int i = 0; i < 17; ++i)
        BuildGradientRamp(3, RGB(i, 0, 0), gui::clWhite);
    EXPECT_EQ(GradientRampCount(), 16);
    EXPECT_EQ(FindGradientRamp(3, RGB(0, 0, 0), gui::clWhite), nullptr);
    ASSERT_NE(FindGradientRamp(3, RGB(16, 0, 0), gui::clWhite), nullptr);
    ASSERT_NE(FindGradientRamp(3, RGB(1, 0, 0), gui::clWhite), nullptr);
}

class Brushed : public ::testing::Test {
protected:
    void SetUp() override { SetBrushedSeed(7); }
    void TearDown() override { FreeBrushedTextures(); }
};

TEST_F(Brushed, PatternsArePairsWithinTheirBounds)
{
    for (const std::vector<int>& p : BrushedPatterns()) {
        EXPECT_GE(p.size(), 100u);
        EXPECT_LE(p.size(), 200u);
        ASSERT_EQ(p.size() % 2, 0u);
        for (std::size_t j = 0; j < p.size(); j += 2) {
            EXPECT_LE(p[j], p[j + 1]);
            EXPECT_GE(p[j], -255);
            EXPECT_LE(p[j + 1], 255);
            EXPECT_LE(p[j + 1] - p[j], 300);
        }
    }
}

TEST_F(Brushed, RowTableOffsetsKeepTheRowParity)
{
    const auto& patterns = BrushedPatterns();
    std::set<int> used;
    const auto& rows = BrushedRowTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_GE(rows[i].Pattern, 0);
        ASSERT_LT(rows[i].Pattern, 8);
        EXPECT_EQ(rows[i].Offset % 2, int(i % 2)) << i;
        EXPECT_LT(std::size_t(rows[i].Offset), patterns[std::size_t(rows[i].Pattern)].size());
        used.insert(rows[i].Pattern);
    }
    EXPECT_EQ(used.size(), 8u);
}

TEST_F(Brushed, TheSeedDecidesTheTexture)
{
    const auto first = BrushedPatterns();
    SetBrushedSeed(7);
    EXPECT_EQ(BrushedPatterns(), first);
    SetBrushedSeed(8);
    EXPECT_NE(BrushedPatterns(), first);
}

TEST_F(Brushed, RenderedChannelsStopAt239)
{
    // Grey 128 at amplitude 256: each channel is 128 + v, cut to 0..239.
    const BrushedSlot& grey = GetBrushedSlot(0xFF808080u, 256);
    const auto& patterns = BrushedPatterns();
    for (std::size_t p = 0; p < 8; ++p) {
        ASSERT_EQ(grey.Rows[p].size(), patterns[p].size());
        for (std::size_t i = 0; i < patterns[p].size(); ++i) {
            const std::uint32_t c = std::uint32_t(std::clamp(128 + patterns[p][i], 0, 239));
            ASSERT_EQ(grey.Rows[p][i], 0xFF000000u | c << 16 | c << 8 | c);
        }
    }
    const BrushedSlot& white = GetBrushedSlot(0xFFFFFFFFu, 0);
    for (const auto& row : white.Rows)
        for (const std::uint32_t px : row)
            ASSERT_EQ(px, 0xFFEFEFEFu);
}

TEST_F(Brushed, SameKeyReusesItsSlotAndTheSeventeenthEvictsTheFirst)
{
    const BrushedSlot* first = &GetBrushedSlot(0xFF000001u, 40);
    EXPECT_EQ(&GetBrushedSlot(0xFF000001u, 40), first);
    EXPECT_EQ(BrushedSlotCount(), 1);
    for (std::uint32_t k = 2; k <= 16; ++k)
        GetBrushedSlot(0xFF000000u | k, 40);
    EXPECT_EQ(BrushedSlotCount(), 16);
    EXPECT_NE(FindBrushedSlot(0xFF000001u, 40), nullptr);
    GetBrushedSlot(0xFF000011u, 40);
    EXPECT_EQ(BrushedSlotCount(), 16);
    EXPECT_EQ(FindBrushedSlot(0xFF000001u, 40), nullptr);
    EXPECT_NE(FindBrushedSlot(0xFF000002u, 40), nullptr);
    ResetBrushedCache();
    EXPECT_EQ(BrushedSlotCount(), 0);
}

} // namespace
} // namespace themes
