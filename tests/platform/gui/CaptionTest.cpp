// The caption bar, the caption close button and the constant-alpha blend, probed per logical
// pixel at the binary's ratio (1 here, 2 in gui_scale2).
#include "platform/gui/Canvas.h"
#include "platform/gui/Caption.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtColor.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace gui {
namespace {

constexpr TColor Sentinel = RGB(0x13, 0x57, 0x9B);

QImage surface(int w, int h, TColor fill = Sentinel)
{
    QImage s = Canvas::makeSurface(QSize(w, h), qRound(qApp->devicePixelRatio()));
    s.fill(toQRgb(fill));
    return s;
}

// The logical pixel's colour, clNone when its block is not one colour.
TColor at(const QImage& s, int x, int y)
{
    const int r = qRound(s.devicePixelRatio());
    const QRgb first = s.pixel(x * r, y * r);
    for (int dy = 0; dy < r; ++dy)
        for (int dx = 0; dx < r; ++dx)
            if (s.pixel(x * r + dx, y * r + dy) != first)
                return clNone;
    return fromQRgb(first);
}

int changedOutside(const QImage& s, const TRect& rect)
{
    const int r = qRound(s.devicePixelRatio());
    int n = 0;
    for (int y = 0; y < s.height() / r; ++y)
        for (int x = 0; x < s.width() / r; ++x)
            n += !PtInRect(rect, {x, y}) && at(s, x, y) != Sentinel;
    return n;
}

bool near(TColor c, int r, int g, int b)
{
    return std::abs(GetRValue(c) - r) <= 1 && std::abs(GetGValue(c) - g) <= 1 && std::abs(GetBValue(c) - b) <= 1;
}

TEST(AlphaBlend, ConstantAlphaTimesSourceAlpha)
{
    QImage s = surface(5, 3, clWhite);
    QImage src(3, 1, QImage::Format_ARGB32_Premultiplied);
    src.setPixel(0, 0, qRgba(0, 0, 0, 255));
    src.setPixel(1, 0, qRgba(0, 0, 0, 0));
    src.setPixel(2, 0, qRgba(128, 0, 0, 128)); // premultiplied: half-opaque full red
    {
        Canvas c(s);
        c.excludeClip(Rect(3, 2, 4, 3));
        c.alphaBlend(Point(1, 1), src, 128);
        c.alphaBlend(Point(1, 2), src, 128);
        c.alphaBlend(Point(1, 0), src, 0); // nothing at 0
    }
    // Black at 128/255 over white: 255 x (1 - 128/255) = 127. Red: 128 x 128/255 + 255 x
    // (1 - 64.25/255) = 255; green and blue 190.75.
    EXPECT_TRUE(near(at(s, 1, 1), 127, 127, 127));
    EXPECT_EQ(at(s, 2, 1), clWhite);
    EXPECT_TRUE(near(at(s, 3, 1), 255, 191, 191));
    EXPECT_EQ(at(s, 3, 2), clWhite); // clipped away
    EXPECT_EQ(at(s, 1, 0), clWhite);
    EXPECT_EQ(at(s, 0, 1), clWhite);
    EXPECT_EQ(at(s, 4, 1), clWhite);
}

TEST(Caption, GradientRunsFromCaptionToGradientCaption)
{
    struct Case {
        unsigned flags;
        TColor left, right;
    };
    const Case cases[] = {
        {DC_ACTIVE | DC_GRADIENT, clActiveCaption, clGradientActiveCaption},
        {DC_GRADIENT, clInactiveCaption, clGradientInactiveCaption},
        {DC_ACTIVE, clActiveCaption, clActiveCaption},
        {0, clInactiveCaption, clInactiveCaption},
    };
    for (const Case& k : cases) {
        QImage s = surface(24, 8);
        {
            Canvas c(s);
            EXPECT_TRUE(DrawCaption(c, Rect(2, 1, 22, 7), QString(), partFont(QStringLiteral("Tahoma"), 8), k.flags));
        }
        EXPECT_EQ(at(s, 2, 1), ColorToRGB(k.left)) << k.flags;
        EXPECT_EQ(at(s, 21, 6), ColorToRGB(k.right)) << k.flags;
        // Every column is one colour, between the ends channel by channel.
        for (int x = 2; x < 22; ++x) {
            const TColor top = at(s, x, 1);
            EXPECT_EQ(at(s, x, 6), top);
            const TColor a = ColorToRGB(k.left), b = ColorToRGB(k.right);
            EXPECT_GE(GetBValue(top), std::min(GetBValue(a), GetBValue(b)));
            EXPECT_LE(GetBValue(top), std::max(GetBValue(a), GetBValue(b)));
        }
        EXPECT_EQ(changedOutside(s, Rect(2, 1, 22, 7)), 0);
    }
}

TEST(Caption, TextIsDrawnInTheCaptionTextColourInsideTheBar)
{
    QImage s = surface(80, 18);
    {
        Canvas c(s);
        DrawCaption(c, Rect(0, 1, 60, 17), QStringLiteral("Toolbar caption that is long"),
                    partFont(QStringLiteral("Tahoma"), 8), DC_ACTIVE | DC_TEXT | DC_SMALLCAP);
    }
    const int r = qRound(s.devicePixelRatio());
    int white = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (fromQRgb(s.pixel(x, y)) == clWhite) {
                ++white;
                EXPECT_LT(x / r, 60);
            }
    EXPECT_GT(white, 10);
    EXPECT_EQ(changedOutside(s, Rect(0, 1, 60, 17)), 0);
}

std::set<std::pair<int, int>> inkOf(const QImage& s, int w, int h)
{
    std::set<std::pair<int, int>> ink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(s, x, y) == ColorToRGB(clBtnText))
                ink.insert({x, y});
    return ink;
}

TEST(Caption, CloseButtonIsARaisedFaceWithACross)
{
    QImage s = surface(16, 16), pushed = surface(16, 16);
    {
        Canvas c(s);
        EXPECT_TRUE(DrawFrameControl(c, Bounds(1, 1, 14, 14), DFC_CAPTION, DFCS_CAPTIONCLOSE));
        Canvas p(pushed);
        EXPECT_TRUE(DrawFrameControl(p, Bounds(1, 1, 14, 14), DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED));
    }
    // Raised: light and highlight rings top-left, dark shadow and shadow bottom-right.
    EXPECT_EQ(at(s, 1, 1), ColorToRGB(cl3DLight));
    EXPECT_EQ(at(s, 2, 2), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(s, 14, 14), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(at(s, 13, 13), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(s, 3, 3), ColorToRGB(clBtnFace));
    // The cross: 8 columns (4..11) by 7 rows (4..10), two pixels per stroke and row.
    const auto ink = inkOf(s, 16, 16);
    EXPECT_EQ(ink.size(), 26u);
    for (const auto& p : {std::pair{4, 4}, {5, 4}, {10, 4}, {11, 4}, {7, 7}, {8, 7}, {4, 10}, {5, 10}, {10, 10}, {11, 10}})
        EXPECT_TRUE(ink.count(p)) << p.first << "," << p.second;
    // Pushed: sunken, and the cross one pixel right and down.
    EXPECT_EQ(at(pushed, 1, 1), ColorToRGB(clBtnShadow));
    std::set<std::pair<int, int>> moved;
    for (const auto& [x, y] : ink)
        moved.insert({x + 1, y + 1});
    EXPECT_EQ(inkOf(pushed, 16, 16), moved);
    EXPECT_EQ(changedOutside(s, Bounds(1, 1, 14, 14)), 0);
    Canvas c(pushed);
    EXPECT_FALSE(DrawFrameControl(c, Bounds(1, 1, 14, 14), 2, 0));
}

} // namespace
} // namespace gui
