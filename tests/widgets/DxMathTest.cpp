#include "widgets/core/DxMath.h"

#include <gtest/gtest.h>

using namespace widgets;

TEST(DxMath, GradientColorsRunFromStartToEnd)
{
    const auto c = BuildGradientColors({255, 255, 255}, {239, 235, 231}, 16, 1);
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c.front(), (TRgb{255, 255, 255}));
    EXPECT_EQ(c.back(), (TRgb{239, 235, 231}));
    EXPECT_EQ(c[1], (TRgb{254, 254, 253}));  // -16/15, -20/15, -24/15 rounded
    const auto swapped = BuildGradientColors({0, 0, 0}, {30, 60, 90}, 4, 3);
    EXPECT_EQ(swapped.front(), (TRgb{30, 60, 90}));
    EXPECT_EQ(swapped.back(), (TRgb{0, 0, 0}));
    EXPECT_EQ(BuildGradientColors({9, 9, 9}, {0, 0, 0}, 1, 1), (std::vector<TRgb>{{9, 9, 9}}));
    EXPECT_EQ(BuildGradientColors({0, 0, 0}, {0, 0, 0}, 999, 1).size(), 256u);
}
