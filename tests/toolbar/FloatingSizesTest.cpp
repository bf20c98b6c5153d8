// A floating wrap toolbar's layouts: the list of sizes (widest first, the narrowest of each
// line count) and how a frame resize jumps between them.
#include "toolbar/core/FloatingSizes.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolbar {
namespace {

// Five 20 x 22 items with 4-pixel side margins. A wrapping layout is either as wide as its
// wrap width or as wide as its widest line.
TTBFloatingSize fiveItems(int wrap, bool fillsWrapWidth)
{
    constexpr int n = 5, item = 20, margins = 8, height = 22;
    int perLine = wrap == 0 ? n : std::max(1, (wrap - margins) / item);
    perLine = std::min(perLine, n);
    const int lines = (n + perLine - 1) / perLine;
    int width = margins + perLine * item;
    if (fillsWrapWidth && lines > 1 && wrap > width)
        width = wrap;
    return {width, lines * height, lines};
}

TEST(FloatingSizes, WidestFirstThenTheNarrowestOfEachLineCount)
{
    const std::vector<TTBFloatingSize> want = {{108, 22, 1}, {68, 44, 2}, {48, 66, 3}, {28, 110, 5}};
    for (const bool fills : {true, false}) {
        SCOPED_TRACE(fills ? "layout fills the wrap width" : "layout as wide as its widest line");
        int layouts = 0;
        const auto sizes = FloatingSizesOf(8, [&](int wrap) {
            ++layouts;
            return fiveItems(wrap, fills);
        });
        EXPECT_EQ(sizes, want);
        EXPECT_LE(layouts, 108);
    }
    // Told how wide each layout's content reaches, the walk skips the widths between and
    // finds the same list.
    int layouts = 0;
    const auto quick = FloatingSizesOf(8, [&](int wrap, int& content) {
        ++layouts;
        const TTBFloatingSize s = fiveItems(wrap, true);
        content = fiveItems(wrap, false).Width;
        return s;
    });
    EXPECT_EQ(quick, want);
    EXPECT_LE(layouts, 12);
    // A minimum above the narrowest layout stops the walk there.
    const auto sizes = FloatingSizesOf(50, [](int wrap) { return fiveItems(wrap, true); });
    EXPECT_EQ(sizes, (std::vector<TTBFloatingSize>{{108, 22, 1}, {68, 44, 2}, {50, 66, 3}}));
    // One item has one layout.
    const auto single = FloatingSizesOf(8, [](int) { return TTBFloatingSize{28, 22, 1}; });
    EXPECT_EQ(single, (std::vector<TTBFloatingSize>{{28, 22, 1}}));
}

// The same layouts grown by a 4-pixel frame and a 20-pixel caption.
std::vector<TTBFloatingSize> framed()
{
    return {{116, 42, 1}, {76, 64, 2}, {56, 86, 3}, {36, 130, 5}};
}

TEST(FloatResize, SnappingTable)
{
    struct Step {
        gui::TPoint cursor;
        gui::TRect want;
        int wantFloatRightX;
        bool wantMoved;
    };
    struct Case {
        const char* name;
        TTBSizeHandle handle;
        gui::TRect start;
        std::vector<Step> steps;
    };
    using gui::Rect;
    const gui::TRect widest = gui::Bounds(100, 100, 116, 42);
    const gui::TRect narrowest = gui::Bounds(100, 100, 36, 130);
    const Case cases[] = {
        {"right edge",
         twshRight,
         widest,
         {
             {{210, 120}, widest, 0, false},                     // 6 in: snaps back
             {{200, 120}, Rect(100, 100, 176, 164), 68, true},   // the largest layout not wider
             {{214, 120}, Rect(100, 100, 176, 164), 68, true},   // same direction: no snap
             {{220, 120}, widest, 0, false},                     // turned back, within the snap
             {{300, 120}, widest, 0, false},                     // nothing wider than the widest
             {{130, 120}, Rect(100, 100, 136, 230), 28, true},   // below every layout: the narrowest
         }},
        {"left edge grows to the smallest layout still wider",
         twshLeft,
         narrowest,
         {
             {{95, 150}, narrowest, 28, false},                 // within the snap
             {{80, 150}, Rect(60, 100, 136, 164), 68, true},    // 56 wide asked: 76 is the next wider
             {{0, 150}, Rect(20, 100, 136, 142), 0, true},      // the widest
         }},
        {"bottom edge sorts by height",
         twshBottom,
         widest,
         {
             {{150, 170}, Rect(100, 100, 156, 186), 48, true},  // 70 high asked: 86 is the next higher
             {{150, 141}, widest, 0, false},                    // turned back within the snap
         }},
        {"top edge",
         twshTop,
         gui::Bounds(100, 100, 76, 64),
         {
             {{120, 60}, Rect(100, 34, 136, 164), 28, true},   // 104 high asked: 130 is the next higher
             {{120, 200}, Rect(100, 122, 216, 164), 0, true},  // below the bottom: the shortest is the widest
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTBFloatResize r(c.handle, c.start, 4, c.start.Width() == 116 ? 0 : c.start.Width() - 8, framed());
        EXPECT_EQ(r.SnapDistance(), 12);
        int i = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(i++);
            gui::TRect got{};
            r.Track(s.cursor, got, c.start);
            EXPECT_EQ(got, s.want) << got.Left << "," << got.Top << "," << got.Right << "," << got.Bottom;
            EXPECT_EQ(r.NewFloatRightX(), s.wantFloatRightX);
            EXPECT_EQ(r.Moved(), s.wantMoved);
        }
    }
}

TEST(FloatResize, SnapDistanceShrinksBelowTheGapToTheNeighbours)
{
    struct Case {
        TTBSizeHandle handle;
        std::vector<TTBFloatingSize> sizes;
        gui::TRect start;
        int want;
    } cases[] = {
        {twshRight, {{116, 42, 1}, {110, 64, 2}, {60, 86, 3}}, gui::Bounds(0, 0, 116, 42), 5},
        {twshRight, {{116, 42, 1}, {110, 64, 2}, {104, 86, 3}}, gui::Bounds(0, 0, 110, 64), 5},
        {twshBottom, {{116, 42, 1}, {110, 45, 2}}, gui::Bounds(0, 0, 116, 42), 2},
        {twshRight, {{116, 42, 1}, {115, 64, 2}}, gui::Bounds(0, 0, 116, 42), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTBFloatResize(c.handle, c.start, 4, 0, c.sizes).SnapDistance(), c.want);
}

} // namespace
} // namespace toolbar
