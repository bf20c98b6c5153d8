// Pixel probes of the GDI rules the Canvas follows. The same table runs at ratio 1 and,
// in the gui_scale2 binary, at QT_SCALE_FACTOR=2, where every logical pixel must be a
// whole 2 x 2 block.
#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtColor.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace gui {
namespace {

int testRatio()
{
    return qRound(qApp->devicePixelRatio());
}

// One character per logical pixel.
TColor colorOf(char c)
{
    static const std::map<char, TColor> colors = {
        {'.', clWhite},   {'#', clBlack},           {'R', clRed},         {'B', clBlue},
        {'L', cl3DLight}, {'D', cl3DDkShadow},      {'S', clBtnShadow},   {'H', clBtnHighlight},
        {'F', clBtnFace}, {'W', clWindow},          {'K', clWindowFrame}, {'G', clLime},
    };
    return ColorToRGB(colors.at(c));
}

// Checks every device pixel of every logical pixel in the picture, whose top-left is at the
// surface's logical (0, 0).
::testing::AssertionResult matches(const QImage& surface, int ratio, const std::vector<std::string>& picture)
{
    std::string got;
    bool ok = true;
    for (int y = 0; y < int(picture.size()); ++y) {
        for (int x = 0; x < int(picture[std::size_t(y)].size()); ++x) {
            const TColor want = colorOf(picture[std::size_t(y)][std::size_t(x)]);
            char seen = '?';
            for (const char c : std::string(".#RBLDSHFWKG"))
                if (fromQRgb(surface.pixel(x * ratio, y * ratio)) == colorOf(c)) {
                    seen = c;
                    break;
                }
            got += seen;
            for (int dy = 0; dy < ratio; ++dy)
                for (int dx = 0; dx < ratio; ++dx)
                    if (fromQRgb(surface.pixel(x * ratio + dx, y * ratio + dy)) != want)
                        ok = false;
        }
        got += '\n';
    }
    if (ok)
        return ::testing::AssertionSuccess();
    std::string want;
    for (const std::string& row : picture)
        want += row + '\n';
    return ::testing::AssertionFailure() << "want\n" << want << "got\n" << got;
}

struct ProbeCase {
    const char* name;
    std::function<void(Canvas&)> draw;
    std::vector<std::string> picture;
};

const std::vector<ProbeCase>& probeCases()
{
    static const std::vector<ProbeCase> cases = {
        // Lines: the end point is never drawn, in either direction.
        {"HorizontalLineLeavesTheEndPoint",
         [](Canvas& c) {
             c.setPenColor(clBlack);
             c.moveTo(1, 1);
             c.lineTo(5, 1);
         },
         {"......", ".####.", "......"}},
        {"LineDrawnBackwardsLeavesItsOwnEndPoint",
         [](Canvas& c) {
             c.setPenColor(clBlack);
             c.moveTo(5, 1);
             c.lineTo(1, 1);
         },
         {"......", "..####", "......"}},
        {"VerticalLine",
         [](Canvas& c) {
             c.setPenColor(clRed);
             c.moveTo(1, 3);
             c.lineTo(1, 0);
         },
         {"....", ".R..", ".R..", ".R..", "...."}},
        {"DiagonalLine",
         [](Canvas& c) {
             c.setPenColor(clBlack);
             c.moveTo(0, 0);
             c.lineTo(4, 4);
         },
         {"#....", ".#...", "..#..", "...#.", "....."}},
        {"ShallowLineFollowsTheNearestRow",
         [](Canvas& c) {
             c.setPenColor(clBlack);
             c.moveTo(0, 0);
             c.lineTo(6, 2);
         },
         {"##.....", "..###..", ".....#.", "......."}},
        {"LineToMovesThePen",
         [](Canvas& c) {
             c.setPenColor(clBlack);
             c.moveTo(0, 0);
             c.lineTo(3, 0);
             c.lineTo(3, 2);
         },
         {"####.", "...#.", "....."}},
        {"PolylineLeavesOnlyItsLastPoint",
         [](Canvas& c) {
             c.setPenColor(clBlack);
             const TPoint pts[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
             c.polyline(pts);
         },
         {"......", ".####.", "....#.", "....#.", "..###.", "......"}},
        {"NoPenDrawsNothing",
         [](Canvas& c) {
             c.setPenColor(clNone);
             c.moveTo(0, 0);
             c.lineTo(3, 0);
         },
         {"....", "...."}},
        // Fills and frames cover right and bottom exclusively.
        {"FillRectExcludesRightAndBottom",
         [](Canvas& c) { c.fillRect(Rect(1, 1, 3, 4), clBlue); },
         {"....", ".BB.", ".BB.", ".BB.", "...."}},
        {"EmptyAndInvertedRectsFillNothing",
         [](Canvas& c) {
             c.fillRect(Rect(1, 1, 1, 4), clBlue);
             c.fillRect(Rect(3, 3, 1, 1), clBlue);
             c.fillRect(Rect(0, 0, 2, 2), clNone);
         },
         {"....", "....", "...."}},
        {"FrameRectIsOnePixelInside",
         [](Canvas& c) { c.frameRect(Rect(1, 1, 5, 5), clRed); },
         {"......", ".RRRR.", ".R..R.", ".R..R.", ".RRRR.", "......"}},
        {"FrameOfAOnePixelWideRect",
         [](Canvas& c) { c.frameRect(Rect(1, 0, 2, 3), clRed); },
         {".R.", ".R.", ".R.", "..."}},
        {"SetPixelAndWindowOrigin",
         [](Canvas& c) {
             c.offsetWindowOrigin(2, 1);
             c.setPixel(0, 0, clRed);
             c.fillRect(Rect(-2, 1, -1, 2), clBlue);
         },
         {"....", "..R.", "B...", "...."}},
        {"ClipLimitsEveryPrimitive",
         [](Canvas& c) {
             c.intersectClip(Rect(1, 1, 5, 5));
             c.excludeClip(Rect(2, 2, 4, 4));
             c.fillRect(Rect(0, 0, 6, 6), clBlue);
         },
         {"......", ".BBBB.", ".B..B.", ".B..B.", ".BBBB.", "......"}},
        {"RestoreBringsBackTheClip",
         [](Canvas& c) {
             c.save();
             c.intersectClip(Rect(0, 0, 1, 1));
             c.restore();
             c.fillRect(Rect(0, 0, 2, 1), clBlue);
         },
         {"BB", ".."}},
        // Pattern and dithered fills line up with the brush origin, not with the rectangle.
        {"DitherFillIsACheckerboard",
         [](Canvas& c) { c.ditherFill(Rect(0, 0, 4, 3), clBtnFace, clBtnHighlight); },
         {"FHFH", "HFHF", "FHFH"}},
        {"DitherFillFollowsTheBrushOrigin",
         [](Canvas& c) {
             c.setBrushOrigin(Point(1, 0));
             c.ditherFill(Rect(1, 0, 4, 2), clBlack, clRed);
         },
         {".#R#", ".R#R"}},
        {"PatternBrushTilesEveryEightPixels",
         [](Canvas& c) {
             c.setPatternBrush(Pattern8x8{{0x81, 0, 0, 0, 0, 0, 0, 0}}, clBlack, clNone);
             c.fillRect(Rect(0, 0, 10, 2));
         },
         {"#......##.", ".........."}},
        // DrawEdge: top-left lines first, the bottom-right colour owns the outer corners.
        {"EdgeRaised",
         [](Canvas& c) {
             TRect r = Rect(0, 0, 6, 6);
             c.drawEdge(r, EDGE_RAISED, BF_RECT);
         },
         {"LLLLLD", "LHHHSD", "LH..SD", "LH..SD", "LSSSSD", "DDDDDD"}},
        {"EdgeSunken",
         [](Canvas& c) {
             TRect r = Rect(0, 0, 5, 5);
             c.drawEdge(r, EDGE_SUNKEN, BF_RECT);
         },
         {"SSSSH", "SDDLH", "SD.LH", "SLLLH", "HHHHH"}},
        {"EdgeEtched",
         [](Canvas& c) {
             TRect r = Rect(0, 0, 5, 5);
             c.drawEdge(r, EDGE_ETCHED, BF_RECT);
         },
         {"SSSSH", "SHHSH", "SH.SH", "SSSSH", "HHHHH"}},
        {"RaisedInnerAlone",
         [](Canvas& c) {
             TRect r = Rect(0, 0, 4, 4);
             c.drawEdge(r, BDR_RAISEDINNER, BF_RECT);
         },
         {"HHHS", "H..S", "H..S", "SSSS"}},
        {"SunkenOuterAlone",
         [](Canvas& c) {
             TRect r = Rect(0, 0, 4, 3);
             c.drawEdge(r, BDR_SUNKENOUTER, BF_RECT);
         },
         {"SSSH", "S..H", "HHHH"}},
        {"EdgeTopAndLeftOnly",
         [](Canvas& c) {
             TRect r = Rect(0, 0, 4, 3);
             c.drawEdge(r, BDR_RAISEDINNER, BF_TOPLEFT);
         },
         {"HHHH", "H...", "H..."}},
        {"EdgeBottomOnly",
         [](Canvas& c) {
             TRect r = Rect(0, 0, 4, 3);
             c.drawEdge(r, EDGE_RAISED, BF_BOTTOM);
         },
         {"....", "SSSS", "DDDD"}},
        {"EdgeFlatWithMiddle",
         [](Canvas& c) {
             TRect r = Rect(0, 0, 5, 5);
             c.drawEdge(r, EDGE_RAISED, BF_RECT | BF_FLAT | BF_MIDDLE);
         },
         {"SSSSS", "SFFFS", "SFFFS", "SFFFS", "SSSSS"}},
        {"EdgeMono",
         [](Canvas& c) {
             c.fillRect(Rect(0, 0, 4, 4), clRed);
             TRect r = Rect(0, 0, 4, 4);
             c.drawEdge(r, EDGE_SUNKEN, BF_RECT | BF_MONO | BF_MIDDLE);
         },
         {"KKKK", "KWWK", "KWWK", "KKKK"}},
        {"EdgeMiddleFillsTheInside",
         [](Canvas& c) {
             TRect r = Rect(0, 0, 4, 4);
             c.drawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
         },
         {"HHHS", "HFFS", "HFFS", "SSSS"}},
        // Keyed bitmaps: the key colour is transparent, scaling is nearest neighbour.
        {"KeyedBitmapScaledByTwo",
         [](Canvas& c) {
             QImage img(2, 2, QImage::Format_RGB32);
             img.setPixel(0, 0, qRgb(255, 0, 255));
             img.setPixel(1, 0, qRgb(255, 0, 0));
             img.setPixel(0, 1, qRgb(0, 0, 0));
             img.setPixel(1, 1, qRgb(255, 0, 255));
             c.fillRect(Rect(0, 0, 5, 5), clBlue);
             c.drawKeyed(Rect(0, 0, 4, 4), img, clFuchsia);
         },
         {"BBRRB", "BBRRB", "##BBB", "##BBB", "BBBBB"}},
        // Round rectangles: outline in the pen, inside with the brush, corners cut by the ellipse.
        {"RoundRectCutsItsCorners",
         [](Canvas& c) {
             c.setPenColor(clBlack);
             c.setBrushColor(clRed);
             c.roundRect(Rect(0, 0, 5, 5), 4, 4);
         },
         {".###..", "#RRR#.", "#RRR#.", "#RRR#.", ".###..", "......"}},
        {"RoundRectWithoutPenFillsTheShape",
         [](Canvas& c) {
             c.setPenColor(clNone);
             c.setBrushColor(clBlue);
             c.roundRect(Rect(1, 0, 6, 5), 4, 4);
         },
         {"..BBB.", ".BBBBB", ".BBBBB", ".BBBBB", "..BBB."}},
        // The mask blit: set bits take the colour, clear bits keep what was there.
        {"MaskBlitPaintsOnlySetBits",
         [](Canvas& c) {
             QImage mask(3, 2, QImage::Format_Mono);
             mask.setColor(0, qRgb(255, 255, 255));
             mask.setColor(1, qRgb(0, 0, 0));
             mask.fill(0);
             mask.setPixel(0, 0, 1);
             mask.setPixel(2, 0, 1);
             mask.setPixel(1, 1, 1);
             c.fillRect(Rect(0, 2, 5, 3), clBlue);
             c.maskBlit(Point(1, 1), mask, clRed);
         },
         {".....", ".R.R.", "BBRBB", "....."}},
        // Polygons sample at whole coordinates, so small arrows come out solid.
        {"PolygonArrowIsSolid",
         [](Canvas& c) {
             const TPoint arrow[] = {{2, 1}, {6, 1}, {4, 3}};
             c.setPenColor(clBlack);
             c.setBrushColor(clBlack);
             c.polygon(arrow);
         },
         {"........", "..#####.", "...###..", "....#...", "........"}},
        {"PolygonFillWithoutPenKeepsLeftAndTopEdges",
         [](Canvas& c) {
             const TPoint tri[] = {{1, 1}, {5, 1}, {1, 5}};
             c.setPenColor(clNone);
             c.setBrushColor(clBlue);
             c.polygon(tri);
         },
         {"......", ".BBBB.", ".BBB..", ".BB...", ".B....", "......"}},
        {"KeyedBitmapAtItsOwnSize",
         [](Canvas& c) {
             QImage img(2, 1, QImage::Format_RGB32);
             img.setPixel(0, 0, qRgb(0, 255, 0));
             img.setPixel(1, 0, qRgb(128, 128, 0));
             c.drawKeyed(Point(1, 1), img, clOlive);
         },
         {"....", ".G..", "...."}},
    };
    return cases;
}

class CanvasProbe : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CanvasProbe, PixelsFollowGdi)
{
    const ProbeCase& c = probeCases()[GetParam()];
    const int ratio = testRatio();
    QImage surface = Canvas::makeSurface(QSize(12, 8), ratio);
    {
        Canvas canvas(surface);
        ASSERT_EQ(canvas.ratio(), ratio);
        c.draw(canvas);
    }
    EXPECT_TRUE(matches(surface, ratio, c.picture));
}

INSTANTIATE_TEST_SUITE_P(Rules, CanvasProbe, ::testing::Range<std::size_t>(0, probeCases().size()),
                         [](const auto& info) { return std::string(probeCases()[info.param].name); });

TEST(Canvas, RunsAtTheRatioOfItsBinary)
{
#ifdef MURELD_TEST_SCALE_FACTOR
    EXPECT_EQ(testRatio(), 2);
#else
    EXPECT_EQ(testRatio(), 1);
#endif
}

class CanvasWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        paintCanvas(*this, [](Canvas& c) {
            TRect r = Rect(0, 0, 6, 6);
            c.drawEdge(r, EDGE_RAISED, BF_RECT);
        });
    }
};

TEST(Canvas, PaintCanvasDrawsAWidgetAtItsRatio)
{
    CanvasWidget w;
    w.resize(8, 8);
    setControlColor(&w, clWhite);
    const QImage shot = w.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(8, 8) * testRatio());
    EXPECT_TRUE(matches(shot, testRatio(),
                        {"LLLLLD..", "LHHHSD..", "LH..SD..", "LH..SD..", "LSSSSD..", "DDDDDD..", "........"}));
}

TEST(Canvas, DrawEdgeAdjustShrinksByTheDrawnSidesOnly)
{
    QImage surface = Canvas::makeSurface(QSize(20, 20), 1);
    Canvas canvas(surface);
    const struct {
        unsigned edge, flags;
        TRect want;
    } cases[] = {
        {EDGE_RAISED, BF_RECT | BF_ADJUST, Rect(2, 2, 8, 8)},
        {BDR_RAISEDINNER, BF_RECT | BF_ADJUST, Rect(1, 1, 9, 9)},
        {EDGE_ETCHED, BF_TOP | BF_ADJUST, Rect(0, 2, 10, 10)},
        {BDR_SUNKENOUTER, BF_LEFT | BF_BOTTOM | BF_ADJUST, Rect(1, 0, 10, 9)},
        {EDGE_RAISED, BF_RECT, Rect(0, 0, 10, 10)},
    };
    for (const auto& c : cases) {
        TRect r = Rect(0, 0, 10, 10);
        EXPECT_TRUE(canvas.drawEdge(r, c.edge, c.flags));
        EXPECT_EQ(r, c.want) << std::hex << c.edge << ' ' << c.flags;
    }
}

TEST(Canvas, PixelReadsLogicalPixelsAndAnswersNoneOutside)
{
    QImage surface = Canvas::makeSurface(QSize(4, 4), testRatio());
    Canvas canvas(surface);
    canvas.setPixel(3, 3, clRed);
    EXPECT_EQ(canvas.pixel(3, 3), clRed);
    EXPECT_EQ(canvas.pixel(2, 3), clWhite);
    EXPECT_EQ(canvas.pixel(4, 0), clNone);
    EXPECT_EQ(canvas.pixel(-1, 0), clNone);
    canvas.offsetWindowOrigin(1, 1);
    EXPECT_EQ(canvas.pixel(2, 2), clRed);
    EXPECT_EQ(canvas.clipBox(), Rect(-1, -1, 3, 3));
    const QImage part = canvas.copyArea(Rect(2, 2, 3, 3));
    EXPECT_EQ(part.size(), QSize(testRatio(), testRatio()));
    EXPECT_EQ(fromQRgb(part.pixel(0, 0)), clRed);
}

// Text: metrics come from the real font, so probes look at where the ink is.
class CanvasText : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas.reset(); // a canvas must end before its surface is replaced
        surface = Canvas::makeSurface(QSize(200, 60), testRatio());
        canvas = std::make_unique<Canvas>(surface);
        canvas->setFont(partFont(QStringLiteral("MS Sans Serif"), 8));
        canvas->setTextColor(clBlack);
    }
    // Bounding box of non-white logical pixels (device pixels mapped down).
    TRect ink()
    {
        TRect box{1 << 20, 1 << 20, -1, -1};
        const int r = testRatio();
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                if ((surface.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    box.Left = std::min(box.Left, x / r);
                    box.Top = std::min(box.Top, y / r);
                    box.Right = std::max(box.Right, x / r + 1);
                    box.Bottom = std::max(box.Bottom, y / r + 1);
                }
        return box;
    }
    // True when the row holds a run of at least n dark logical pixels between x0 and x1.
    bool darkRun(int y, int x0, int x1, int n)
    {
        int run = 0, best = 0;
        for (int x = x0; x < x1; ++x) {
            run = (qGray(surface.pixel(x * testRatio(), y * testRatio())) < 128) ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best >= n;
    }
    QImage surface;
    std::unique_ptr<Canvas> canvas;
};

TEST_F(CanvasText, CalcRectMeasuresWithoutDrawing)
{
    const QFontMetrics fm(canvas->font());
    TRect r = Rect(10, 5, 20, 6);
    const int h = canvas->drawText(QStringLiteral("&Open file"), r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(h, fm.height());
    EXPECT_EQ(r, Rect(10, 5, 10 + fm.horizontalAdvance(QStringLiteral("Open file")), 5 + fm.height()));
    TRect multi = Rect(0, 0, 1, 1);
    const int mh = canvas->drawText(QStringLiteral("a\r\nlonger line\rb\nc"), multi, DT_CALCRECT);
    EXPECT_EQ(mh, 4 * fm.height()) << "CR LF, CR and LF each break a line";
    EXPECT_EQ(multi.Width(), fm.horizontalAdvance(QStringLiteral("longer line")));
    TRect single = Rect(0, 0, 1, 1);
    EXPECT_EQ(canvas->drawText(QStringLiteral("a\r\nb"), single, DT_CALCRECT | DT_SINGLELINE), fm.height());
    EXPECT_EQ(ink(), (TRect{1 << 20, 1 << 20, -1, -1})) << "nothing drawn";
}

TEST_F(CanvasText, AlignmentPlacesTheInk)
{
    const QFontMetrics fm(canvas->font());
    const QString text = QStringLiteral("HHHH");
    const int w = fm.horizontalAdvance(text);
    struct Case {
        unsigned format;
        int left; // expected start of the text's advance box
        int top;  // expected top of the line box
    } cases[] = {
        {DT_SINGLELINE, 20, 10},
        {DT_SINGLELINE | DT_RIGHT, 180 - w, 10},
        {DT_SINGLELINE | DT_CENTER, 20 + (160 - w) / 2, 10},
        {DT_SINGLELINE | DT_VCENTER, 20, 10 + (40 - fm.height()) / 2},
        {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 180 - w, 50 - fm.height()},
    };
    // Reference: the same text drawn unaligned at a known spot gives the ink offset.
    TRect ref = Rect(0, 0, 200, 60);
    canvas->drawText(text, ref, DT_SINGLELINE);
    const TRect refInk = ink();
    ASSERT_GT(refInk.Right, refInk.Left);
    for (const Case& c : cases) {
        SetUp();
        TRect r = Rect(20, 10, 180, 50);
        const int ret = canvas->drawText(text, r, c.format);
        const TRect got = ink();
        EXPECT_EQ(got.Left, c.left + refInk.Left) << std::hex << c.format;
        EXPECT_EQ(got.Top, c.top + refInk.Top) << std::hex << c.format;
        EXPECT_EQ(ret, c.top - 10 + fm.height()) << "offset from the top to the bottom of the text";
    }
}

TEST_F(CanvasText, RotatedTextRunsDownFromItsReferencePoint)
{
    const QFontMetrics fm(canvas->font());
    const QString text = QStringLiteral("HHHH");
    canvas->textOutRotated(Point(40, 10), text, 2700);
    const TRect got = ink();
    // Turned clockwise about (40, 10): the cell lies right of x = 40 and below y = 10.
    EXPECT_GE(got.Left, 40);
    EXPECT_LE(got.Right, 40 + fm.height());
    EXPECT_GE(got.Top, 10);
    EXPECT_LE(got.Bottom, 10 + fm.horizontalAdvance(text) + 1);
    EXPECT_GT(got.Height(), got.Width()) << "the text runs downward";
}

TEST_F(CanvasText, PrefixUnderlinesUnlessHiddenOrOff)
{
    const QFontMetrics fm(canvas->font());
    const int uy = fm.ascent() + std::max(1, fm.underlinePos());
    const int hx = fm.horizontalAdvance(QStringLiteral("Ab"));
    const int hw = fm.horizontalAdvance(QStringLiteral("c"));
    TRect r = Rect(0, 0, 200, 30);
    canvas->drawText(QStringLiteral("Ab&cd"), r, DT_SINGLELINE);
    EXPECT_TRUE(darkRun(uy, hx, hx + hw, hw - 1)) << "underline under c";
    EXPECT_FALSE(darkRun(uy, 0, hx, 3)) << "nothing under A and b";

    SetUp();
    canvas->drawText(QStringLiteral("Ab&cd"), r, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_FALSE(darkRun(uy, hx, hx + hw, hw - 1));
    EXPECT_GT(ink().Right, ink().Left) << "the text itself is drawn";
    TRect calc = r;
    canvas->drawText(QStringLiteral("Ab&cd"), calc, DT_SINGLELINE | DT_HIDEPREFIX | DT_CALCRECT);
    EXPECT_EQ(calc.Width(), fm.horizontalAdvance(QStringLiteral("Abcd"))) << "hidden prefix still removes the &";
    calc = r;
    canvas->drawText(QStringLiteral("Ab&cd"), calc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(calc.Width(), fm.horizontalAdvance(QStringLiteral("Ab&cd")));
}

TEST_F(CanvasText, ClipsToTheRectangleUnlessNoClip)
{
    const QString text = QStringLiteral("MMMMMMMMMMMM");
    TRect r = Rect(10, 10, 30, 40);
    canvas->drawText(text, r, DT_SINGLELINE);
    EXPECT_LE(ink().Right, 30);
    SetUp();
    canvas->drawText(text, r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(ink().Right, 30);
}

TEST_F(CanvasText, EllipsisFitsTheWidth)
{
    const QFontMetrics fm(canvas->font());
    struct Case {
        QString text;
        unsigned format;
        int width;
        QString want;
    } cases[] = {
        {QStringLiteral("short"), DT_END_ELLIPSIS, 200, QStringLiteral("short")},
        {QStringLiteral("abcdefghijklmnop"), DT_END_ELLIPSIS, fm.horizontalAdvance(QStringLiteral("abcd...")),
         QStringLiteral("abcd...")},
        {QStringLiteral("/home/user/music/take.wav"), DT_PATH_ELLIPSIS,
         fm.horizontalAdvance(QStringLiteral("/home/u.../take.wav")), QStringLiteral("/home/u.../take.wav")},
        {QStringLiteral("/a/verylongfilename.wav"), DT_PATH_ELLIPSIS, fm.horizontalAdvance(QStringLiteral("...")),
         QStringLiteral("...")},
        {QStringLiteral("nofolder-name"), DT_PATH_ELLIPSIS, fm.horizontalAdvance(QStringLiteral("nofo...")),
         QStringLiteral("nofo...")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ellipsize(c.text, fm, c.width, c.format), c.want) << c.text.toStdString();
        EXPECT_LE(fm.horizontalAdvance(ellipsize(c.text, fm, c.width, c.format)), c.width);
    }
    TRect r = Rect(0, 0, fm.horizontalAdvance(QStringLiteral("abcd...")), 20);
    TRect calc = r;
    canvas->drawText(QStringLiteral("abcdefghijklmnop"), calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(calc.Width(), r.Width());
}

TEST_F(CanvasText, MinimizeNameGivesUpWholeLeadingFolders)
{
    const QFontMetrics fm(canvas->font());
    const QString path = QStringLiteral("/home/user/music/take.wav");
    auto width = [&](const char* text) { return fm.horizontalAdvance(QString::fromLatin1(text)); };
    const std::pair<int, const char*> cases[] = {
        {width("/home/user/music/take.wav"), "/home/user/music/take.wav"},
        {width("/.../user/music/take.wav"), "/.../user/music/take.wav"},
        {width("/.../music/take.wav") + 1, "/.../music/take.wav"},
        {width("/.../take.wav"), "/.../take.wav"},
        {width("/.../ta..."), "/.../ta..."},
    };
    for (const auto& [avail, want] : cases)
        EXPECT_EQ(MinimizeName(path, fm, avail), QString::fromLatin1(want)) << avail;
    EXPECT_EQ(MinimizeName(QStringLiteral("C:\\rec\\a\\b.mp3"), fm, width("C:\\...\\b.mp3")),
              QStringLiteral("C:\\...\\b.mp3"));
    EXPECT_EQ(MinimizeName(QStringLiteral("rec/b.mp3"), fm, width(".../b.mp3")), QStringLiteral(".../b.mp3"));
}

TEST(CanvasPrefix, StripsAmpersands)
{
    const struct {
        const char* in;
        const char* out;
        int underline;
    } cases[] = {
        {"&File", "File", 0},       {"Save &As...", "Save As...", 5}, {"Fish && Chips", "Fish & Chips", -1},
        {"a&&&b", "a&b", 2},        {"end&", "end", -1},              {"&a&b", "ab", 0},
        {"plain", "plain", -1},
    };
    for (const auto& c : cases) {
        const PrefixedText p = stripPrefix(QString::fromUtf8(c.in));
        EXPECT_EQ(p.text, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(p.underline, c.underline) << c.in;
    }
}

TEST(PartFont, SubstitutesFacesAndUsesPixelsAt96Dpi)
{
    const struct {
        const char* face;
        int points;
        const char* family;
        int pixels;
    } cases[] = {
        {"MS Sans Serif", 8, "DejaVu Sans", 11}, {"Tahoma", 8, "DejaVu Sans", 11},
        {"arial", 10, "DejaVu Sans", 13},        {"Courier New", 9, "DejaVu Sans Mono", 12},
        {"Verdana", 12, "Verdana", 16},
    };
    for (const auto& c : cases) {
        const QFont f = partFont(QString::fromUtf8(c.face), c.points);
        EXPECT_EQ(f.family(), QString::fromUtf8(c.family)) << c.face;
        EXPECT_EQ(f.pixelSize(), c.pixels) << c.face;
    }
    EXPECT_EQ(QFontInfo(partFont(QStringLiteral("Tahoma"), 8)).family(), QStringLiteral("DejaVu Sans"))
        << "the substitute is really installed";
}

} // namespace
} // namespace gui
