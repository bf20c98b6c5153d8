#include "platform/gui/core/Rect.h"

#include <gtest/gtest.h>

namespace gui {

void PrintTo(const TRect& r, std::ostream* os)
{
    *os << '(' << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ')';
}

namespace {

struct BinaryCase {
    const char* what;
    TRect a;
    TRect b;
    bool intersects;
    TRect intersection;
    bool unites;
    TRect unionRect;
};

const BinaryCase binaryCases[] = {
    {"overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}, true, {0, 0, 15, 15}},
    {"edges only touch", {0, 0, 10, 10}, {10, 0, 20, 10}, false, {}, true, {0, 0, 20, 10}},
    {"corner touch", {0, 0, 10, 10}, {10, 10, 20, 20}, false, {}, true, {0, 0, 20, 20}},
    {"one pixel overlap", {0, 0, 10, 10}, {9, 9, 20, 20}, true, {9, 9, 10, 10}, true, {0, 0, 20, 20}},
    {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}, true, {0, 0, 10, 10}},
    {"apart", {0, 0, 2, 2}, {5, 5, 6, 6}, false, {}, true, {0, 0, 6, 6}},
    {"empty A ignored by union", {3, 3, 3, 9}, {5, 5, 6, 6}, false, {}, true, {5, 5, 6, 6}},
    {"inverted B ignored by union", {1, 1, 4, 4}, {9, 9, 2, 2}, false, {}, true, {1, 1, 4, 4}},
    {"both empty", {3, 3, 3, 9}, {7, 7, 2, 7}, false, {}, false, {}},
    {"negative coordinates", {-10, -10, 0, 0}, {-5, -20, 5, -4}, true, {-5, -10, 0, -4}, true, {-10, -20, 5, 0}},
};

class RectBinary : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(RectBinary, IntersectAndUnionFollowGdi)
{
    const BinaryCase& c = GetParam();
    TRect dst{99, 99, 99, 99};
    EXPECT_EQ(IntersectRect(dst, c.a, c.b), c.intersects);
    EXPECT_EQ(dst, c.intersection);
    dst = TRect{99, 99, 99, 99};
    EXPECT_EQ(IntersectRect(dst, c.b, c.a), c.intersects) << "symmetric";
    EXPECT_EQ(dst, c.intersection);
    dst = TRect{99, 99, 99, 99};
    EXPECT_EQ(UnionRect(dst, c.a, c.b), c.unites);
    EXPECT_EQ(dst, c.unionRect);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectBinary, ::testing::ValuesIn(binaryCases),
                         [](const auto& info) {
                             std::string s = info.param.what;
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return s;
                         });

TEST(Rect, RightAndBottomAreExclusive)
{
    const TRect r = Rect(2, 3, 5, 7);
    EXPECT_EQ(r.Width(), 3);
    EXPECT_EQ(r.Height(), 4);
    const struct {
        TPoint p;
        bool in;
    } probes[] = {{{2, 3}, true}, {{4, 6}, true}, {{5, 6}, false}, {{4, 7}, false}, {{1, 3}, false}, {{2, 2}, false}};
    for (const auto& probe : probes)
        EXPECT_EQ(PtInRect(r, probe.p), probe.in) << probe.p.X << ',' << probe.p.Y;
    EXPECT_FALSE(PtInRect(Rect(5, 5, 5, 9), Point(5, 5))) << "an empty rectangle holds no point";
}

TEST(Rect, EmptinessCountsInvertedRectangles)
{
    EXPECT_TRUE(IsRectEmpty(Rect(0, 0, 0, 0)));
    EXPECT_TRUE(IsRectEmpty(Rect(0, 0, 10, 0)));
    EXPECT_TRUE(IsRectEmpty(Rect(10, 0, 0, 10)));
    EXPECT_TRUE(IsRectEmpty(Rect(0, 10, 10, 0)));
    EXPECT_FALSE(IsRectEmpty(Rect(0, 0, 1, 1)));
    EXPECT_FALSE(IsRectEmpty(Rect(-3, -3, -2, -2)));
}

TEST(Rect, OffsetAndInflateMoveEverySide)
{
    TRect r = Rect(1, 2, 3, 4);
    OffsetRect(r, 10, -5);
    EXPECT_EQ(r, Rect(11, -3, 13, -1));
    InflateRect(r, 2, 1);
    EXPECT_EQ(r, Rect(9, -4, 15, 0));
    InflateRect(r, -4, -3);
    EXPECT_EQ(r, Rect(13, -1, 11, -3)) << "shrinking past the middle inverts, as GDI does";
    EXPECT_TRUE(IsRectEmpty(r));
}

TEST(Rect, QRectConversionKeepsTheCoveredPixels)
{
    const TRect r = Rect(2, 3, 5, 7);
    const QRect q = r.toQRect();
    EXPECT_EQ(q, QRect(QPoint(2, 3), QPoint(4, 6)));
    EXPECT_EQ(TRect::fromQRect(q), r);
    EXPECT_EQ(Bounds(2, 3, 3, 4), r);
}

} // namespace
} // namespace gui
