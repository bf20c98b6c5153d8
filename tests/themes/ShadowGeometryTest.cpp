// Where the shadow strips go for a popup alone, under its button and beside its item, and
// the alpha they hold.
#include "themes/core/ShadowGeometry.h"

#include <gtest/gtest.h>

namespace themes {
namespace {

using gui::Rect;

std::optional<ShadowStrip> V(int l, int t, int r, int b, std::uint8_t e)
{
    return ShadowStrip{Rect(l, t, r, b), e, false};
}
std::optional<ShadowStrip> H(int l, int t, int r, int b, std::uint8_t e)
{
    return ShadowStrip{Rect(l, t, r, b), e, true};
}

TEST(ShadowGeometry, Scenarios)
{
    const std::uint8_t both = seStart | seEnd;
    struct Case {
        const char* name;
        gui::TRect item, popup;
        ShadowSet want; // V1, H1, V2, H2, V3, H3
    };
    const Case cases[] = {
        {"Nothing", {}, {}, {}},
        {"PopupAlone", {}, Rect(0, 0, 100, 50), {V(100, 4, 104, 50, seStart), H(4, 50, 104, 54, both)}},
        {"ItemAlone", Rect(10, 10, 20, 20), {}, {V(20, 14, 24, 20, seStart), H(14, 20, 24, 24, both)}},
        // A drop-down under its toolbar button: right of the button, right of and under the
        // popup, nothing between the two.
        {"StackedUnderAButton", Rect(100, 50, 150, 70), Rect(100, 70, 250, 200),
         {V(150, 54, 154, 70, seStart), std::nullopt, V(250, 74, 254, 200, seStart), H(104, 200, 254, 204, both)}},
        // A popup above and wider than its button: under the popup left of the button, right of
        // the button (from one below the popup, no corner) and under it, and under the popup
        // where it passes the button.
        {"StackedWiderPopupAbove", Rect(60, 100, 90, 120), Rect(0, 20, 120, 100),
         {V(120, 24, 124, 100, seStart), H(4, 100, 60, 104, seStart), V(90, 101, 94, 120, 0), H(64, 120, 94, 124, both),
          std::nullopt, H(90, 100, 124, 104, both)}},
        // A submenu right of its item: under the item up to its right edge; right of and under
        // the submenu.
        {"SubmenuBesideItsItem", Rect(10, 100, 200, 120), Rect(200, 95, 350, 300),
         {std::nullopt, H(14, 120, 200, 124, seStart), V(350, 99, 354, 304, both), H(204, 300, 350, 304, seStart)}},
        // A submenu opened to the left and starting higher than its item.
        {"SubmenuLeftOfItsItem", Rect(300, 100, 400, 120), Rect(150, 90, 300, 110),
         {V(300, 94, 304, 100, seStart), H(154, 110, 300, 114, seStart), V(400, 104, 404, 124, both),
          H(304, 120, 400, 124, seStart)}},
        {"ItemLowerThanASideSubmenu", Rect(0, 60, 100, 200), Rect(100, 50, 200, 150),
         {std::nullopt, H(4, 200, 100, 204, seStart), V(200, 54, 204, 154, both), H(100, 150, 200, 154, 0),
          V(100, 150, 104, 204, both)}},
        // Side by side but overlapping: no shadows at all.
        {"OverlappingSideBySide", Rect(0, 0, 100, 20), Rect(50, 5, 150, 100), {}},
    };
    for (const Case& c : cases) {
        const ShadowSet got = ShadowStrips(c.item, c.popup, 4);
        for (std::size_t i = 0; i < 6; ++i) {
            ASSERT_EQ(got[i].has_value(), c.want[i].has_value()) << c.name << " strip " << i;
            if (got[i]) {
                EXPECT_EQ(got[i]->Bounds, c.want[i]->Bounds) << c.name << " strip " << i;
                EXPECT_EQ(int(got[i]->Edges), int(c.want[i]->Edges)) << c.name << " strip " << i;
                EXPECT_EQ(got[i]->Horizontal, c.want[i]->Horizontal) << c.name << " strip " << i;
            }
        }
    }
}

std::vector<int> alphas(const std::vector<std::uint32_t>& px)
{
    std::vector<int> out;
    for (const std::uint32_t p : px) {
        EXPECT_EQ(p & 0xFFFFFFu, 0u); // black, premultiplied
        out.push_back(int(p >> 24));
    }
    return out;
}

TEST(ShadowAlpha, HorizontalStripWithBothCorners)
{
    // 10 x 4: corner A over columns 0..3 (dark at (3, 0)), the ramp 255 - 64 y over 4..5, corner
    // B over 6..9 (dark at its (0, 0)); e = (max(dx, dy) + dx + dy) x 128 div 4.
    const std::vector<int> want = {
        63, 127, 191, 255, 255, 255, 255, 191, 127, 63,  //
        31, 95,  159, 191, 191, 191, 191, 159, 95,  31,  //
        0,  63,  95,  127, 127, 127, 127, 95,  63,  0,   //
        0,  0,   31,  63,  63,  63,  63,  31,  0,   0,
    };
    EXPECT_EQ(alphas(FillHorzShadowAlpha(10, 4, seStart | seEnd)), want);
}

TEST(ShadowAlpha, VerticalStripWithItsStartCorner)
{
    // 4 x 7, start corner only: corner C over rows 0..3 (dark at (0, 3)), then the ramp
    // 255 - 64 x across.
    const std::vector<int> want = {
        63,  31,  0,   0,   //
        127, 95,  63,  0,   //
        191, 159, 95,  31,  //
        255, 191, 127, 63,  //
        255, 191, 127, 63,  //
        255, 191, 127, 63,  //
        255, 191, 127, 63,
    };
    EXPECT_EQ(alphas(FillVertShadowAlpha(4, 7, seStart)), want);
}

TEST(ShadowAlpha, AShortStripSplitsItsLengthBetweenTheCorners)
{
    // 5 long, 4 thick, both corners: two columns each, one ramp column between.
    const std::vector<int> a = alphas(FillHorzShadowAlpha(5, 4, seStart | seEnd));
    // Corner A of 2 x 4: dark point (3, 0) lies right of it: (1, 0) has dx 2: e = 128.
    EXPECT_EQ(a[1], 127);
    EXPECT_EQ(a[2], 255); // the ramp's top
    EXPECT_EQ(a[3], 127); // corner B's dark point (w - m, 0) = (-2, 0) lies left of it
    // One corner alone takes the whole length: dark point (3 - 4, 0).
    const std::vector<int> single = alphas(FillHorzShadowAlpha(3, 4, seEnd));
    EXPECT_EQ(single[0], 191);
    EXPECT_EQ(single[2], 63);
    EXPECT_TRUE(FillHorzShadowAlpha(0, 4, seStart).empty());
}

} // namespace
} // namespace themes
