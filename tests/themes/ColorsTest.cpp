// Colour arithmetic against values worked out by hand from the formulas.
#include "themes/core/Colors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace themes {
namespace {

using gui::RGB;

struct MixCase {
    const char* name;
    TColor c1, c2;
    int w;
    TColor want;
};

TEST(Colors, MixColorScalesByTheWeightOver256)
{
    const MixCase cases[] = {
        // 255 of the first colour still loses 1/256: white becomes 254.
        {"FullFirst", gui::clWhite, gui::clBlack, 255, RGB(254, 254, 254)},
        {"FullSecond", gui::clBlack, RGB(255, 128, 1), 0, RGB(254, 127, 0)},
        // System colours resolve first: a quarter button face (212, 208, 200), three quarters white.
        {"SystemColours", gui::clBtnFace, gui::clWindow, 64, RGB(243, 242, 240)},
    };
    for (const MixCase& c : cases)
        EXPECT_EQ(MixColor(c.c1, c.c2, c.w), c.want) << c.name;
    EXPECT_EQ(MixColorNearest(gui::clBtnFace, gui::clWindow, 64), RGB(243, 242, 240));
}

TEST(Colors, BlendColorsRoundsPercentBelow100AndPerMilleFrom100)
{
    EXPECT_EQ(BlendColors(gui::clBlack, gui::clWhite, 50), RGB(128, 128, 128));
    EXPECT_EQ(BlendColors(gui::clBlack, gui::clWhite, 500), RGB(128, 128, 128));
    EXPECT_EQ(BlendColors(RGB(10, 20, 31), RGB(20, 41, 0), 50), RGB(15, 31, 16));
    EXPECT_EQ(BlendColors(RGB(10, 20, 31), RGB(20, 41, 0), 500), RGB(15, 31, 16));
    // 100 already counts per mille: a tenth of the first colour.
    EXPECT_EQ(BlendColors(gui::clWhite, gui::clBlack, 100), RGB(26, 26, 26));
}

TEST(Colors, ShiftBrightnessAndPixelOrder)
{
    EXPECT_EQ(ShiftColorChannels(RGB(10, 250, 128), 24), RGB(34, 255, 152));
    EXPECT_EQ(ShiftColorNearest(RGB(10, 250, 128), -32), RGB(0, 218, 96));
    // (76 x 212 + 150 x 208 + 30 x 200) shr 8 for button face.
    EXPECT_EQ(ColorBrightness(gui::clBtnFace), 208);
    // 256 x 100 is not below 100 x 256; 256 x 99 is.
    EXPECT_FALSE(IsBrightnessBelow(RGB(100, 100, 100), 100));
    EXPECT_TRUE(IsBrightnessBelow(RGB(99, 99, 99), 100));
    EXPECT_FALSE(IsBrightnessBelow(gui::clWhite, 100));
    EXPECT_TRUE(IsBrightnessBelow(gui::clBtnShadow, 129));
    EXPECT_EQ(ColorToPixel(RGB(0x11, 0x22, 0x33)), 0xFF112233u);
    EXPECT_EQ(ColorToPixel(gui::clHighlight), 0xFF0A246Au);
}

TEST(Colors, WeightedDistanceAndDarknessScale)
{
    EXPECT_NEAR(WeightedColorDistance(gui::clWhite, gui::clBlack), std::sqrt(195.0 * 195 + 390.0 * 390 + 65.0 * 65), 1e-3);
    EXPECT_NEAR(WeightedColorDistance(RGB(255, 0, 0), gui::clBlack), 195.0, 1e-3);
    EXPECT_FLOAT_EQ(ScaleContrastForDarkness(50, 220), 50);
    EXPECT_FLOAT_EQ(ScaleContrastForDarkness(50, 0), 100);
    EXPECT_FLOAT_EQ(ScaleContrastForDarkness(50, 110), 75);
    // On black the needed distance doubles.
    EXPECT_FALSE(ColorsContrast(RGB(60, 60, 60), gui::clBlack, true, 60));
    EXPECT_TRUE(ColorsContrast(RGB(60, 60, 60), gui::clBlack, false, 60));
}

struct ContrastCase {
    const char* name;
    TColor c, bk;
    float k;
    TColor want; // clNone: only the distance is checked
    bool darker;
};

TEST(Colors, EnsureContrastMovesOnlyWhatIsTooClose)
{
    const ContrastCase cases[] = {
        {"FarEnoughStays", RGB(0, 0, 0), gui::clWhite, 50, RGB(0, 0, 0), false},
        // Grey 240 on white, K 100: along the grey axis to 441.4 - 100 from black: grey 197.
        {"LightGreyOnWhiteDarkens", RGB(240, 240, 240), gui::clWhite, 100, RGB(197, 197, 197), true},
        // Grey 20 on black: K doubles to 200 and the colour moves out to grey 116.
        {"DarkGreyOnBlackLightens", RGB(20, 20, 20), gui::clBlack, 100, RGB(116, 116, 116), false},
    };
    for (const ContrastCase& c : cases) {
        TColor got = c.c;
        EnsureContrast(got, c.bk, c.k);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(Colors, PushedColourKeepsTheContrastDistance)
{
    // A coloured case off the grey axis: the new colour lies at the scaled distance, within
    // what rounding to whole channels allows.
    TColor c = RGB(200, 190, 230);
    const TColor bk = RGB(230, 220, 240);
    EnsureContrast(c, bk, 60);
    EXPECT_NEAR(WeightedColorDistance(c, bk), 60.0, 2.0);
    EXPECT_LT(ColorBrightness(c), ColorBrightness(RGB(200, 190, 230)));
}

TEST(Colors, PushColorAwayWhenItsLineNeverComesCloseEnough)
{
    // Red against yellow: the line from black through red passes 390 away from yellow, so no
    // point on it is 10 away; the nearest point, red itself, is kept instead of a root of a
    // negative number.
    TColor c = RGB(255, 0, 0);
    PushColorAway(c, RGB(255, 255, 0), 10);
    EXPECT_EQ(c, RGB(255, 0, 0));
    // The background reached exactly at the contrast distance: the root's argument is about 0.
    TColor grey = RGB(128, 128, 128);
    PushColorAway(grey, gui::clWhite, WeightedColorDistance(grey, gui::clWhite));
    EXPECT_EQ(grey, RGB(128, 128, 128));
}

TEST(Colors, HslRoundTripsAndGreys)
{
    double h = 1, s = 1, l = 0;
    ColorToHSL(RGB(128, 128, 128), h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_NEAR(l, 128 / 255.0, 1e-12);
    EXPECT_EQ(HSLToColor(0.3, 0, 0.2), RGB(51, 51, 51));
    for (const TColor c : {RGB(10, 36, 106), RGB(255, 0, 0), RGB(212, 208, 200), RGB(1, 254, 77), RGB(90, 20, 200)}) {
        ColorToHSL(c, h, s, l);
        EXPECT_EQ(HSLToColor(h, s, l), c) << std::hex << c;
    }
}

TEST(Colors, FillAndCopyLongs)
{
    std::uint32_t v[6] = {1, 2, 3, 4, 5, 6};
    CopyLongs(v, v + 1, 4); // overlapping forward copy
    EXPECT_EQ((std::vector<std::uint32_t>(v, v + 6)), (std::vector<std::uint32_t>{1, 1, 2, 3, 4, 6}));
    CopyLongs(v, v, 6);
    FillLongs(v + 4, 2, 9);
    FillLongs(v, 0, 7);
    EXPECT_EQ((std::vector<std::uint32_t>(v, v + 6)), (std::vector<std::uint32_t>{1, 1, 2, 3, 9, 9}));
}

} // namespace
} // namespace themes
