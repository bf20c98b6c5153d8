// Offscreen probes of the Default look on sentinel-filled surfaces: each operation in the
// states its record allows, against pictures worked out by hand from the classic table
// (face D4D0C8, highlight white, shadow 808080, dark shadow 404040, selection 0A246A).
// Every case also checks that nothing outside its rectangle changed.
#include "platform/gui/SystemSettings.h"
#include "themes/DefaultTheme.h"
#include "themes/ThemeManager.h"

#include "tests/themes/LookFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace themes {
namespace {

using namespace themetest;

// One character per colour of the classic table (several roles share a colour).
const std::map<char, TColor> Key = {
    {'.', Sentinel},         {'F', gui::clBtnFace},    {'H', gui::clBtnHighlight}, {'S', gui::clBtnShadow},
    {'D', gui::cl3DDkShadow}, {'K', gui::clBlack},     {'X', gui::clHighlight},
};

using PictureCase = themetest::PictureCase<TTBKDefaultTheme>;

const std::vector<PictureCase>& pictureCases()
{
    static const std::vector<PictureCase> cases = {
        // Toolbar buttons in R = (1, 1, 7, 6).
        {"ButtonIdleDrawsNothing", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) { t.DrawButton(c, Rect(1, 1, 7, 6), toolbarItem()); },
         {"........", "........", "........", "........", "........", "........", "........"}},
        {"ButtonHotIsRaisedInner", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 6), with(toolbarItem(), [](auto& i) { i.HoverKind = 2; }));
         },
         {"........", ".HHHHHS.", ".H....S.", ".H....S.", ".H....S.", ".SSSSSS.", "........"}},
        {"ButtonPushedIsSunkenOuter", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 6), with(toolbarItem(), [](auto& i) {
                              i.HoverKind = 2;
                              i.Pushed = true;
                          }));
         },
         {"........", ".SSSSSH.", ".S....H.", ".S....H.", ".S....H.", ".HHHHHH.", "........"}},
        // Checked at rest: sunken, then the checkerboard, face on even x + y.
        {"ButtonCheckedIdleIsCheckered", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 6), with(toolbarItem(), [](auto& i) { i.Checked = true; }));
         },
         {"........", ".SSSSSH.", ".SFHFHH.", ".SHFHFH.", ".SFHFHH.", ".HHHHHH.", "........"}},
        {"ButtonCheckedHotIsSunkenWithoutCheckers", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 6), with(toolbarItem(), [](auto& i) {
                              i.Checked = true;
                              i.HoverKind = 2;
                          }));
         },
         {"........", ".SSSSSH.", ".S....H.", ".S....H.", ".S....H.", ".HHHHHH.", "........"}},
        // Disabled but selected from the keyboard counts as hot.
        {"ButtonDisabledKeyboardHoverIsRaised", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 6), with(toolbarItem(), [](auto& i) {
                              i.Enabled = false;
                              i.HoverKind = 1;
                              i.Checked = true;
                          }));
         },
         {"........", ".HHHHHS.", ".H....S.", ".H....S.", ".H....S.", ".SSSSSS.", "........"}},
        {"ButtonDesignedIsOutlined", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 6), with(toolbarItem(), [](auto& i) { i.ItemFlags |= ifDesigning; }));
         },
         {"........", ".HHHHHS.", ".H....S.", ".H....S.", ".H....S.", ".SSSSSS.", "........"}},
        // Opaque toolbars: a flat edge with face inside at rest, the full raised edge when hot.
        {"OpaqueIdleIsFlat", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 6), with(toolbarItem(), [](auto& i) { i.ViewKind |= vkOpaqueItems; }));
         },
         {"........", ".SSSSSS.", ".SFFFFS.", ".SFFFFS.", ".SFFFFS.", ".SSSSSS.", "........"}},
        {"OpaqueHotIsRaised", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 6), with(toolbarItem(), [](auto& i) {
                              i.ViewKind |= vkOpaqueItems;
                              i.HoverKind = 2;
                          }));
         },
         {"........", ".FFFFFD.", ".FHHHSD.", ".FHFFSD.", ".FSSSSD.", ".DDDDDD.", "........"}},
        {"OpaqueCheckedIdleIsCheckeredInside", {8, 7}, Rect(1, 1, 7, 6),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 6), with(toolbarItem(), [](auto& i) {
                              i.ViewKind |= vkOpaqueItems;
                              i.Checked = true;
                          }));
         },
         {"........", ".SSSSSS.", ".SFFFFS.", ".SFFHFS.", ".SFFFFS.", ".SSSSSS.", "........"}},
        // The arrow part of a split item: two pixels off the right, the arrow centred in the rest.
        {"SplitArrowPart", {12, 10}, Rect(0, 0, 12, 10),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(0, 0, 12, 10), with(toolbarItem(), [](auto& i) { i.SplitPart = 3; }));
         },
         {"............", "............", "............", "............", "...KKKKK....", "....KKK.....",
          ".....K......", "............"}},
        {"MenuBarUnderFlatMenusFillsTheSelection", {8, 5}, Rect(1, 1, 7, 4),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 1, 7, 4), with(toolbarItem(), [](auto& i) {
                              i.ViewKind = vkMenuBar;
                              i.HoverKind = 2;
                          }));
         },
         {"........", ".XXXXXX.", ".XXXXXX.", ".XXXXXX.", "........"}, LookGlobals::flatMenus},
        // Chevron: 8 x 5 in (0, 4, 12, 9), centred: left 2, top 4.
        {"ChevronHorizontal", {12, 10}, Rect(0, 0, 12, 10),
         [](TTBKDefaultTheme& t, Canvas& c) { t.DrawChevron(c, Rect(0, 0, 12, 10), toolbarItem()); },
         {"............", "............", "............", "............", "..KK..KK....", "...KK..KK...",
          "....KK..KK..", "...KK..KK...", "..KK..KK....", "............"}},
        // Vertical: 5 x 8 in (3, 0, 8, 10): left (3 + 8 - 5 + 1) div 2 = 3, top (10 - 8 + 1) div 2 = 1.
        {"ChevronVertical", {12, 10}, Rect(0, 0, 12, 10),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawChevron(c, Rect(0, 0, 12, 10), with(toolbarItem(), [](auto& i) { i.Vertical = true; }));
         },
         {"............", "...K...K....", "...KK.KK....", "....KKK.....", ".....K......", "...K...K....",
          "...KK.KK....", "....KKK.....", ".....K......", "............"}},
        // Disabled: the highlight copy one right and down, then the shadow in place.
        {"DropDownArrowDisabledIsEmbossed", {9, 8}, Rect(0, 0, 9, 8),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawDropDownArrow(c, Rect(0, 0, 9, 9), with(toolbarItem(), [](auto& i) { i.Enabled = false; }));
         },
         {".........", ".........", ".........", "..SSSSS..", "...SSSHH.", "....SHH..", ".....H...", "........."}},
        {"DropDownArrowPushedMovesVerticalPointsLeft", {9, 9}, Rect(0, 0, 9, 9),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawDropDownArrow(c, Rect(0, 0, 9, 9), with(toolbarItem(), [](auto& i) {
                                     i.Pushed = true;
                                     i.Vertical = true;
                                 }));
         },
         // X = 5, Y = 4: (5, 6), (5, 2), (3, 4).
         {".........", ".........", ".....K...", "....KK...", "...KKK...", "....KK...", ".....K...", ".........",
          "........."}},
        // Check mark in (0, 0, 16, 16): X0 = 7, Y0 = 9.
        {"CheckMarkEnabled", {16, 13}, Rect(0, 0, 16, 16),
         [](TTBKDefaultTheme& t, Canvas& c) { t.DrawCheckMark(c, Rect(0, 0, 16, 16), menuItem()); },
         {"................", "................", "................", "................", "................",
          "...........KH...", "..........KKH...", "....HK...KKH....", "....HKK.KKH.....", ".....HKKKH......",
          "......HKH.......", ".......H........", "................"}},
        {"CheckMarkDisabledIsGreyWithoutHighlight", {16, 13}, Rect(0, 0, 16, 16),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawCheckMark(c, Rect(0, 0, 16, 16), with(menuItem(), [](auto& i) { i.Enabled = false; }));
         },
         {"................", "................", "................", "................", "................",
          "...........S....", "..........SS....", ".....S...SS.....", ".....SS.SS......", "......SSS.......",
          ".......S........", "................", "................"}},
        // Menu separator: the etched line across the middle, 12 in from each side.
        {"MenuSeparator", {30, 8}, Rect(0, 0, 30, 8),
         [](TTBKDefaultTheme& t, Canvas& c) { t.DrawSeparator(c, Rect(0, 0, 30, 8), menuItem(), true, false); },
         {"..............................", "..............................", "..............................",
          "............SSSSSS............", "............HHHHHH............", ".............................."}},
        {"DisabledSeparatorIsBlank", {30, 8}, Rect(0, 0, 30, 8),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawSeparator(c, Rect(0, 0, 30, 8), with(menuItem(), [](auto& i) { i.Enabled = false; }), true, false);
         },
         {"..............................", "..............................", "..............................",
          "..............................", ".............................."}},
        // Toolbar separator at a row break, docked: 4 in from the ends of a vertical line.
        {"ToolbarSeparatorAtALineBreak", {6, 12}, Rect(0, 0, 6, 12),
         [](TTBKDefaultTheme& t, Canvas& c) { t.DrawSeparator(c, Rect(0, 0, 6, 12), toolbarItem(), false, true); },
         {"......", "......", "......", "......", "..SH..", "..SH..", "..SH..", "..SH..", "......", "......", "......",
          "......"}},
        // Popup frame: EDGE_RAISED, then a ring in the menu colour.
        {"PopupFrameClassic", {10, 8}, Rect(0, 0, 10, 8),
         [](TTBKDefaultTheme& t, Canvas& c) {
             PopupFrameInfo p;
             p.ViewKind = vkPopupMenu;
             t.DrawPopupFrame(c, Rect(0, 0, 10, 8), p);
         },
         {"FFFFFFFFFD", "FHHHHHHHSD", "FHFFFFFFSD", "FHF....FSD", "FHF....FSD", "FHFFFFFFSD", "FSSSSSSSSD", "DDDDDDDDDD"}},
        {"PopupFrameFlat", {10, 8}, Rect(0, 0, 10, 8),
         [](TTBKDefaultTheme& t, Canvas& c) {
             PopupFrameInfo p;
             p.ViewKind = vkPopupMenu;
             t.DrawPopupFrame(c, Rect(0, 0, 10, 8), p);
         },
         {"SSSSSSSSSS", "SHHHHHHHHS", "SHHHHHHHHS", "SHH....HHS", "SHH....HHS", "SHHHHHHHHS", "SHHHHHHHHS", "SSSSSSSSSS"},
         LookGlobals::flatMenus},
        {"PopupFrameOfAControlHost", {10, 8}, Rect(0, 0, 10, 8),
         [](TTBKDefaultTheme& t, Canvas& c) {
             PopupFrameInfo p;
             p.ViewKind = vkControlHost;
             t.DrawPopupFrame(c, Rect(0, 0, 10, 8), p);
         },
         {"KKKKKKKKKK", "KHHHHHHHHK", "KHHHHHHHHK", "KHH....HHK", "KHH....HHK", "KHHHHHHHHK", "KHHHHHHHHK", "KKKKKKKKKK"}},
        // Submenu arrow: Y = 18 div 2 = 9, X = 40 - 26 div 3 - 2 = 30.
        {"SubmenuArrow", {40, 14}, Rect(0, 0, 40, 18),
         [](TTBKDefaultTheme& t, Canvas& c) {
             t.DrawMenuItem(c, Rect(0, 0, 40, 18), with(menuItem(), [](auto& i) { i.ItemFlags |= ifSubmenu; }));
         },
         {"........................................", "........................................",
          "........................................", "........................................",
          "........................................", "........................................",
          "..............................K.........", "..............................KK........",
          "..............................KKK.......", "..............................KKKK......",
          "..............................KKK.......", "..............................KK........",
          "..............................K.........", "........................................"}},
    };
    return cases;
}

LOOK_PICTURE_TESTS(Default, DefaultPicture, pictureCases, Key);

class DefaultTheme : public LookTest<TTBKDefaultTheme> {
protected:
    DefaultTheme() : LookTest("Default") {}
};

TEST_F(DefaultTheme, RadioMarkIsARingAroundADot)
{
    QImage s = sentinelSurface(16, 16);
    {
        Canvas c(s);
        theme.DrawCheckMark(c, Rect(0, 0, 16, 16), with(menuItem(), [](auto& i) { i.ItemFlags |= ifRadio; }));
    }
    // X0 = 7, Y0 = 9: the dot covers (5, 5, 11, 11), the highlight ring (4, 4, 12, 12).
    for (int k = 5; k <= 10; ++k) {
        EXPECT_EQ(at(s, 4, k), gui::ColorToRGB(gui::clBtnHighlight)) << k;
        EXPECT_EQ(at(s, 11, k), gui::ColorToRGB(gui::clBtnHighlight)) << k;
        EXPECT_EQ(at(s, k, 4), gui::ColorToRGB(gui::clBtnHighlight)) << k;
        EXPECT_EQ(at(s, k, 11), gui::ColorToRGB(gui::clBtnHighlight)) << k;
    }
    for (const auto& [x, y] : {std::pair{6, 6}, {7, 7}, {8, 8}, {9, 9}, {6, 9}, {9, 6}})
        EXPECT_EQ(at(s, x, y), gui::clBlack) << x << "," << y;
    EXPECT_EQ(at(s, 4, 4), Sentinel);
    EXPECT_TRUE(untouchedOutside(s, Rect(4, 4, 12, 12)));

    QImage d = sentinelSurface(16, 16);
    {
        Canvas c(d);
        theme.DrawCheckMark(c, Rect(0, 0, 16, 16), with(menuItem(), [](auto& i) {
                                i.ItemFlags |= ifRadio;
                                i.Enabled = false;
                            }));
    }
    EXPECT_EQ(at(d, 7, 7), gui::ColorToRGB(gui::clGrayText));
    EXPECT_TRUE(untouchedOutside(d, Rect(5, 5, 11, 11)));
}

TEST_F(DefaultTheme, MenuItemHighlightLeavesTheImageColumnToTheButton)
{
    QImage s = sentinelSurface(60, 18);
    {
        Canvas c(s);
        theme.DrawMenuItem(c, Rect(0, 0, 60, 18), with(menuItem(), [](auto& i) {
                               i.HoverKind = 2;
                               i.ImageWidth = 16;
                               i.MenuImageColumn = 20;
                           }));
    }
    const TColor sel = gui::ColorToRGB(gui::clHighlight);
    // Highlight from MenuImageColumn + IntMetric(32) = 21 on; the column gets a raised button.
    EXPECT_EQ(at(s, 21, 0), sel);
    EXPECT_EQ(at(s, 59, 17), sel);
    EXPECT_EQ(at(s, 20, 5), Sentinel);
    EXPECT_EQ(at(s, 0, 0), gui::ColorToRGB(gui::clBtnHighlight));
    EXPECT_EQ(at(s, 19, 17), gui::ColorToRGB(gui::clBtnShadow));
    EXPECT_EQ(at(s, 10, 8), Sentinel);

    QImage checked = sentinelSurface(60, 18);
    {
        Canvas c(checked);
        theme.DrawMenuItem(c, Rect(0, 0, 60, 18), with(menuItem(), [](auto& i) {
                               i.Checked = true;
                               i.MenuImageColumn = 20;
                           }));
    }
    // Checked at rest: no highlight, a sunken checkered column.
    EXPECT_EQ(at(checked, 30, 8), Sentinel);
    EXPECT_EQ(at(checked, 0, 0), gui::ColorToRGB(gui::clBtnShadow));
    EXPECT_EQ(at(checked, 1, 1), gui::ColorToRGB(gui::clBtnFace));
    EXPECT_EQ(at(checked, 2, 1), gui::ColorToRGB(gui::clBtnHighlight));
}

TEST_F(DefaultTheme, DisabledKeyboardItemIsHighlightedAndGreyWithoutEmboss)
{
    const ItemDrawInfo info = with(menuItem(), [](auto& i) {
        i.Enabled = false;
        i.HoverKind = 1;
    });
    QImage s = sentinelSurface(80, 18);
    {
        Canvas c(s);
        theme.DrawMenuItem(c, Rect(0, 0, 80, 18), info);
        c.setFont(gui::systemSettings().MenuFont);
        c.setTextColor(gui::clNone);
        theme.DrawItemCaption(c, Rect(4, 0, 80, 18), info, QStringLiteral("Disabled"),
                              gui::DT_SINGLELINE | gui::DT_VCENTER, false);
    }
    EXPECT_EQ(at(s, 0, 0), gui::ColorToRGB(gui::clHighlight));
    EXPECT_GT(deviceCount(s, gui::clGrayText), 10);
    EXPECT_EQ(deviceCount(s, gui::clWhite), 0);
}

TEST_F(DefaultTheme, CaptionShiftsWhenPushedAndEmbossesWhenDisabled)
{
    const auto ink = [this](const ItemDrawInfo& info, TColor font) {
        QImage s = sentinelSurface(60, 18);
        {
            Canvas c(s);
            c.setFont(gui::systemSettings().MenuFont);
            c.setTextColor(font);
            theme.DrawItemCaption(c, Rect(0, 0, 60, 18), info, QStringLiteral("Ab"), gui::DT_SINGLELINE, false);
        }
        return s;
    };
    const auto box = [](const QImage& s, TColor colour) { return deviceBox(s, colour); };
    const int r = themetest::testRatio();
    const QRect idle = box(ink(toolbarItem(), gui::clNone), gui::clBtnText);
    ASSERT_FALSE(idle.isEmpty());
    EXPECT_EQ(box(ink(with(toolbarItem(), [](auto& i) { i.Pushed = true; }), gui::clNone), gui::clBtnText),
              idle.translated(r, r));
    // A font colour other than clNone wins.
    EXPECT_EQ(box(ink(toolbarItem(), gui::clRed), gui::clRed), idle);
    const QImage disabled = ink(with(toolbarItem(), [](auto& i) { i.Enabled = false; }), gui::clNone);
    const QRect light = box(disabled, gui::clBtnHighlight), dark = box(disabled, gui::clBtnShadow);
    ASSERT_FALSE(light.isEmpty());
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_TRUE(idle.translated(r, r).contains(light));
    EXPECT_TRUE(idle.contains(dark));
    EXPECT_TRUE(box(disabled, gui::clBtnText).isEmpty());
}

TEST_F(DefaultTheme, ToolbarFrameGripsAndCloseButton)
{
    ToolbarFrameInfo info;
    info.BorderStyle = 1;
    info.DragAllowed = true;
    info.DragHandleStyle = dhDouble;
    info.BorderSize = {2, 2};
    info.ClientWidth = 36;
    info.ClientHeight = 18;
    const auto draw = [this](const ToolbarFrameInfo& i) {
        QImage s = sentinelSurface(40, 22);
        {
            Canvas c(s);
            c.setBrushColor(gui::clBtnFace);
            theme.DrawToolbarFrame(c, Rect(0, 0, 40, 22), i);
        }
        return s;
    };
    struct Probe {
        int x, y;
        TColor want;
    };
    const auto check = [](const QImage& s, std::initializer_list<Probe> probes, const char* what) {
        for (const Probe& p : probes)
            EXPECT_EQ(at(s, p.x, p.y), gui::ColorToRGB(p.want)) << what << " " << p.x << "," << p.y;
    };
    using namespace gui;
    // Border (raised inner) then two bars from x 3 and 6, rows 2..19, each with its
    // bottom-left pixel in highlight.
    check(draw(info),
          {{0, 0, clBtnHighlight}, {39, 21, clBtnShadow}, {3, 1, clBtnFace}, {3, 2, clBtnHighlight},
           {5, 2, clBtnShadow}, {4, 10, clBtnFace}, {5, 10, clBtnShadow}, {3, 19, clBtnHighlight},
           {4, 19, clBtnShadow}, {6, 2, clBtnHighlight}, {8, 10, clBtnShadow}, {9, 10, clBtnFace}, {3, 20, clBtnFace}},
          "double");
    ToolbarFrameInfo single = info;
    single.DragHandleStyle = dhSingle;
    check(draw(single), {{3, 10, clBtnHighlight}, {5, 10, clBtnShadow}, {6, 10, clBtnFace}}, "single");
    ToolbarFrameInfo none = info;
    none.DragHandleStyle = dhNone;
    check(draw(none), {{3, 10, clBtnFace}, {5, 10, clBtnFace}}, "none");
    // A close button: the grip is 14, the button (2, 2, 15, 15) less 2 at the bottom and on the
    // outer (left) side, the cross 7 x 7 centred at (6, 4); bars start 3 in and 12 lower.
    ToolbarFrameInfo close = info;
    close.CloseButtonState = 1;
    check(draw(close),
          {{6, 5, clBtnText}, {7, 5, clBtnText}, {8, 5, clBtnFace}, {10, 5, clBtnText}, {8, 7, clBtnText},
           {9, 7, clBtnText}, {4, 2, clBtnFace}, {4, 13, clBtnFace}, {4, 14, clBtnHighlight}, {6, 14, clBtnShadow},
           {4, 12, clBtnFace}},
          "close");
    close.CloseButtonState = 3;
    check(draw(close), {{4, 2, clBtnHighlight}, {14, 12, clBtnShadow}, {6, 5, clBtnText}}, "hot");
    close.CloseButtonState = 5;
    check(draw(close), {{4, 2, clBtnShadow}, {14, 12, clBtnHighlight}, {6, 5, clBtnFace}, {7, 6, clBtnText}},
          "pressed");
}

TEST_F(DefaultTheme, FloatingFrameCaptionAndCloseButton)
{
    FloatingFrameInfo info = floatingBar(54, 20, 3);
    const auto draw = [this](const FloatingFrameInfo& i) {
        QImage s = sentinelSurface(60, 40);
        {
            Canvas c(s);
            theme.DrawFloatingFrame(c, Rect(0, 0, 60, 40), i);
        }
        return s;
    };
    using namespace gui;
    gui::FakeSystemSettings settings; // gradient captions, 16-pixel small captions
    QImage s = draw(info);
    // EDGE_RAISED around, the band inside the border in face; the client left alone.
    EXPECT_EQ(at(s, 0, 0), ColorToRGB(cl3DLight));
    EXPECT_EQ(at(s, 59, 39), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(at(s, 1, 1), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(s, 2, 20), ColorToRGB(clBtnFace));
    EXPECT_EQ(at(s, 30, 25), Sentinel);
    // The caption (3, 3, 42, 18) runs from the caption colour; the close square (42, 3, 57, 18)
    // has the gradient's end colour around a 13 x 13 button; the row under it is face.
    EXPECT_EQ(at(s, 3, 17), ColorToRGB(clActiveCaption));
    EXPECT_EQ(at(s, 42, 3), ColorToRGB(clGradientActiveCaption));
    EXPECT_EQ(at(s, 56, 17), ColorToRGB(clGradientActiveCaption));
    EXPECT_EQ(at(s, 43, 4), ColorToRGB(cl3DLight));
    EXPECT_EQ(at(s, 55, 16), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(at(s, 30, 18), ColorToRGB(clBtnFace));
    EXPECT_EQ(at(s, 30, 19), Sentinel);

    info.Active = false;
    info.CloseButtonState = 5;
    settings->GradientCaptions = false;
    s = draw(info);
    EXPECT_EQ(at(s, 3, 17), ColorToRGB(clInactiveCaption));
    EXPECT_EQ(at(s, 41, 17), ColorToRGB(clInactiveCaption));
    EXPECT_EQ(at(s, 42, 3), ColorToRGB(clInactiveCaption));
    EXPECT_EQ(at(s, 43, 4), ColorToRGB(clBtnShadow)); // pressed: sunken

    // Only the caption part: the frame stays as it was.
    info.RedrawPart = 2;
    s = draw(info);
    EXPECT_EQ(at(s, 0, 0), Sentinel);
    EXPECT_EQ(at(s, 3, 3), ColorToRGB(clInactiveCaption));
}

TEST_F(DefaultTheme, MetricsAndColourTables)
{
    using namespace gui;
    expectMetrics(theme, {{10, 11}, {20, 8}, {21, 3}, {32, 1}, {33, 2}, {34, 2}, {35, -1}, {50, 6}, {99, -1}}, {}, 1);

    EdgeMargins m;
    theme.MarginsFor(2, m);
    EXPECT_EQ(m, (EdgeMargins{0, 0, 2, 2}));
    theme.MarginsFor(3, m);
    EXPECT_EQ(m, (EdgeMargins{1, 3, 1, 1}));
    theme.ViewMarginsFor(vkToolbar | vkFloating, m);
    EXPECT_EQ(m, (EdgeMargins{4, 4, 2, 1}));
    theme.ViewMarginsFor(vkToolbar, m);
    EXPECT_EQ(m, EdgeMargins{});

    QImage s = sentinelSurface(2, 2);
    Canvas c(s);
    EXPECT_EQ(theme.ImageOffset(c, with(toolbarItem(), [](auto& i) { i.Checked = true; }), nullptr), (TPoint{1, 1}));
    EXPECT_EQ(theme.ImageOffset(c, toolbarItem(), nullptr), (TPoint{0, 0}));
}

TEST_F(DefaultTheme, TextAndBackgroundColoursByState)
{
    using namespace gui;
    struct Case {
        const char* name;
        ItemDrawInfo info;
        TColor text, back;
    };
    const ItemDrawInfo menuBar = with(toolbarItem(), [](auto& i) { i.ViewKind = vkMenuBar; });
    const Case cases[] = {
        {"MenuItem", menuItem(), clMenuText, clMenu},
        {"MenuItemHot", with(menuItem(), [](auto& i) { i.HoverKind = 2; }), clHighlightText, clHighlight},
        {"MenuItemDisabled", with(menuItem(), [](auto& i) { i.Enabled = false; }), clGrayText, clMenu},
        {"ToolbarButton", toolbarItem(), clBtnText, clBtnFace},
        {"ToolbarButtonHot", with(toolbarItem(), [](auto& i) { i.HoverKind = 2; }), clBtnText, clBtnFace},
        {"MenuBarInactiveApp", with(menuBar, [](auto& i) { i.ItemFlags &= ~ifAppActive; }), clGrayText, clBtnFace},
        {"MenuBar", menuBar, clBtnText, clBtnFace},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(theme.ItemTextColor(c.info), c.text) << c.name;
        EXPECT_EQ(theme.ItemBackColor(c.info), c.back) << c.name;
        EXPECT_EQ(theme.ImageBackColor(c.info), c.back == clHighlight ? clMenu : c.back) << c.name;
    }
    LookGlobals::flatMenus();
    EXPECT_EQ(theme.ItemTextColor(with(menuBar, [](auto& i) { i.HoverKind = 2; })), clHighlightText);
    EXPECT_EQ(theme.ImageBackColor(with(menuBar, [](auto& i) { i.HoverKind = 2; })), clHighlight);
    EXPECT_EQ(theme.ImageBackColor(with(menuItem(), [](auto& i) { i.HoverKind = 2; })), clBtnFace);
}

TEST_F(DefaultTheme, BackgroundFillsOnlyTheVisiblePart)
{
    QImage s = sentinelSurface(10, 6);
    {
        Canvas c(s);
        theme.DrawBackground(c, {}, Rect(0, 0, 10, 6), Rect(2, 1, 5, 4), gui::clRed, false, vkToolbar);
        theme.DrawBackground(c, {}, Rect(0, 0, 10, 6), Rect(0, 0, 10, 6), gui::clBlue, true, vkToolbar);
    }
    EXPECT_EQ(at(s, 2, 1), gui::clRed);
    EXPECT_EQ(at(s, 4, 3), gui::clRed);
    EXPECT_TRUE(untouchedOutside(s, Rect(2, 1, 5, 4)));
}

class DefaultImages : public LookImagesTest<TTBKDefaultTheme> {
protected:
    DefaultImages() : LookImagesTest("Default") {}
    QImage draw(const ItemDrawInfo& info, TColor ground = gui::clWhite) { return drawImage(info, 5, ground); }
};

TEST_F(DefaultImages, PlainOrEmbossedAndMovedWhenPushedOrChecked)
{
    QImage s = draw(menuItem());
    EXPECT_EQ(at(s, 1, 1), gui::clBlack);
    EXPECT_EQ(at(s, 2, 2), gui::RGB(200, 100, 0));
    s = draw(with(menuItem(), [](auto& i) { i.Checked = true; }));
    EXPECT_EQ(at(s, 2, 2), gui::clBlack);
    EXPECT_EQ(at(s, 1, 1), gui::clWhite);
    // Disabled: the image list's greyed look (highlight one right and down, shadow in place).
    s = draw(with(toolbarItem(), [](auto& i) { i.Enabled = false; }), gui::clBtnFace);
    EXPECT_EQ(at(s, 1, 1), gui::ColorToRGB(gui::clBtnShadow));
    EXPECT_EQ(at(s, 2, 2), gui::ColorToRGB(gui::clBtnShadow));
    EXPECT_EQ(at(s, 3, 3), gui::clWhite);
}

TEST_F(DefaultImages, FlatMenusFadeAtRestAndDarkenWhenDisabled)
{
    LookGlobals::flatMenus();
    // At rest: tinted 178 toward the window colour: (255 x 77 + 0 x 178) shr 8 = 76.
    QImage s = draw(menuItem());
    EXPECT_EQ(at(s, 1, 1), gui::RGB(76, 76, 76));
    // Hot: drawn as it is (brightened only on dark backgrounds, never for menu items).
    s = draw(with(menuItem(), [](auto& i) { i.HoverKind = 2; }));
    EXPECT_EQ(at(s, 1, 1), gui::clBlack);
    // Disabled: darkening depth 0 over white: black glyph k = 170.
    s = draw(with(menuItem(), [](auto& i) { i.Enabled = false; }));
    EXPECT_EQ(at(s, 1, 1), gui::RGB(169, 169, 169));
}

TEST_F(DefaultTheme, OperationsWithoutCallersStayInsideTheirRectangle)
{
    expectOperationsStayInside(theme);
}

} // namespace
} // namespace themes
