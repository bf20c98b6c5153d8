// Offscreen probes of the Aluminum look. Expected colours are worked out by hand from the
// classic table and the fixed tones (light DFDFDF, mid C7C7C7, dark 9F9F9F), with the blend and
// contrast rules of the OfficeXP probes; the selection's hue comes from python3's colorsys.
#include "themes/AluminumTheme.h"
#include "platform/gui/SystemSettings.h"
#include "themes/GlyphList.h"
#include "themes/ThemeManager.h"
#include "themes/core/Brushed.h"
#include "themes/core/Colors.h"

#include "tests/support/Oracle.h"
#include "tests/themes/LookFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace themes {
namespace {

using namespace themetest;

const TColor Face = RGB(223, 223, 223);            // light
const TColor DockFace = RGB(199, 199, 199);        // light - 24
const TColor PopupFace = RGB(249, 249, 249);       // B(mid, white, 100)
const TColor PopupFrame = RGB(127, 127, 127);      // B(black, dark, 20)
const TColor Separator = RGB(159, 159, 159);       // dark
const TColor CheckedFill = RGB(206, 211, 223);     // B(hue, B(mid, white, 50), 10)
const TColor PushedFill = RGB(137, 159, 221);      // B(hue, white, 50)
const TColor HotFill = RGB(184, 197, 234);         // B(hue, white, 30)
const TColor OpenFill = RGB(236, 236, 236);        // B(face, popup face, 50)
const TColor DisabledHotText = RGB(169, 169, 169); // B(dark, white, 90)
const TColor GrayText = RGB(166, 166, 166);        // B(gray text, white, 70)
const TColor Sel = RGB(10, 36, 106);
const TColor Designed = RGB(182, 182, 182); // MixColor(dark, mid, 100)

TEST(AluminumColours, HueIsTheSelectionLiftedToLightnessPointFour)
{
    LookGlobals globals;
    TTBKAluminumTheme theme(QStringLiteral("Aluminum"));
    const QString script = QStringLiteral("import colorsys\nh,l,s = colorsys.rgb_to_hls(10/255,36/255,106/255)\n"
                                          "print(*(round(v*255) for v in colorsys.hls_to_rgb(h,max(l,0.4),s)), l)\n");
    const auto run = testsupport::runProcess(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(run.ok()) << run.err.toStdString();
    const QStringList f = QString::fromUtf8(run.out).trimmed().split(u' ');
    ASSERT_EQ(f.size(), 4);
    EXPECT_LT(f[3].toDouble(), 0.4); // the classic selection is darker than the floor
    EXPECT_EQ(theme.Hue, RGB(f[0].toInt(), f[1].toInt(), f[2].toInt()));
    double h = 0, s = 0, l = 0;
    ColorToHSL(theme.Hue, h, s, l);
    EXPECT_NEAR(l, 0.4, 1.0 / 255);
}

TEST(AluminumColours, FixedTonesAndContrast)
{
    LookGlobals globals;
    TTBKAluminumTheme theme(QStringLiteral("Aluminum"));
    EXPECT_EQ(theme.ToolbarFace, Face);
    EXPECT_EQ(theme.MenuBarFace, Face);
    EXPECT_EQ(theme.DockFace, DockFace);
    EXPECT_EQ(theme.RaisedFace, RGB(207, 207, 207));
    EXPECT_EQ(theme.PopupFace, PopupFace);
    EXPECT_EQ(theme.DockPanelFace, PopupFace);
    EXPECT_EQ(theme.PopupFrame, PopupFrame);
    EXPECT_EQ(theme.SeparatorColor, Separator);
    EXPECT_EQ(theme.FloatingActive.Border, RGB(135, 135, 135));
    // Light on dark stands 110.7 off, under 180; mid-grey text on mid 51.9, under 120: both move.
    EXPECT_GE(WeightedColorDistance(theme.FloatingActive.CaptionText, Separator), 179.0f);
    EXPECT_GE(WeightedColorDistance(theme.FloatingInactive.CaptionText, DockFace), 119.0f);
    // White on the checked-hot fill stands 172.6 off: the text moves to keep 180.
    const StateColors h6 = theme.States.Toolbar[tsCheckedHot];
    EXPECT_EQ(h6.Fill, PushedFill);
    EXPECT_GE(WeightedColorDistance(h6.Text, h6.Fill), 179.0f);
}

TEST(AluminumStates, TablesOnTheGreyTones)
{
    using namespace gui;
    struct Row {
        const char* name;
        ItemDrawInfo info;
        StateColors want;
    };
    const Row rows[] = {
        {"normal", toolbarItem(), {clNone, clBlack, clNone}},
        {"disabled", with(toolbarItem(), [](auto& i) { i.Enabled = false; }), {clNone, Separator, clNone}},
        {"checked", with(toolbarItem(), [](auto& i) { i.Checked = true; }), {CheckedFill, clBlack, Sel}},
        {"pushed", with(Hot, [](auto& i) { i.Pushed = true; }), {PushedFill, clWhite, Sel}},
        {"hot", Hot, {HotFill, clBlack, Sel}},
        {"disabled keyboard",
         with(toolbarItem(), [](auto& i) { i.Enabled = false, i.HoverKind = 1; }),
         {HotFill, DisabledHotText, Sel}},
        {"submenu open",
         with(Hot, [](auto& i) { i.Pushed = true, i.SubmenuOpen = true; }),
         {OpenFill, clBlack, PopupFrame}},
        {"menu item", menuItem(), {clNone, clBlack, clNone}},
        {"disabled menu item", with(menuItem(), [](auto& i) { i.Enabled = false; }), {clNone, GrayText, clNone}},
        {"hot menu item", with(menuItem(), [](auto& i) { i.HoverKind = 2; }), {HotFill, clBlack, Sel}},
        {"disabled keyboard menu item",
         with(menuItem(), [](auto& i) { i.Enabled = false, i.HoverKind = 1; }),
         {PopupFace, GrayText, Sel}},
    };
    LookGlobals globals;
    TTBKAluminumTheme theme(QStringLiteral("Aluminum"));
    for (const Row& row : rows) {
        const StateColors got = theme.States.Lookup(row.info, false);
        EXPECT_EQ(rgb(got.Fill), rgb(row.want.Fill)) << row.name;
        EXPECT_EQ(rgb(got.Text), rgb(row.want.Text)) << row.name;
        EXPECT_EQ(rgb(got.Frame), rgb(row.want.Frame)) << row.name;
        EXPECT_EQ(rgb(theme.ItemTextColor(row.info)), rgb(row.want.Text)) << row.name;
        if (!(row.info.ItemFlags & ifToolbarStyle))
            continue;
        // A toolbar button: the frame along the top edge past the rounded corner, the fill inside.
        QImage s = sentinelSurface(8, 6);
        {
            Canvas c(s);
            theme.DrawButton(c, Rect(0, 0, 8, 6), row.info);
        }
        EXPECT_EQ(at(s, 3, 0), row.want.Frame == clNone ? Sentinel : rgb(row.want.Frame)) << row.name;
        EXPECT_EQ(at(s, 3, 3), row.want.Fill == clNone ? Sentinel : rgb(row.want.Fill)) << row.name;
    }
    // Opaque toolbars: a face fill and a dark frame for the idle item.
    const ItemDrawInfo opaque = with(toolbarItem(), [](auto& i) { i.ViewKind |= vkOpaqueItems; });
    EXPECT_EQ(theme.States.Lookup(opaque, false), (StateColors{Face, clBlack, TTBKAluminumTheme::Dark}));

    LowColorDisplay = true;
    TTBKAluminumTheme low(QStringLiteral("Aluminum"));
    EXPECT_EQ(low.States.Lookup(Hot, false), (StateColors{clWindow, clWindowText, clHighlight}));
}

TEST(AluminumCorners, AlphaPositionsOverWhite)
{
    // Over white an alpha a (a + 1 from 128 on) leaves (255 (256 - a) + 127) shr 8 of black.
    const auto frame = [](int k) {
        QImage s = sentinelSurface(8, 8, gui::clWhite);
        Canvas c(s);
        RoundFrame(c, Rect(0, 0, 8, 8), Corners::All(k), gui::clBlack);
        return s;
    };
    const auto grey = [](int v) { return RGB(v, v, v); };
    QImage s = frame(1);
    EXPECT_EQ(at(s, 0, 0), grey(192));
    EXPECT_EQ(at(s, 1, 0), gui::clBlack);
    EXPECT_EQ(at(s, 7, 7), grey(192));
    s = frame(2);
    EXPECT_EQ(at(s, 0, 0), grey(224));
    EXPECT_EQ(at(s, 1, 0), grey(128));
    EXPECT_EQ(at(s, 0, 1), grey(128));
    EXPECT_EQ(at(s, 1, 1), grey(96));
    EXPECT_EQ(at(s, 2, 0), gui::clBlack);
    EXPECT_EQ(at(s, 6, 0), grey(128)); // the top-right corner mirrors it
    EXPECT_EQ(at(s, 6, 6), grey(96));
    EXPECT_EQ(at(s, 2, 2), gui::clWhite);
    s = frame(3);
    EXPECT_EQ(at(s, 0, 0), gui::clWhite);
    EXPECT_EQ(at(s, 1, 0), grey(208));
    EXPECT_EQ(at(s, 2, 0), grey(112));
    EXPECT_EQ(at(s, 0, 2), grey(112));
    EXPECT_EQ(at(s, 1, 1), grey(80));
    EXPECT_EQ(at(s, 2, 1), grey(192));
    EXPECT_EQ(at(s, 1, 2), grey(192));
    EXPECT_EQ(at(s, 3, 0), gui::clBlack);
    EXPECT_EQ(at(s, 2, 2), gui::clWhite);
    EXPECT_EQ(at(s, 5, 7), grey(112)); // bottom-right: (7 - 2, 7)
}

class AluminumTheme : public LookTest<TTBKAluminumTheme> {
protected:
    AluminumTheme() : LookTest("Aluminum") {}

    QImage background(int w, int h, const TRect& dockRect, const TRect& rect, const TRect& clip)
    {
        return drawn(w, h, [&](Canvas& c) { theme.DrawBackground(c, dockRect, rect, clip, Face, false, vkToolbar); });
    }
};

TEST_F(AluminumTheme, TextureKeepsItsGrainWhenRepaintedInParts)
{
    const TRect view = Rect(0, 2, 40, 30);
    const QImage full = background(40, 30, {}, view, view);
    QImage halves = sentinelSurface(40, 30);
    {
        Canvas c(halves);
        theme.DrawBackground(c, {}, view, Rect(0, 0, 40, 13), Face, false, vkToolbar);
        c.intersectClip(Rect(0, 13, 40, 30));
        theme.DrawBackground(c, {}, view, view, Face, false, vkToolbar);
    }
    EXPECT_EQ(halves, full);
    // The grain is metal, not a flat fill: rows differ, and no channel passes the cap.
    std::set<TColor> seen;
    for (int y = 2; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const TColor p = at(full, x, y);
            seen.insert(p);
            EXPECT_LE(gui::GetRValue(p), 239);
            EXPECT_NEAR(gui::GetRValue(p), 223, 20);
        }
    EXPECT_GT(seen.size(), 5u);
    EXPECT_TRUE(untouchedOutside(full, view));
}

TEST_F(AluminumTheme, DockedToolbarContinuesTheGrainOfItsDock)
{
    // The dock in the toolbar's coordinates starts at (-10, -7): the toolbar shows what a view
    // as large as the dock shows at that place.
    const QImage dockWide = background(60, 40, {}, Rect(0, 0, 60, 40), Rect(0, 0, 60, 40));
    const QImage bar = background(20, 10, Rect(-10, -7, 50, 33), Rect(0, 0, 20, 10), Rect(0, 0, 20, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(at(bar, x, y), at(dockWide, x + 10, y + 7)) << x << "," << y;
}

TEST_F(AluminumTheme, DocksShowTheTextureToolbarsTheirOwn)
{
    EXPECT_TRUE(theme.BoolMetric(5));
    EXPECT_TRUE(theme.BoolMetric(6));
    EXPECT_TRUE(theme.BoolMetric(7));
    QImage dock = sentinelSurface(30, 20);
    {
        Canvas c(dock);
        theme.DrawDockBackground(c, Rect(0, 0, 30, 20), Rect(0, 0, 30, 15), 1);
    }
    std::set<TColor> seen;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 30; ++x) {
            seen.insert(at(dock, x, y));
            EXPECT_NEAR(gui::GetGValue(at(dock, x, y)), 199, 14) << x << "," << y;
        }
    EXPECT_GT(seen.size(), 3u);
    EXPECT_TRUE(untouchedOutside(dock, Rect(0, 0, 30, 15)));

    // A docked toolbar's frame takes its own colour: light edges +32, dark ones -96.
    ToolbarFrameInfo info;
    info.BorderStyle = 1;
    info.BorderSize = {2, 2};
    info.ClientWidth = 26;
    info.ClientHeight = 16;
    info.EffectiveColor = RGB(200, 180, 160);
    QImage frame = sentinelSurface(30, 20);
    {
        Canvas c(frame);
        theme.DrawToolbarFrame(c, Rect(0, 0, 30, 20), info);
    }
    EXPECT_EQ(at(frame, 10, 0), RGB(232, 212, 192));
    EXPECT_EQ(at(frame, 0, 10), RGB(232, 212, 192));
    EXPECT_EQ(at(frame, 10, 19), RGB(104, 84, 64));
    EXPECT_EQ(at(frame, 29, 10), RGB(104, 84, 64));
    EXPECT_NEAR(gui::GetRValue(at(frame, 10, 1)), 200, 14);
    EXPECT_NEAR(gui::GetBValue(at(frame, 10, 1)), 160, 14);

    // On a display with few colours the views are flat.
    LowColorDisplay = true;
    QImage flat = background(10, 6, {}, Rect(0, 0, 10, 6), Rect(0, 0, 10, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(at(flat, x, y), Face);
}

TEST_F(AluminumTheme, PopupsAndOpaqueToolbarsAreFlat)
{
    QImage s = sentinelSurface(6, 4);
    {
        Canvas c(s);
        theme.DrawBackground(c, {}, Rect(0, 0, 3, 4), Rect(0, 0, 3, 4), PopupFace, false, vkPopupMenu);
        theme.DrawBackground(c, {}, Rect(3, 0, 6, 4), Rect(3, 0, 6, 4), Face, false, vkToolbar | vkOpaqueItems);
    }
    EXPECT_TRUE(picture(s, {{'P', PopupFace}, {'F', Face}}, {"PPPFFF", "PPPFFF", "PPPFFF", "PPPFFF"}));
}

TEST_F(AluminumTheme, CloseCrossIsEngravedInThreePasses)
{
    ToolbarFrameInfo info;
    info.BorderStyle = 1;
    info.DragAllowed = true;
    info.BorderSize = {2, 2};
    info.ClientWidth = 26;
    info.ClientHeight = 16;
    info.CloseButtonState = 1;
    info.EffectiveColor = RGB(200, 200, 200);
    // The button (2, 2, 15, 15) moved one left; the 7 x 6 cross centred at (4, 6).
    static constexpr std::uint8_t Cross[] = {0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6};
    const auto bit = [](int x, int y) { return x >= 0 && x < 7 && y >= 0 && y < 6 && ((Cross[y] >> (7 - x)) & 1); };
    const auto check = [&](const QImage& s, TColor light, TColor dark, TColor ink) {
        int inked = 0;
        for (int y = -1; y < 7; ++y)
            for (int x = -1; x < 8; ++x) {
                const TColor p = at(s, 4 + x, 6 + y);
                if (bit(x, y)) {
                    EXPECT_EQ(p, ink) << x << "," << y;
                    ++inked;
                } else if (bit(x + 1, y + 1)) {
                    EXPECT_EQ(p, dark) << x << "," << y;
                } else if (bit(x - 1, y - 1)) {
                    EXPECT_EQ(p, light) << x << "," << y;
                }
            }
        EXPECT_EQ(inked, 22);
    };
    const auto draw = [&](const ToolbarFrameInfo& i) {
        QImage s = sentinelSurface(30, 20);
        Canvas c(s);
        theme.DrawToolbarFrame(c, Rect(0, 0, 30, 20), i);
        return s;
    };
    // Idle: engraved on the toolbar's colour, in 3F3F3F.
    check(draw(info), RGB(224, 224, 224), RGB(168, 168, 168), RGB(63, 63, 63));
    // Hot: on the hot fill, in black.
    info.CloseButtonState = 3;
    const QImage hot = draw(info);
    check(hot, ShiftColorChannels(HotFill, 24), ShiftColorChannels(HotFill, -32), gui::clBlack);
    EXPECT_EQ(at(hot, 3, 2), Sel); // the frame's top edge past its corner
}

TEST_F(AluminumTheme, PopupSeamIsACheckerboard)
{
    PopupFrameInfo p;
    p.ViewKind = vkPopupMenu;
    p.BorderSize = {2, 2};
    p.ParentRect = Rect(0, -20, 8, 1);
    QImage s = sentinelSurface(12, 6);
    {
        Canvas c(s);
        theme.DrawPopupFrame(c, Rect(0, 0, 12, 6), p);
    }
    EXPECT_TRUE(
        picture(s, {{'.', Sentinel}, {'P', PopupFace}, {'R', PopupFrame}},
                {"RRPRPRPRRRRR", "RPPPPPPPPPPR", "RP........PR", "RP........PR", "RPPPPPPPPPPR", "RRRRRRRRRRRR"}));
}

TEST_F(AluminumTheme, SplitLineStaysInsideItsItem)
{
    // W = 13: the line at 40 - 14 = 26, rows 1 to 8 of the item (0, 0, 40, 10).
    for (const std::uint8_t hover : {std::uint8_t(0), std::uint8_t(2)}) {
        QImage s = sentinelSurface(40, 12);
        {
            Canvas c(s);
            theme.DrawMenuItem(c, Rect(0, 0, 40, 10), with(menuItem(), [hover](auto& i) {
                                   i.ItemFlags |= ifSplit;
                                   i.HoverKind = hover;
                               }));
        }
        const TColor line = hover ? Sel : Separator;
        for (int y = 1; y < 9; ++y)
            EXPECT_EQ(at(s, 26, y), line) << int(hover) << " " << y;
        if (!hover) {
            EXPECT_EQ(at(s, 26, 0), Sentinel);
            EXPECT_EQ(at(s, 26, 9), Sentinel);
        }
        EXPECT_TRUE(untouchedOutside(s, Rect(0, 0, 40, 10))) << int(hover);
    }
}

TEST_F(AluminumTheme, ButtonsAndCaptions)
{
    using gui::clNone;
    const auto button = [this](const TRect& r, const ItemDrawInfo& info, QSize size) {
        QImage s = sentinelSurface(size.width(), size.height());
        Canvas c(s);
        theme.DrawButton(c, r, info);
        return s;
    };
    // Designed: a rounded frame of corner 1 in the dark and mid mix.
    QImage s = button(Rect(0, 0, 6, 5), with(toolbarItem(), [](auto& i) { i.ItemFlags |= ifDesigning; }), {6, 5});
    EXPECT_EQ(at(s, 1, 0), Designed);
    EXPECT_NE(at(s, 0, 0), Designed);
    EXPECT_EQ(at(s, 3, 2), Sentinel);
    // The arrow part of an open split item: square corners, one pixel further left, its left
    // column in the fill colour between the top and bottom edges.
    const ItemDrawInfo open = with(Hot, [](auto& i) {
        i.Pushed = true;
        i.SubmenuOpen = true;
        i.SplitPart = 3;
    });
    s = button(Rect(1, 0, 12, 10), open, {12, 10});
    EXPECT_EQ(at(s, 0, 0), PopupFrame);
    EXPECT_EQ(at(s, 0, 1), OpenFill);
    EXPECT_EQ(at(s, 0, 8), OpenFill);
    EXPECT_EQ(at(s, 0, 9), PopupFrame);
    // The main part keeps its right corners square.
    s = button(Rect(0, 0, 10, 8), with(Hot, [](auto& i) { i.SplitPart = 2; }), {10, 8});
    EXPECT_EQ(at(s, 9, 0), Sel);
    EXPECT_NE(at(s, 0, 0), Sel);

    // Toolbar captions first one right and down in the fill (or face) + 16.
    QImage text = sentinelSurface(40, 16);
    {
        Canvas c(text);
        c.setFont(gui::systemSettings().MenuFont);
        c.setTextColor(clNone);
        theme.DrawItemCaption(c, Rect(0, 0, 40, 16), toolbarItem(), QStringLiteral("Ab"), gui::DT_SINGLELINE, false);
    }
    EXPECT_GT(deviceCount(text, RGB(239, 239, 239)), 2);
    EXPECT_GT(deviceCount(text, gui::clBlack), 8);
    const QRect ink = deviceBox(text, gui::clBlack), shade = deviceBox(text, RGB(239, 239, 239));
    EXPECT_EQ(shade.bottomRight(), ink.bottomRight() + QPoint(testRatio(), testRatio()));
}

TEST_F(AluminumTheme, FloatingFrameRingsAndMetalCaption)
{
    gui::FakeSystemSettings settings;
    FloatingFrameInfo info = floatingBar(56, 36, 2);
    info.EffectiveColor = Face;
    QImage s = sentinelSurface(60, 40);
    {
        Canvas c(s);
        theme.DrawFloatingFrame(c, Rect(0, 0, 60, 40), info);
    }
    // Outer ring MixColor(dark, black, 220) = 136, inner ring the toolbar's colour, corners
    // their mix (136 x 127 + 223 x 128) shr 8 = 178.
    EXPECT_EQ(at(s, 5, 0), RGB(136, 136, 136));
    EXPECT_EQ(at(s, 5, 39), RGB(136, 136, 136));
    EXPECT_EQ(at(s, 0, 0), RGB(178, 178, 178));
    EXPECT_EQ(at(s, 1, 20), Face);
    // The band (2, 2, 58, 17): the gradient from face + 24 on its first row, the 3-D frame's
    // bottom (face - 16) on row 15, the border colour on row 16, the toolbar's colour on 17.
    EXPECT_EQ(at(s, 20, 2), RGB(247, 247, 247));
    EXPECT_EQ(at(s, 20, 15), RGB(207, 207, 207));
    EXPECT_EQ(at(s, 20, 16), RGB(135, 135, 135));
    EXPECT_EQ(at(s, 20, 17), Face);
    EXPECT_EQ(at(s, 20, 20), Sentinel);
    EXPECT_GT(deviceCount(s, gui::clBlack), 8);
}

TEST_F(AluminumTheme, MetricsAndViews)
{
    using namespace gui;
    expectMetrics(theme, {{10, 12}, {20, 8}, {21, 3}, {32, 1}, {33, 3}, {34, 2}, {35, -1}, {50, 6}}, {1, 5, 6, 7}, 2);
    EdgeMargins m;
    theme.ViewMarginsFor(vkToolbar | vkFloating, m);
    EXPECT_EQ(m, (EdgeMargins{4, 4, 2, 1}));
    QImage s = sentinelSurface(2, 2);
    Canvas c(s);
    for (const ItemDrawInfo& i :
         {Hot, with(Hot, [](auto& x) { x.Pushed = true; }), with(toolbarItem(), [](auto& x) { x.Checked = true; })})
        EXPECT_EQ(theme.ImageOffset(c, i, nullptr), (TPoint{0, 0}));
}

TEST(AluminumResources, TheLastInstanceFreesGlyphsAndTexture)
{
    LookGlobals globals;
    const int lists = TbkGlyphList::Live();
    {
        TTBKAluminumTheme a(QStringLiteral("Aluminum"));
        {
            TTBKAluminumTheme b(QStringLiteral("Aluminum"));
            EXPECT_EQ(TTBKAluminumTheme::InstanceCount(), 2);
            QImage s = sentinelSurface(8, 8);
            Canvas c(s);
            b.DrawBackground(c, {}, Rect(0, 0, 8, 8), Rect(0, 0, 8, 8), Face, false, vkToolbar);
        }
        EXPECT_GT(BrushedSlotCount(), 0);
        EXPECT_EQ(TbkGlyphList::Live(), lists + 1);
    }
    EXPECT_EQ(TTBKAluminumTheme::InstanceCount(), 0);
    EXPECT_EQ(TTBKAluminumTheme::SharedGlyphs(), nullptr);
    EXPECT_EQ(BrushedSlotCount(), 0);
    EXPECT_EQ(TbkGlyphList::Live(), lists);
}

TEST_F(AluminumTheme, OperationsWithoutCallersStayInsideTheirRectangle)
{
    expectOperationsStayInside(theme);
}

} // namespace
} // namespace themes
