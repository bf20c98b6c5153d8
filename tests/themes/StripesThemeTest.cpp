// Offscreen probes of the Stripes look on sentinel-filled surfaces, against pictures worked
// out by hand from the classic table (face D4D0C8, shadow 808080, selection 0A246A) and the
// mixes the look names: MixColor(a, b, w) = (a w + b (255 - w)) shr 8 per channel.
#include "themes/StripesTheme.h"
#include "platform/gui/SystemSettings.h"
#include "themes/GlyphList.h"
#include "themes/ThemeManager.h"

#include "tests/themes/LookFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace themes {
namespace {

using namespace themetest;

// The mixes, by hand.
const TColor Line = RGB(142, 141, 140);       // shadow, face, 210
const TColor Panel = RGB(243, 242, 240);      // face, window, 64 (also highlight, face, 192)
const TColor IdleFill = RGB(213, 210, 202);   // window, face, 16
const TColor IdleFrame = RGB(159, 159, 159);  // window, shadow, 64
const TColor PushedFace = RGB(232, 230, 226); // highlight, face, 128
const TColor HotFrame = RGB(148, 147, 145);   // shadow, face, 192 (and 191; face, shadow, 64)
const TColor PopupLine = RGB(63, 63, 63);     // shadow, black, 127
const TColor GripLine = RGB(179, 177, 172);   // shadow, face, 96
const TColor DotLight = RGB(248, 248, 247);   // face, highlight, 32
// Stripes of the face (brightness 208): +16 and -16.
const TColor FaceLight = RGB(228, 224, 216);
const TColor FaceDark = RGB(196, 192, 184);
// Stripes of the selection 0A246A (brightness 36): + 16 + (200 - 36) div 20 = +24, and -16.
const TColor SelLight = RGB(34, 60, 130);
const TColor SelDark = RGB(0, 20, 90);

const std::map<char, TColor> Key = {
    {'.', Sentinel},         {'F', gui::clBtnFace}, {'H', gui::clWhite}, {'S', gui::clBtnShadow}, {'K', gui::clBlack},
    {'X', gui::clHighlight}, {'L', Line},           {'P', Panel},        {'W', IdleFill},         {'G', IdleFrame},
    {'M', PushedFace},       {'Q', HotFrame},       {'D', PopupLine},    {'l', FaceLight},        {'d', FaceDark},
    {'a', SelLight},         {'b', SelDark},
};

using PictureCase = themetest::PictureCase<TTBKStripesTheme>;

const std::vector<PictureCase>& pictureCases()
{
    static const std::vector<PictureCase> cases = {
        {"ChamferTwoAndTwo", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme&, Canvas& c) { ChamferFrame(c, Rect(1, 1, 9, 8), 2, gui::clBlack, 2); },
         {"..........", "...KKKK...", "..K....K..", ".K......K.", ".K......K.", ".K......K.", "..K....K..",
          "...KKKK...", ".........."}},
        {"ChamferTwoAndOne", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme&, Canvas& c) { ChamferFrame(c, Rect(1, 1, 9, 8), 2, gui::clBlack, 1); },
         {"..........", "...KKKKK..", "..K.....K.", ".K......K.", ".K......K.", ".K......K.", "..K.....K.",
          "...KKKKK..", ".........."}},
        {"ButtonIdleDrawsNothing", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) { t.DrawButton(c, Rect(1, 1, 9, 8), toolbarItem()); },
         {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
          "..........", ".........."}},
        // Hot: the checkerboard of face (even x + y) and the light mix inside, the frame mixed.
        {"ButtonHot", {10, 9}, Rect(1, 1, 9, 8), [](TTBKStripesTheme& t, Canvas& c) { t.DrawButton(c, Rect(1, 1, 9, 8), Hot); },
         {"..........", "...QQQQ...", "..QPFPFQ..", ".QPFPFPFQ.", ".QFPFPFPQ.", ".QPFPFPFQ.", "..QPFPFQ..",
          "...QQQQ...", ".........."}},
        // Only checked: window and highlight (both white), a face line inside at left and top.
        {"ButtonChecked", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 9, 8), with(toolbarItem(), [](auto& i) { i.Checked = true; }));
         },
         {"..........", "...SSSS...", "..SFFFFS..", ".SFHHHHHS.", ".SFHHHHHS.", ".SFHHHHHS.", "..SHHHHS..",
          "...SSSS...", ".........."}},
        {"ButtonPushed", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 9, 8), with(Hot, [](auto& i) { i.Pushed = true; }));
         },
         {"..........", "...SSSS...", "..SFFFFS..", ".SFMHMHMS.", ".SFHMHMHS.", ".SFMHMHMS.", "..SHMHMS..",
          "...SSSS...", ".........."}},
        {"ButtonDisabledCheckedIsBlank", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 9, 8), with(toolbarItem(), [](auto& i) {
                              i.Checked = true;
                              i.Enabled = false;
                          }));
         },
         {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
          "..........", ".........."}},
        // Disabled, reached by keyboard: hot like a hovered one.
        {"ButtonDisabledKeyboardIsHot", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 9, 8), with(toolbarItem(), [](auto& i) {
                              i.Enabled = false;
                              i.HoverKind = 1;
                          }));
         },
         {"..........", "...QQQQ...", "..QPFPFQ..", ".QPFPFPFQ.", ".QFPFPFPQ.", ".QPFPFPFQ.", "..QPFPFQ..",
          "...QQQQ...", ".........."}},
        {"OpaqueIdle", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 9, 8), with(toolbarItem(), [](auto& i) { i.ViewKind |= vkOpaqueItems; }));
         },
         {"..........", "...GGGG...", "..GWWWWG..", ".GWWWWWWG.", ".GWWWWWWG.", ".GWWWWWWG.", "..GWWWWG..",
          "...GGGG...", ".........."}},
        {"OpaqueIdleDisabled", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 9, 8), with(toolbarItem(), [](auto& i) {
                              i.ViewKind |= vkOpaqueItems;
                              i.Enabled = false;
                          }));
         },
         {"..........", "...FFFF...", "..F....F..", ".F......F.", ".F......F.", ".F......F.", "..F....F..",
          "...FFFF...", ".........."}},
        // Low colour: the hot fill is face on face, the frame button shadow.
        {"ButtonHotLowColour", {10, 9}, Rect(1, 1, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) { t.DrawButton(c, Rect(1, 1, 9, 8), Hot); },
         {"..........", "...SSSS...", "..SFFFFS..", ".SFFFFFFS.", ".SFFFFFFS.", ".SFFFFFFS.", "..SFFFFS..",
          "...SSSS...", ".........."},
         [] { LookGlobals::lowColor(); }},
        // The arrow part of a split item starts one further left with a one-pixel cut there;
        // the arrow sits at ((0 + 9) div 2, (1 + 8) div 2 - 1) = (4, 3).
        {"SplitArrowPartHot", {10, 9}, Rect(0, 1, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 9, 8), with(Hot, [](auto& i) { i.SplitPart = 3; }));
         },
         {"..........", ".QQQQQQ...", "QPFPFPFQ..", "QFKKKKKFQ.", "QPFKKKFPQ.", "QFPFKFPFQ.", "QPFPFPFQ..",
          ".QQQQQQ...", ".........."}},
        {"MenuBarHotIsTheSelection", {8, 5}, Rect(1, 1, 7, 4),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 4), with(Hot, [](auto& i) { i.ViewKind = vkMenuBar; }));
         },
         {"........", ".XXXXXX.", ".XXXXXX.", ".XXXXXX.", "........"}},
        // Stripes: every fifth row from the top dark, the next light.
        {"StripesOfTheFace", {3, 12}, Rect(0, 0, 3, 12),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawBackground(c, {}, Rect(0, 0, 3, 12), Rect(0, 0, 3, 12), gui::clBtnFace, false, vkToolbar);
         },
         {"ddd", "lll", "FFF", "FFF", "FFF", "ddd", "lll", "FFF", "FFF", "FFF", "ddd", "lll"}},
        {"HotMenuItemIsAStripedSelection", {3, 8}, Rect(0, 1, 3, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawMenuItemFrame(c, Rect(0, 1, 3, 8), with(menuItem(), [](auto& i) { i.HoverKind = 2; }));
         },
         {"...", "bbb", "aaa", "XXX", "XXX", "XXX", "bbb", "aaa"}},
        {"MenuBarBackgroundIsFlat", {3, 3}, Rect(0, 0, 3, 3),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawBackground(c, {}, Rect(0, 0, 3, 3), Rect(0, 0, 3, 3), gui::clBtnFace, false, vkMenuBar);
         },
         {"FFF", "FFF", "FFF"}},
        {"OpaqueToolbarBackgroundIsFlat", {3, 3}, Rect(0, 0, 3, 3),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawBackground(c, {}, Rect(0, 0, 3, 3), Rect(0, 0, 3, 3), gui::clBtnFace, false, vkToolbar | vkOpaqueItems);
         },
         {"FFF", "FFF", "FFF"}},
        {"LowColourBackgroundIsFlat", {3, 3}, Rect(0, 0, 3, 3),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawBackground(c, {}, Rect(0, 0, 3, 3), Rect(0, 0, 3, 3), gui::clBtnFace, false, vkToolbar);
         },
         {"FFF", "FFF", "FFF"}, [] { LookGlobals::lowColor(); }},
        {"TransparentBackgroundPaintsNothing", {3, 3}, Rect(0, 0, 0, 0),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawBackground(c, {}, Rect(0, 0, 3, 3), Rect(0, 0, 3, 3), gui::clBtnFace, true, vkToolbar);
         },
         {"...", "...", "..."}},
        // Popup frame: the dark line, the raised inner edge, the face ring.
        {"PopupFrame", {10, 8}, Rect(0, 0, 10, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             PopupFrameInfo p;
             p.ViewKind = vkPopupMenu;
             t.DrawPopupFrame(c, Rect(0, 0, 10, 8), p);
         },
         {"DDDDDDDDDD", "DHHHHHHHSD", "DHFFFFFFSD", "DHF....FSD", "DHF....FSD", "DHFFFFFFSD", "DSSSSSSSSD", "DDDDDDDDDD"}},
        {"PopupFrameFlatMenus", {10, 8}, Rect(0, 0, 10, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             PopupFrameInfo p;
             p.ViewKind = vkPopupMenu;
             t.DrawPopupFrame(c, Rect(0, 0, 10, 8), p);
         },
         {"DDDDDDDDDD", "DHHHHHHHHD", "DHHHHHHHHD", "DHH....HHD", "DHH....HHD", "DHHHHHHHHD", "DHHHHHHHHD", "DDDDDDDDDD"},
         [] { LookGlobals::flatMenus(); }},
        {"PopupFrameOfAControlHost", {8, 6}, Rect(0, 0, 8, 6),
         [](TTBKStripesTheme& t, Canvas& c) {
             PopupFrameInfo p;
             p.ViewKind = vkControlHost;
             t.DrawPopupFrame(c, Rect(0, 0, 8, 6), p);
         },
         {"DDDDDDDD", "DHHHHHHD", "DH....HD", "DH....HD", "DHHHHHHD", "DDDDDDDD"}},
        {"SeparatorOnePixelInFromEachEnd", {10, 5}, Rect(0, 0, 10, 5),
         [](TTBKStripesTheme& t, Canvas& c) { t.DrawSeparator(c, Rect(0, 0, 10, 5), menuItem(), true, false); },
         {"..........", "..........", ".LLLLLLLL.", "..........", ".........."}},
        {"VerticalSeparator", {5, 6}, Rect(0, 0, 5, 6),
         [](TTBKStripesTheme& t, Canvas& c) { t.DrawSeparator(c, Rect(0, 0, 5, 6), toolbarItem(), false, false); },
         {".....", "..L..", "..L..", "..L..", "..L..", "....."}},
        {"DropDownArrowDisabledIsLineColoured", {9, 8}, Rect(0, 0, 9, 8),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawDropDownArrow(c, Rect(0, 0, 9, 9), with(toolbarItem(), [](auto& i) { i.Enabled = false; }));
         },
         {".........", ".........", ".........", "..LLLLL..", "...LLL...", "....L....", ".........", "........."}},
        // Submenu arrow at X = 30 - 26 div 3 = 22, Y = 10 div 2 = 5; hot: highlight text.
        {"SubmenuArrowHot", {30, 10}, Rect(0, 0, 30, 10),
         [](TTBKStripesTheme& t, Canvas& c) {
             t.DrawMenuItem(c, Rect(0, 0, 30, 10), with(menuItem(), [](auto& i) {
                                i.ItemFlags |= ifSubmenu;
                                i.HoverKind = 2;
                            }));
         },
         {"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "XXXXXXXXXXXXXXXXXXXXXXHXXXXXXX",
          "XXXXXXXXXXXXXXXXXXXXXXHHXXXXXX", "XXXXXXXXXXXXXXXXXXXXXXHHHXXXXX", "bbbbbbbbbbbbbbbbbbbbbbHHHHbbbb",
          "aaaaaaaaaaaaaaaaaaaaaaHHHaaaaa", "XXXXXXXXXXXXXXXXXXXXXXHHXXXXXX", "XXXXXXXXXXXXXXXXXXXXXXHXXXXXXX",
          "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"}},
    };
    return cases;
}

LOOK_PICTURE_TESTS(Stripes, StripesPicture, pictureCases, Key);

class StripesTheme : public LookTest<TTBKStripesTheme> {
protected:
    StripesTheme() : LookTest("Stripes") {}

    QImage background(const TRect& rect, TColor color, const std::function<void(Canvas&)>& clip, const TRect& clipRect)
    {
        return drawn(rect.Right, rect.Bottom, [&](Canvas& c) {
            clip(c);
            theme.DrawBackground(c, {}, rect, clipRect, color, false, vkToolbar);
        });
    }
};

TEST_F(StripesTheme, DarkColourGetsAWiderLightStripe)
{
    // Brightness 40: light + 16 + 160 div 20 = +24, dark -16.
    const TColor dark = RGB(40, 40, 40);
    QImage s = sentinelSurface(2, 7);
    {
        Canvas c(s);
        theme.DrawBackground(c, {}, Rect(0, 0, 2, 7), Rect(0, 0, 2, 7), dark, false, vkPopupMenu);
    }
    const TColor want[] = {RGB(24, 24, 24), RGB(64, 64, 64), dark, dark, dark, RGB(24, 24, 24), RGB(64, 64, 64)};
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(at(s, 1, y), want[y]) << y;
}

TEST_F(StripesTheme, PartialRepaintsKeepThePhase)
{
    // The view starts at row 3, so stripes fall on rows 3, 8, 13, 18 whatever is repainted.
    const TRect view = Rect(0, 3, 4, 21);
    const auto none = [](Canvas&) {};
    const QImage full = background(view, gui::clBtnFace, none, view);
    EXPECT_EQ(at(full, 0, 13), ColorToRGB(FaceDark));
    EXPECT_EQ(at(full, 0, 14), ColorToRGB(FaceLight));

    // Halves split at an odd row, once through the clip rectangle, once through the canvas clip.
    QImage halves = sentinelSurface(4, 21);
    {
        Canvas c(halves);
        theme.DrawBackground(c, {}, view, Rect(0, 0, 4, 11), gui::clBtnFace, false, vkToolbar);
        c.intersectClip(Rect(0, 11, 4, 21));
        theme.DrawBackground(c, {}, view, view, gui::clBtnFace, false, vkToolbar);
    }
    EXPECT_EQ(halves, full);
    // A repaint of rows 9..13 alone.
    const QImage band = background(view, gui::clBtnFace, none, Rect(0, 9, 4, 14));
    for (int y = 0; y < 21; ++y)
        EXPECT_EQ(at(band, 2, y), (y >= 9 && y < 14) ? at(full, 2, y) : Sentinel) << y;
}

TEST_F(StripesTheme, DotsWithoutColourLeaveTheGround)
{
    // (0, 0, 12, 12) less 1 is 10 x 10 = 4 x 2 + 2: the dotted area is all of it.
    QImage s = sentinelSurface(12, 12);
    {
        Canvas c(s);
        theme.FillDots(c, Rect(0, 0, 12, 12), gui::clNone, 1);
    }
    int light = 0, dark = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const TColor p = at(s, x, y);
            if (p == gui::clWhite) {
                ++light;
                EXPECT_TRUE((x - 1) % 4 == 1 && (y - 1) % 4 == 1) << x << "," << y;
            } else if (p == ColorToRGB(gui::clBtnShadow)) {
                ++dark;
                EXPECT_TRUE((x - 1) % 4 == 2 && (y - 1) % 4 == 2) << x << "," << y;
            } else {
                EXPECT_EQ(p, Sentinel) << x << "," << y;
            }
        }
    // Three cells each way have their (1, 1); only the two whole ones their (2, 2).
    EXPECT_EQ(light, 9);
    EXPECT_EQ(dark, 4);
}

TEST_F(StripesTheme, DotsOnAColourStartAtTheDottedAreasCorner)
{
    // (0, 0, 13, 9) less 1: 11 x 7 cut to 10 x 6, centred at (1, 1) + (0, 0).
    QImage s = sentinelSurface(13, 9);
    {
        Canvas c(s);
        theme.FillDots(c, Rect(0, 0, 13, 9), gui::clBtnFace, 1);
    }
    EXPECT_TRUE(picture(s, {{'F', gui::clBtnFace}, {'l', DotLight}, {'Q', HotFrame}},
                        {"FFFFFFFFFFFFF", "FlFFFlFFFlFFF", "FFQFFFQFFFQFF", "FFFFFFFFFFFFF", "FFFFFFFFFFFFF",
                         "FlFFFlFFFlFFF", "FFQFFFQFFFQFF", "FFFFFFFFFFFFF", "FFFFFFFFFFFFF"}));
}

TEST_F(StripesTheme, ToolbarFrameDottedGripAndCloseButton)
{
    ToolbarFrameInfo info;
    info.BorderStyle = 1;
    info.DragAllowed = true;
    info.DragHandleStyle = dhDouble;
    info.BorderSize = {2, 2};
    info.ClientWidth = 27;
    info.ClientHeight = 18;
    const auto draw = [this](const ToolbarFrameInfo& i, TColor brush) {
        QImage s = sentinelSurface(40, 22);
        {
            Canvas c(s);
            c.setBrushColor(brush);
            theme.DrawToolbarFrame(c, Rect(0, 0, 40, 22), i);
        }
        return s;
    };
    // Edge, then the grip of 9 from x 2: its line at 9, the rest (3, 3, 8, 19) face with dots
    // from (4, 4) every four rows: light at column 4, dark one right and down.
    QImage s = draw(info, gui::clBtnFace);
    EXPECT_EQ(at(s, 0, 0), gui::clWhite);
    EXPECT_EQ(at(s, 39, 21), ColorToRGB(gui::clBtnShadow));
    for (int y = 2; y < 20; ++y)
        EXPECT_EQ(at(s, 9, y), GripLine) << y;
    for (const int y : {4, 8, 12, 16}) {
        EXPECT_EQ(at(s, 4, y), DotLight) << y;
        EXPECT_EQ(at(s, 5, y + 1), HotFrame) << y;
        EXPECT_EQ(at(s, 5, y), ColorToRGB(gui::clBtnFace)) << y;
    }
    EXPECT_EQ(countIn(s, Rect(2, 2, 9, 20), DotLight), 4);
    // A clear brush: no fill, the plain dots of the clear case on what was there.
    s = draw(info, gui::clNone);
    EXPECT_EQ(at(s, 20, 10), Sentinel);
    EXPECT_EQ(at(s, 5, 5), gui::clWhite);
    EXPECT_EQ(countIn(s, Rect(2, 2, 9, 20), DotLight), 0);

    // The close button (1, 2, 14, 15) shrunk: (2, 3, 13, 14); the 7 x 6 cross at (4, 6).
    info.CloseButtonState = 1;
    s = draw(info, gui::clBtnFace);
    EXPECT_TRUE(picture(
        s, Key, {"HFFFKKFFFKKFF", "HFFFFKKFKKFFF", "HFFFFFKKKFFFF", "HFFFFFKKKFFFF", "HFFFFKKFKKFFF", "HFFFKKFFFKKFF"},
        0, 6));
    EXPECT_EQ(at(s, 3, 3), ColorToRGB(gui::clBtnFace));
    info.CloseButtonState = 3;
    s = draw(info, gui::clBtnFace);
    EXPECT_EQ(at(s, 2, 3), ColorToRGB(gui::clBtnFace)); // the cut corner
    EXPECT_EQ(at(s, 3, 3), HotFrame);
    EXPECT_EQ(at(s, 2, 4), HotFrame);
    EXPECT_EQ(at(s, 12, 13), ColorToRGB(gui::clBtnFace));
    EXPECT_EQ(at(s, 11, 13), HotFrame);
    EXPECT_EQ(at(s, 3, 4), Panel); // odd x + y: the light mix
    EXPECT_EQ(at(s, 4, 6), gui::clBlack);
    info.CloseButtonState = 5;
    s = draw(info, gui::clBtnFace);
    EXPECT_EQ(at(s, 3, 4), PushedFace);
    EXPECT_EQ(at(s, 4, 4), gui::clWhite);
    EXPECT_EQ(at(s, 5, 7), gui::clBlack); // moved one right and down
    EXPECT_EQ(at(s, 5, 6), PushedFace);
}

TEST_F(StripesTheme, FloatingFrameRingsAndDottedCaption)
{
    gui::FakeSystemSettings settings;
    FloatingFrameInfo info = floatingBar(94, 34, 3);
    const auto draw = [this](const FloatingFrameInfo& i) {
        QImage s = sentinelSurface(100, 40);
        {
            Canvas c(s);
            c.setFont(SmallCaptionFont());
            theme.DrawFloatingFrame(c, Rect(0, 0, 100, 40), i);
        }
        return s;
    };
    QImage s = draw(info);
    // Rings: dark, raised inner, face; the client below the caption band is left alone.
    EXPECT_EQ(at(s, 0, 0), PopupLine);
    EXPECT_EQ(at(s, 1, 1), gui::clWhite);
    EXPECT_EQ(at(s, 98, 38), ColorToRGB(gui::clBtnShadow));
    EXPECT_EQ(at(s, 2, 30), ColorToRGB(gui::clBtnFace));
    EXPECT_EQ(at(s, 50, 30), Sentinel);
    // Band (3, 3, 97, 19): the line row 17 starts one left of it, row 18 is face; the close
    // square (81, 3, 97, 19) carries the line on.
    EXPECT_EQ(at(s, 2, 17), Line);
    EXPECT_EQ(at(s, 3, 17), Line);
    EXPECT_EQ(at(s, 96, 17), Line);
    EXPECT_EQ(at(s, 3, 18), ColorToRGB(gui::clBtnFace));
    // Dots left and right of the title block, none in it; the text in button text.
    const int dotsLeft = countIn(s, Rect(3, 3, 40, 17), DotLight);
    const int dotsRight = countIn(s, Rect(45, 3, 81, 17), DotLight);
    EXPECT_GT(dotsLeft, 4);
    EXPECT_GT(dotsRight, 4);
    EXPECT_GT(deviceCount(s, gui::clBlack), 10);
    // The cross in the glyph box (85, 5, 95, 17) centred at (87, 8).
    EXPECT_EQ(at(s, 87, 8), gui::clBlack);
    EXPECT_EQ(at(s, 86, 5), ColorToRGB(gui::clBtnFace));

    info.Active = false;
    info.CloseButtonState = 3;
    s = draw(info);
    EXPECT_EQ(countIn(s, Rect(3, 3, 97, 17), DotLight), 0);
    EXPECT_EQ(at(s, 86, 5), ColorToRGB(gui::clBtnShadow));
    EXPECT_EQ(at(s, 85, 5), ColorToRGB(gui::clBtnFace));

    // Without text an active band is dotted all along.
    info.Active = true;
    info.Caption.clear();
    s = draw(info);
    EXPECT_GT(countIn(s, Rect(40, 3, 45, 17), DotLight), 0);
}

TEST_F(StripesTheme, SplitMenuItemArrowColumn)
{
    // W = 13: the arrow column is (27, 0, 40, 10), the highlight ends at 26.
    const ItemDrawInfo split = with(menuItem(), [](auto& i) { i.ItemFlags |= ifSplit; });
    QImage s = sentinelSurface(40, 10);
    {
        Canvas c(s);
        theme.DrawMenuItem(c, Rect(0, 0, 40, 10), split);
    }
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(at(s, 26, y), Line) << y;
    EXPECT_TRUE(untouchedOutside(s, Rect(26, 0, 27, 10)));

    QImage hot = sentinelSurface(40, 10);
    {
        Canvas c(hot);
        theme.DrawMenuItem(c, Rect(0, 0, 40, 10), with(split, [](auto& i) { i.HoverKind = 2; }));
    }
    EXPECT_EQ(at(hot, 25, 0), ColorToRGB(SelDark));
    EXPECT_EQ(at(hot, 26, 0), Sentinel);
    EXPECT_EQ(at(hot, 27, 0), ColorToRGB(SelDark));
    EXPECT_EQ(at(hot, 39, 1), ColorToRGB(SelLight));
    EXPECT_EQ(at(hot, 30, 3), ColorToRGB(gui::clHighlight));
}

TEST_F(StripesTheme, MetricsAndColours)
{
    using namespace gui;
    expectMetrics(theme, {{10, 12}, {20, 8}, {21, 3}, {32, 1}, {33, 2}, {34, 2}, {35, -1}, {50, 6}}, {}, 3);

    const ItemDrawInfo bar = with(toolbarItem(), [](auto& i) { i.ViewKind = vkMenuBar; });
    struct Text {
        const char* name;
        ItemDrawInfo info;
        TColor want;
    } texts[] = {
        {"button", toolbarItem(), clBtnText},
        {"disabled button", with(toolbarItem(), [](auto& i) { i.Enabled = false; }), Line},
        {"disabled keyboard menu item", with(menuItem(), [](auto& i) { i.Enabled = false, i.HoverKind = 1; }),
         clBtnShadow},
        {"disabled menu item", with(menuItem(), [](auto& i) { i.Enabled = false; }), Line},
        {"menu item", menuItem(), clMenuText},
        {"hot menu item", with(menuItem(), [](auto& i) { i.HoverKind = 2; }), clHighlightText},
        {"menu bar", bar, clMenuText},
        {"hot menu bar", with(bar, [](auto& i) { i.HoverKind = 2; }), clHighlightText},
        {"inactive menu bar", with(bar, [](auto& i) { i.ItemFlags &= ~ifAppActive; }), clGrayText},
    };
    for (const Text& t : texts)
        EXPECT_EQ(ColorToRGB(theme.ItemTextColor(t.info)), ColorToRGB(t.want)) << t.name;
}

TEST_F(StripesTheme, LowColourLineIsButtonShadow)
{
    LookGlobals::lowColor();
    TTBKStripesTheme low(QStringLiteral("Stripes"));
    EXPECT_EQ(low.LineColor, gui::clBtnShadow);
    // A rebuild after the display changed back.
    LowColorDisplay = false;
    gui::MessageEvent notice(WM_THEME_NOTICE, ThemeNoticeRebuildColors, 0);
    low.Dispatch(notice);
    EXPECT_EQ(low.LineColor, Line);
}

class StripesImages : public LookImagesTest<TTBKStripesTheme> {
protected:
    StripesImages() : LookImagesTest("Stripes") {}
    QImage draw(const ItemDrawInfo& info) { return drawImage(info, 6); }
};

TEST_F(StripesImages, HotImageCastsTwoShadows)
{
    // Darkening depth 1: k = lum div 8 + 224; black 224, the orange (lum 117) 238, over white
    // 255: 223 and 237; where both shadows fall, 237 x 224 shr 8 = 207.
    const QImage s = draw(Hot);
    EXPECT_EQ(at(s, 1, 1), gui::clBlack);
    EXPECT_EQ(at(s, 2, 2), RGB(200, 100, 0));
    EXPECT_EQ(at(s, 3, 3), RGB(207, 207, 207));
    EXPECT_EQ(at(s, 4, 4), RGB(237, 237, 237));
    EXPECT_EQ(at(s, 2, 1), gui::clWhite);
}

TEST_F(StripesImages, IdleFadesCheckedMovesDisabledDarkens)
{
    // Faded 200 over white: black gives 255 x 55 shr 8 = 54.
    QImage s = draw(toolbarItem());
    EXPECT_EQ(at(s, 1, 1), RGB(54, 54, 54));
    s = draw(with(toolbarItem(), [](auto& i) { i.Checked = true; }));
    EXPECT_EQ(at(s, 1, 1), gui::clWhite);
    EXPECT_EQ(at(s, 2, 2), gui::clBlack);
    EXPECT_EQ(at(s, 3, 3), RGB(200, 100, 0));
    // Depth 0: k = lum div 3 + 170; black over white 169.
    s = draw(with(toolbarItem(), [](auto& i) { i.Enabled = false; }));
    EXPECT_EQ(at(s, 1, 1), RGB(169, 169, 169));
}

TEST(StripesResources, SharedByInstancesAndFreedWithTheLast)
{
    const int lists = TbkGlyphList::Live();
    EXPECT_EQ(TTBKStripesTheme::InstanceCount(), 0);
    EXPECT_EQ(TTBKStripesTheme::SharedGlyphs(), nullptr);
    {
        TTBKStripesTheme a(QStringLiteral("Stripes"));
        const gui::ImageList* glyphs = TTBKStripesTheme::SharedGlyphs();
        ASSERT_NE(glyphs, nullptr);
        EXPECT_EQ(glyphs->Count(), 4);
        {
            TTBKStripesTheme b(QStringLiteral("Stripes"));
            EXPECT_EQ(TTBKStripesTheme::InstanceCount(), 2);
            EXPECT_EQ(TTBKStripesTheme::SharedGlyphs(), glyphs);
            EXPECT_EQ(TbkGlyphList::Live(), lists + 1);
        }
        EXPECT_EQ(TTBKStripesTheme::SharedGlyphs(), glyphs);
    }
    EXPECT_EQ(TTBKStripesTheme::InstanceCount(), 0);
    EXPECT_EQ(TbkGlyphList::Live(), lists);
}

TEST_F(StripesTheme, OperationsWithoutCallersStayInsideTheirRectangle)
{
    expectOperationsStayInside(theme);
}

TEST(TbkGlyphs, CellsAreBlackOnTransparentAndTheirMasksAreTheRows)
{
    const TbkGlyphList list;
    ASSERT_EQ(list.Images().Count(), 4);
    for (int cell = 0; cell < 4; ++cell) {
        const QImage image = list.Images().image(cell);
        const QImage mask = list.Images().monoRendering(cell);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool set = (TbkGlyphRows[std::size_t(cell)][std::size_t(y)] >> (15 - x)) & 1;
                EXPECT_EQ(image.pixel(x, y), set ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0))
                    << cell << ": " << x << "," << y;
                EXPECT_EQ(qAlpha(mask.pixel(x, y)) != 0, set) << cell << ": " << x << "," << y;
            }
    }
    // The close cross is 8 x 7.
    int n = 0;
    for (int y = 0; y < 16; ++y)
        n += std::popcount(unsigned(TbkGlyphRows[0][std::size_t(y)]));
    EXPECT_EQ(n, 26);
}

} // namespace
} // namespace themes
