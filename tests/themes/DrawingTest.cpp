// The drawing routines, fills and glyph effects on sentinel-filled surfaces; expected
// colours come from the formulas by hand. Runs at ratio 1 and, as themes_scale2, at 2.
#include "themes/Drawing.h"
#include "themes/Glyphs.h"
#include "themes/core/Brushed.h"
#include "themes/core/Colors.h"
#include "themes/core/Ramps.h"

#include "tests/themes/Probe.h"

#include <gtest/gtest.h>

#include <functional>

namespace themes {
namespace {

using gui::RGB;
using gui::Rect;
using themetest::at;
using themetest::Sentinel;
using themetest::sentinelSurface;
using themetest::untouchedOutside;

const std::map<char, TColor> Key = {{'.', Sentinel}, {'R', gui::clRed}, {'B', gui::clBlue}, {'W', gui::clWhite},
                                    {'K', gui::clBlack}, {'F', gui::clBtnFace}, {'H', gui::clBtnHighlight}};

TEST(Drawing, NothingIsDrawnForNone)
{
    using gui::clNone;
    const gui::TPoint pts[] = {{1, 1}, {5, 1}, {3, 4}};
    const std::pair<const char*, std::function<bool(Canvas&)>> calls[] = {
        {"FillRectColor", [](Canvas& c) { return FillRectColor(c, Rect(0, 0, 6, 6), clNone); }},
        {"FrameRectColor", [](Canvas& c) { TRect r = Rect(0, 0, 6, 6); return FrameRectColor(c, r, clNone, false); }},
        {"DrawLineColor", [](Canvas& c) { return DrawLineColor(c, 0, 0, 5, 5, clNone); }},
        {"PolylineColor", [&pts](Canvas& c) { return PolylineColor(c, pts, clNone); }},
        {"PolygonColor", [&pts](Canvas& c) { return PolygonColor(c, pts, clNone, clNone); }},
        {"RoundRectColor", [](Canvas& c) { return RoundRectColor(c, 0, 0, 6, 6, 2, 2, clNone, clNone); }},
        {"FillRectChecker", [](Canvas& c) { return FillRectChecker(c, Rect(0, 0, 6, 6), clNone, clNone); }},
    };
    for (const auto& [name, call] : calls) {
        QImage s = sentinelSurface(8, 8);
        bool answer = true;
        {
            Canvas c(s);
            answer = call(c);
            AlphaSetPixel(c, 1, 1, 200, clNone);
            PaintGradientRect(c, Rect(0, 0, 6, 6), clNone, gui::clWhite, 0);
            FillRectBrushed(c, std::nullopt, Rect(0, 0, 6, 6), clNone, 40);
        }
        EXPECT_FALSE(answer) << name;
        EXPECT_TRUE(untouchedOutside(s, {})) << name;
    }
}

TEST(Drawing, FrameRectColorShrinksAlsoForNone)
{
    QImage s = sentinelSurface(8, 8);
    Canvas c(s);
    TRect r = Rect(1, 1, 6, 5);
    EXPECT_TRUE(FrameRectColor(c, r, gui::clRed, true));
    EXPECT_EQ(r, Rect(2, 2, 5, 4));
    EXPECT_FALSE(FrameRectColor(c, r, gui::clNone, true));
    EXPECT_EQ(r, Rect(3, 3, 4, 3));
}

TEST(Drawing, OutlineOrFillAloneIsEnough)
{
    const gui::TPoint tri[] = {{1, 1}, {5, 1}, {1, 5}};
    QImage s = sentinelSurface(8, 8);
    {
        Canvas c(s);
        EXPECT_TRUE(PolygonColor(c, tri, gui::clNone, gui::clBlue));
        EXPECT_TRUE(RoundRectColor(c, 4, 4, 8, 8, 0, 0, gui::clRed, gui::clNone));
    }
    // The fill alone keeps its left and top edges; the frame alone leaves the inside as it was.
    EXPECT_TRUE(themetest::picture(s, Key, {"........", ".BBBB...", ".BBB....", ".BB.....", ".B..RRRR", "....R..R",
                                            "....R..R", "....RRRR"}));
}

TEST(Drawing, FrameRectTwoTone)
{
    struct Case {
        bool shrinkTopLeft;
        TRect after;
    };
    for (const Case& k : {Case{true, Rect(2, 2, 5, 4)}, Case{false, Rect(1, 1, 4, 3)}}) {
        QImage s = sentinelSurface(7, 6);
        TRect r = Rect(1, 1, 6, 5);
        {
            Canvas c(s);
            FrameRectTwoTone(c, r, gui::clRed, gui::clBlue, k.shrinkTopLeft);
        }
        EXPECT_EQ(r, k.after);
        // The bottom-right line runs on to left - 1, so it also owns the bottom-left corner.
        EXPECT_TRUE(themetest::picture(s, Key, {".......", ".RRRRB.", ".R...B.", ".R...B.", ".BBBBB.", "......."}));
    }
}

TEST(Drawing, CheckerFollowsTheBrushOrigin)
{
    for (const int ox : {0, 1}) {
        QImage s = sentinelSurface(6, 4);
        {
            Canvas c(s);
            c.setBrushOrigin({ox, 0});
            EXPECT_TRUE(FillRectChecker(c, Rect(1, 1, 5, 3), gui::clBtnFace, gui::clBtnHighlight));
        }
        if (ox == 0)
            EXPECT_TRUE(themetest::picture(s, Key, {"......", ".FHFH.", ".HFHF.", "......"}));
        else
            EXPECT_TRUE(themetest::picture(s, Key, {"......", ".HFHF.", ".FHFH.", "......"}));
    }
}

TEST(Drawing, AlphaSetPixelMixesWithWhatIsThere)
{
    struct Case {
        int alpha;
        TColor want;
    };
    // (255 a + 127) shr 8 over black, with a = alpha + 1 from 128 on.
    const Case cases[] = {{0, gui::clBlack}, {100, RGB(100, 100, 100)}, {128, RGB(128, 128, 128)}, {254, RGB(254, 254, 254)},
                          {255, gui::clWhite}, {300, gui::clWhite}};
    for (const Case& k : cases) {
        QImage s = sentinelSurface(3, 3, gui::clBlack);
        {
            Canvas c(s);
            AlphaSetPixel(c, 1, 1, k.alpha, gui::clWhite);
            AlphaSetPixel(c, 9, 9, k.alpha, gui::clWhite); // outside: nothing
        }
        EXPECT_EQ(at(s, 1, 1), k.want) << k.alpha;
        EXPECT_TRUE(untouchedOutside(s, Rect(1, 1, 2, 2), gui::clBlack));
    }
}

class Fills : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearGradientRamps();
        SetBrushedSeed(3);
    }
    void TearDown() override
    {
        ClearGradientRamps();
        FreeBrushedTextures();
    }
};

TEST_F(Fills, GradientBandsFollowTheRamp)
{
    // 5 steps from (0, 0, 0) to (100, 0, 200): red (2 + 100 i) div 4, blue (2 + 200 i) div 4.
    const TColor steps[] = {RGB(0, 0, 0), RGB(25, 0, 50), RGB(50, 0, 100), RGB(75, 0, 150), RGB(100, 0, 200)};
    for (const int direction : {0, 1}) {
        QImage s = sentinelSurface(9, 9);
        const TRect r = direction == 0 ? Rect(2, 3, 7, 6) : Rect(3, 2, 6, 7);
        {
            Canvas c(s);
            PaintGradientRect(c, r, gui::clBlack, RGB(100, 0, 200), direction);
        }
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                EXPECT_EQ(at(s, x, y), steps[direction == 0 ? x - r.Left : y - r.Top]) << x << "," << y;
        EXPECT_TRUE(untouchedOutside(s, r));
    }
}

TEST_F(Fills, ClippedGradientKeepsTheWholeRectanglesSteps)
{
    QImage s = sentinelSurface(9, 4);
    {
        Canvas c(s);
        c.intersectClip(Rect(4, 0, 6, 4));
        PaintGradientRect(c, Rect(2, 1, 7, 3), gui::clBlack, RGB(100, 0, 200), 0);
    }
    EXPECT_EQ(at(s, 4, 1), RGB(50, 0, 100));
    EXPECT_EQ(at(s, 5, 2), RGB(75, 0, 150));
    EXPECT_TRUE(untouchedOutside(s, Rect(4, 1, 6, 3)));
    // The ramp was built for the whole length, not for the visible part.
    EXPECT_NE(FindGradientRamp(5, gui::clBlack, RGB(100, 0, 200)), nullptr);
}

TEST_F(Fills, BrushedRowsComeFromTheRowTableAlignedToTheOrigin)
{
    const TColor colour = RGB(160, 170, 180);
    const gui::TPoint origin{-7, 3};
    const TRect r = Rect(2, 1, 30, 9);
    QImage s = sentinelSurface(32, 10);
    {
        Canvas c(s);
        FillRectBrushed(c, origin, r, colour, 40);
    }
    const BrushedSlot& slot = GetBrushedSlot(ColorToPixel(colour), 40);
    for (int y = r.Top; y < r.Bottom; ++y) {
        const BrushedRow& row = BrushedRowTable()[std::size_t((y - origin.Y + 65536) % 1024)];
        const auto& line = slot.Rows[std::size_t(row.Pattern)];
        const int len = int(line.size());
        for (int x = r.Left; x < r.Right; ++x) {
            const int i = ((x - (origin.X - row.Offset)) % len + len) % len;
            ASSERT_EQ(gui::toQRgb(at(s, x, y)), line[std::size_t(i)]) << x << "," << y;
        }
    }
    EXPECT_TRUE(untouchedOutside(s, r));
}

TEST_F(Fills, BrushedTextureIsTheSameWhenPaintedInPieces)
{
    const TRect whole = Rect(0, 0, 40, 12);
    QImage one = sentinelSurface(40, 12), pieces = sentinelSurface(40, 12);
    {
        Canvas c(one);
        FillRectBrushed(c, gui::TPoint{5, 2}, whole, gui::clBtnFace, 30);
    }
    {
        Canvas c(pieces);
        // An origin right of the piece still covers it from its left edge.
        FillRectBrushed(c, gui::TPoint{5, 2}, Rect(0, 0, 3, 12), gui::clBtnFace, 30);
        c.intersectClip(Rect(3, 5, 40, 12));
        FillRectBrushed(c, gui::TPoint{5, 2}, whole, gui::clBtnFace, 30);
        c.resetClip();
        FillRectBrushed(c, gui::TPoint{5, 2}, Rect(3, 0, 40, 5), gui::clBtnFace, 30);
    }
    EXPECT_EQ(one, pieces);
    EXPECT_EQ(BrushedSlotCount(), 1);
}

// A 4 x 3 glyph: black, white, grey 120, (200, 100, 0) on the top row, grey 180 and 181 and
// a transparent rest below.
class Glyph : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage img(4, 3, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        img.setPixel(0, 0, qRgb(0, 0, 0));
        img.setPixel(1, 0, qRgb(255, 255, 255));
        img.setPixel(2, 0, qRgb(120, 120, 120));
        img.setPixel(3, 0, qRgb(200, 100, 0));
        img.setPixel(0, 1, qRgb(180, 180, 180));
        img.setPixel(1, 1, qRgb(181, 181, 181));
        images.Add(img);
    }
    // Paints the glyph at (1, 1) over a 6 x 5 ground; answers its top two rows.
    std::vector<TColor> paint(const std::function<void(Canvas&, const TRect&)>& effect, TColor ground = RGB(0, 0, 255))
    {
        surface = sentinelSurface(6, 5, ground);
        {
            Canvas c(surface);
            effect(c, Rect(1, 1, 5, 4));
        }
        std::vector<TColor> out;
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 4; ++x)
                out.push_back(at(surface, x, y));
        EXPECT_TRUE(untouchedOutside(surface, Rect(1, 1, 5, 4), ground));
        return out;
    }
    ImageList images{4, 3};
    QImage surface;
};

TEST_F(Glyph, FadedMixesGlyphAndGroundPerChannel)
{
    const auto got = paint([this](Canvas& c, const TRect& r) { PaintGlyphFaded(c, r, images, 0, 128); });
    // (G x 128 + P x 127) shr 8 over blue (0, 0, 255).
    EXPECT_EQ(got[0], RGB(0, 0, 126));
    EXPECT_EQ(got[1], RGB(127, 127, 254));
    EXPECT_EQ(got[3], RGB(100, 50, 126));
    EXPECT_EQ(got[6], RGB(0, 0, 255)); // transparent: the ground stays
}

TEST_F(Glyph, TintedMixesTowardsTheColour)
{
    const auto got = paint([this](Canvas& c, const TRect& r) { PaintGlyphTinted(c, r, images, 0, 178, gui::clWindow); });
    // (255 x 77 + G x 178) shr 8.
    EXPECT_EQ(got[0], RGB(76, 76, 76));
    EXPECT_EQ(got[3], RGB(215, 146, 76));
    EXPECT_EQ(got[7], RGB(0, 0, 255));
}

TEST_F(Glyph, DarkeningFollowsTheGlyphsOwnBrightness)
{
    const TColor ground = RGB(200, 100, 40);
    const auto got = paint([this](Canvas& c, const TRect& r) { PaintGlyphDarkening(c, r, images, 0, 0); }, ground);
    // Black: k = 0 div 3 + 170; white: luminance 255 x 255 = 65025, shr 8 = 254, k = 84 + 170
    // = 254; (200, 100, 0): luminance
    // 76 x 200 + 150 x 100 = 30200, shr 8 = 117, div 3 = 39, k = 209.
    EXPECT_EQ(got[0], RGB(132, 66, 26));
    EXPECT_EQ(got[1], RGB(198, 99, 39));
    EXPECT_EQ(got[3], RGB(163, 81, 32));
    EXPECT_EQ(got[7], ground);
}

TEST_F(Glyph, BrightenedInvertsTheExtremesAndLifts)
{
    const auto got = paint([this](Canvas& c, const TRect& r) { PaintGlyphBrightened(c, r, images, 0, true); });
    EXPECT_EQ(got[0], RGB(255, 255, 255)); // black becomes white
    EXPECT_EQ(got[1], RGB(32, 32, 32));    // white becomes black
    EXPECT_EQ(got[2], RGB(152, 152, 152));
    EXPECT_EQ(got[3], RGB(232, 132, 32));
    const auto plain = paint([this](Canvas& c, const TRect& r) { PaintGlyphBrightened(c, r, images, 0, false); });
    EXPECT_EQ(plain[2], RGB(120, 120, 120));
}

TEST_F(Glyph, SilhouetteTakesDarkPixelsSolidTakesTheShape)
{
    const TColor ink = gui::clRed;
    const auto dark = paint([this, ink](Canvas& c, const TRect& r) { PaintGlyphSilhouette(c, r, images, 0, ink); });
    // Luminance below 46081: grey 180 (45900) is dark, grey 181 (46155) is not.
    const TColor blue = RGB(0, 0, 255);
    EXPECT_EQ(dark, (std::vector<TColor>{ink, blue, ink, ink, ink, blue, blue, blue}));
    const auto solid = paint([this, ink](Canvas& c, const TRect& r) { PaintGlyphSolid(c, r, images, 0, ink); });
    EXPECT_EQ(solid, (std::vector<TColor>{ink, ink, ink, ink, ink, ink, blue, blue}));
    // The one-bit rendering leaves white out.
    const auto mono = paint([this, ink](Canvas& c, const TRect& r) { PaintGlyphMono(c, r.Left, r.Top, images, 0, ink); });
    EXPECT_EQ(mono, (std::vector<TColor>{ink, blue, ink, ink, ink, ink, blue, blue}));
}

TEST_F(Glyph, EffectsCutTheImageToTheRectangle)
{
    surface = sentinelSurface(6, 5, gui::clWhite);
    {
        Canvas c(surface);
        PaintGlyphSolid(c, Rect(1, 1, 3, 2), images, 0, gui::clRed);
        PaintGlyphFaded(c, Rect(3, 3, 4, 4), images, 0, 255);
    }
    // 2 x 1 and 1 x 1 of the glyph: its black and white corner pixels, and the black one.
    EXPECT_EQ(at(surface, 1, 1), gui::clRed);
    EXPECT_EQ(at(surface, 2, 1), gui::clRed);
    EXPECT_EQ(at(surface, 3, 3), gui::clBlack);
    int changed = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            changed += at(surface, x, y) != gui::clWhite;
    EXPECT_EQ(changed, 3);
}

TEST(GlyphPattern, CentredPatternPlacesItsSetBits)
{
    // Two right-pointing chevrons, 8 x 5, centred in (0, 0, 12, 7): left (12 - 8 + 1) div 2 = 2,
    // top (7 - 5 + 1) div 2 = 1.
    const gui::Pattern8x8 chevrons{{0xCC, 0x66, 0x33, 0x66, 0xCC, 0, 0, 0}};
    QImage s = sentinelSurface(12, 7);
    {
        Canvas c(s);
        PaintPatternCentered(c, Rect(0, 0, 12, 7), 8, 5, chevrons, gui::clBlack);
    }
    EXPECT_TRUE(themetest::picture(s, Key, {"............", "..KK..KK....", "...KK..KK...", "....KK..KK..",
                                            "...KK..KK...", "..KK..KK....", "............"}));
}

} // namespace
} // namespace themes
