#include "skin/core/SliderMath.h"

#include <gtest/gtest.h>

using namespace skin;

struct MapCase {
    int ruler, thumb, client;
    bool vertical, smooth;
    int value, pixel;  // ValueToPixel(value) == pixel
};

TEST(SliderMath, ValueToPixelTable)
{
    const MapCase cases[] = {
        {215, 9, 9, false, true, 0, 0},       {215, 9, 9, false, true, 100, 206},
        {215, 9, 9, false, true, 50, 103},    {215, 9, 9, false, true, 25, 52},  // 51.5 -> 52
        {110, 10, 0, false, true, 35, 35},    {110, 10, 0, false, true, 5, 5},
        {100, 17, 100, true, true, 0, 83},    {100, 17, 100, true, true, 100, 0},  // minimum at the bottom
        {9, 9, 9, false, true, 70, 0},        {5, 9, 9, false, true, 70, 0},       // no track: thumb at 0
    };
    for (const MapCase& c : cases) {
        TSliderAxis a{c.ruler, c.thumb, c.client, c.vertical, 0, 100, 10, c.smooth};
        EXPECT_EQ(a.ValueToPixel(c.value), c.pixel) << c.ruler << "/" << c.value;
    }
}

TEST(SliderMath, PixelToValueSmoothAndSnapped)
{
    TSliderAxis h{110, 10, 0, false, 0, 100, 10, true};
    EXPECT_EQ(h.PixelToValue(0), 0);
    EXPECT_EQ(h.PixelToValue(37), 37);
    h.Smooth = false;
    const std::pair<int, int> snapped[] = {{37, 30}, {39, 30}, {40, 40}, {99, 90}, {100, 100}, {4, 0}};
    for (auto [p, v] : snapped)
        EXPECT_EQ(h.PixelToValue(p), v) << p;
    // Thumb positions snap to multiples of 10 as well.
    EXPECT_EQ(h.ThumbPosition(37), 30);
    EXPECT_EQ(h.ThumbPosition(-20), 0);
    EXPECT_EQ(h.ThumbPosition(500), 100);

    TSliderAxis v{100, 17, 100, true, 0, 100, 10, true};
    EXPECT_EQ(v.PixelToValue(83), 0);
    EXPECT_EQ(v.PixelToValue(0), 100);
}

TEST(SliderMath, NoTrackGivesMinimum)
{
    for (int ruler : {0, 9, 5}) {
        TSliderAxis a{ruler, 9, 9, false, 20, 80, 10, true};
        EXPECT_EQ(a.PixelToValue(3), 20) << ruler;
        EXPECT_EQ(a.ThumbPosition(3), 0) << ruler;
    }
}

TEST(SliderMath, StepTable)
{
    struct S { int k, value, result; };
    const S cases[] = {{1, 25, 0}, {2, 25, 100}, {3, 25, 30}, {4, 25, 10}, {3, 30, 40}, {4, 30, 20}, {4, 0, -10}};
    for (const S& s : cases)
        EXPECT_EQ(sliderStepValue(s.k, s.value, 0, 100, 10), s.result) << s.k << "," << s.value;
}

TEST(SliderMath, RulerPiecesRepeatTheMiddle)
{
    // 10-pixel picture, edges 2: middle 6. Control 25: a = 21, n = 3, r = 3.
    const std::vector<TRulerPiece> expected{{0, 0, 8}, {2, 8, 6}, {2, 14, 6}, {5, 20, 5}};
    EXPECT_EQ(rulerPieces(10, 2, 25), expected);
    // Exactly one middle: a = 6, n = 1, r = 0 -> the last piece is the end.
    EXPECT_EQ(rulerPieces(10, 2, 10), (std::vector<TRulerPiece>{{0, 0, 8}, {8, 8, 2}}));
    // The pieces tile the control with no gap or overlap.
    for (int len : {10, 11, 16, 17, 215, 140}) {
        int end = 0;
        for (const TRulerPiece& p : rulerPieces(10, 2, len)) {
            EXPECT_LE(p.Dest, end) << len;
            end = std::max(end, p.Dest + p.Length);
        }
        EXPECT_EQ(end, len) << len;
    }
}

TEST(SliderMath, RulerTooShortForItsEdgesIsDrawnOnce)
{
    EXPECT_EQ(rulerPieces(10, 5, 215), (std::vector<TRulerPiece>{{0, 0, 10}}));
    EXPECT_EQ(rulerPieces(4, 3, 215), (std::vector<TRulerPiece>{{0, 0, 4}}));
}

TEST(SliderMath, TickIntervalTable)
{
    struct T { int track, range, step, m; };
    const T cases[] = {
        {130, 100, 10, 10},  // 10 intervals, (130 - 11) div 10 = 11 px apart
        {30, 100, 10, 20},   // 10 -> 1 px; 20 -> 5 intervals, (30 - 6) div 5 = 4 px
        {8, 100, 10, 60},    // nothing fits: the first multiple that leaves a single interval
        {100, 5, 10, 5},     // increment wider than the range: one interval, marks at both ends
        {206, 100, 1, 2},    // 1 -> (206 - 101) div 100 = 1; 2 -> (206 - 51) div 50 = 3
    };
    for (const T& t : cases)
        EXPECT_EQ(tickInterval(t.track, t.range, t.step), t.m) << t.track << "/" << t.range << "/" << t.step;
}
