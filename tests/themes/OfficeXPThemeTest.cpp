// Offscreen probes of the OfficeXP look. Expected colours are worked out by hand from the
// classic table (face D4D0C8, shadow 808080, selection 0A246A): B(x, y, p) takes p percent of
// x below 100 and p per mille from 100 on, rounded; a contrast C(v, against, d) leaves v alone
// when its weighted distance (195, 390, 65 per 255) from the background already exceeds d,
// which holds for every entry here except the inactive caption text.
#include "themes/OfficeXPTheme.h"
#include "platform/gui/SystemSettings.h"
#include "themes/GlyphList.h"
#include "themes/ThemeManager.h"
#include "themes/core/Colors.h"

#include "tests/themes/LookFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace themes {
namespace {

using namespace themetest;

const TColor ToolbarFace = RGB(219, 216, 209); // B(white, face, 165)
const TColor PopupFace = RGB(249, 248, 247);   // B(face, white, 143)
const TColor PopupFrame = RGB(102, 102, 102);  // B(black, shadow, 20)
const TColor Grip = RGB(160, 160, 160);        // B(shadow, white, 75)
const TColor Separator = RGB(166, 166, 166);   // B(shadow, white, 70)
const TColor HotFill = RGB(182, 189, 210);     // B(selection, white, 30): distance 50.06 > 50
const TColor Gray = RGB(141, 141, 141);        // B(shadow, white, 90)
const TColor CheckedFill = RGB(212, 212, 216); // B(selection, B(face, white, 50), 10)
const TColor PushedFill = RGB(133, 146, 181);  // B(selection, white, 50); also checked and hot
const TColor FloatBorder = RGB(109, 109, 109); // B(black, shadow, 15)
const TColor Designed = RGB(178, 175, 171);    // MixColor(shadow, face, 100)
const TColor GrayText = RGB(166, 166, 166);    // B(gray text, white, 70)
const TColor Sel = RGB(10, 36, 106);

const std::map<char, TColor> Key = {
    {'.', Sentinel},         {'T', ToolbarFace},    {'P', PopupFace}, {'R', PopupFrame},   {'G', Grip},
    {'s', Separator},        {'h', HotFill},        {'X', Sel},       {'K', gui::clBlack}, {'W', gui::clWhite},
    {'S', gui::clBtnShadow}, {'F', gui::clBtnFace}, {'D', Designed},  {'b', FloatBorder},
};

struct StateRow {
    const char* name;
    ItemDrawInfo info;
    StateColors want, lowColor;
};

std::vector<StateRow> toolbarRows()
{
    using namespace gui;
    return {
        {"normal", toolbarItem(), {clNone, clBlack, clNone}, {clNone, clBtnText, clNone}},
        {"disabled",
         with(toolbarItem(), [](auto& i) { i.Enabled = false; }),
         {clNone, Gray, clNone},
         {clNone, clBtnShadow, clNone}},
        {"checked",
         with(toolbarItem(), [](auto& i) { i.Checked = true; }),
         {CheckedFill, clBlack, Sel},
         {clWindow, clWindowText, clHighlight}},
        {"pushed",
         with(Hot, [](auto& i) { i.Pushed = true; }),
         {PushedFill, clWhite, Sel},
         {clHighlight, clHighlightText, clHighlight}},
        {"hot", Hot, {HotFill, clBlack, Sel}, {clWindow, clWindowText, clHighlight}},
        {"disabled keyboard",
         with(toolbarItem(), [](auto& i) { i.Enabled = false, i.HoverKind = 1; }),
         {HotFill, Gray, Sel},
         {clWindow, clBtnShadow, clHighlight}},
        {"checked hot",
         with(Hot, [](auto& i) { i.Checked = true; }),
         {PushedFill, clWhite, Sel},
         {clHighlight, clHighlightText, clHighlight}},
        {"submenu open",
         with(Hot, [](auto& i) { i.Pushed = true, i.SubmenuOpen = true; }),
         {ToolbarFace, clBlack, PopupFrame},
         {clBtnFace, clBtnText, clBtnText}},
        // A disabled item with its submenu open still reads as disabled.
        {"disabled, submenu open",
         with(toolbarItem(), [](auto& i) { i.Enabled = false, i.SubmenuOpen = true; }),
         {clNone, Gray, clNone},
         {clNone, clBtnShadow, clNone}},
    };
}

std::vector<StateRow> popupRows()
{
    using namespace gui;
    return {
        {"normal", menuItem(), {clNone, clBlack, clNone}, {clNone, clWindowText, clNone}},
        {"disabled",
         with(menuItem(), [](auto& i) { i.Enabled = false; }),
         {clNone, GrayText, clNone},
         {clNone, clGrayText, clNone}},
        {"hot",
         with(menuItem(), [](auto& i) { i.HoverKind = 2; }),
         {HotFill, clBlack, Sel},
         {clWindow, clWindowText, clHighlight}},
        {"disabled keyboard",
         with(menuItem(), [](auto& i) { i.Enabled = false, i.HoverKind = 1; }),
         {PopupFace, GrayText, Sel},
         {clWindow, clGrayText, clHighlight}},
    };
}

// Frame pixel (0, 0), fill pixel (3, 3) of an 8 x 6 button; clNone parts leave the sentinel.
void expectButton(TTBKOfficeXPTheme& theme, const StateRow& row, const StateColors& want, const char* display)
{
    QImage s = sentinelSurface(8, 6);
    {
        Canvas c(s);
        theme.DrawButton(c, Rect(0, 0, 8, 6), row.info);
    }
    EXPECT_EQ(at(s, 0, 0), want.Frame == gui::clNone ? Sentinel : rgb(want.Frame)) << display << " " << row.name;
    EXPECT_EQ(at(s, 3, 3), want.Fill == gui::clNone ? Sentinel : rgb(want.Fill)) << display << " " << row.name;
}

// The caption shows in the state's text colour, on any ground.
void expectCaption(TTBKOfficeXPTheme& theme, const StateRow& row, const StateColors& want, const char* display)
{
    QImage s = sentinelSurface(40, 16);
    {
        Canvas c(s);
        c.setFont(gui::systemSettings().MenuFont);
        c.setTextColor(gui::clNone);
        theme.DrawItemCaption(c, Rect(0, 0, 40, 16), row.info, QStringLiteral("Ab"), gui::DT_SINGLELINE, false);
    }
    EXPECT_GT(deviceCount(s, want.Text), 8) << display << " " << row.name;
}

TEST(OfficeXPStates, ToolbarTableInEveryState)
{
    for (const bool low : {false, true}) {
        LookGlobals globals;
        LowColorDisplay = low;
        TTBKOfficeXPTheme theme(QStringLiteral("OfficeXP"));
        const char* display = low ? "low colour" : "normal";
        for (const StateRow& row : toolbarRows()) {
            const StateColors& want = low ? row.lowColor : row.want;
            const StateColors got = theme.States.Lookup(row.info, false);
            EXPECT_EQ(rgb(got.Fill), rgb(want.Fill)) << display << " " << row.name;
            EXPECT_EQ(rgb(got.Text), rgb(want.Text)) << display << " " << row.name;
            EXPECT_EQ(rgb(got.Frame), rgb(want.Frame)) << display << " " << row.name;
            EXPECT_EQ(rgb(theme.ItemTextColor(row.info)), rgb(want.Text)) << display << " " << row.name;
            const TColor back = want.Fill == gui::clNone ? theme.ViewBackColor(vkToolbar) : want.Fill;
            EXPECT_EQ(rgb(theme.ItemBackColor(row.info)), rgb(back)) << display << " " << row.name;
            expectButton(theme, row, want, display);
            expectCaption(theme, row, want, display);
        }
    }
}

TEST(OfficeXPStates, PopupTableInEveryState)
{
    for (const bool low : {false, true}) {
        LookGlobals globals;
        LowColorDisplay = low;
        TTBKOfficeXPTheme theme(QStringLiteral("OfficeXP"));
        const char* display = low ? "low colour" : "normal";
        for (const StateRow& row : popupRows()) {
            const StateColors& want = low ? row.lowColor : row.want;
            EXPECT_EQ(rgb(theme.ItemTextColor(row.info)), rgb(want.Text)) << display << " " << row.name;
            // The item frame: the gutter (MenuImageColumn + 2 = 8) in toolbar face, then the
            // state's frame and fill over the item less one pixel at each side.
            ItemDrawInfo info = row.info;
            info.MenuImageColumn = 6;
            QImage s = sentinelSurface(30, 8);
            {
                Canvas c(s);
                theme.DrawMenuItemFrame(c, Rect(0, 0, 30, 8), info);
            }
            const TColor face = rgb(theme.ToolbarFace);
            EXPECT_EQ(at(s, 0, 3), face) << display << " " << row.name;
            EXPECT_EQ(at(s, 1, 0), want.Frame == gui::clNone ? face : rgb(want.Frame)) << display << " " << row.name;
            EXPECT_EQ(at(s, 20, 3), want.Fill == gui::clNone ? Sentinel : rgb(want.Fill)) << display << " " << row.name;
            EXPECT_EQ(at(s, 29, 3), Sentinel) << display << " " << row.name;
            expectCaption(theme, row, want, display);
        }
    }
}

TEST(OfficeXPStates, OpaqueToolbarsFillAndFrameEveryItem)
{
    LookGlobals globals;
    TTBKOfficeXPTheme theme(QStringLiteral("OfficeXP"));
    const ItemDrawInfo idle = with(toolbarItem(), [](auto& i) { i.ViewKind |= vkOpaqueItems; });
    EXPECT_EQ(theme.States.Lookup(idle, false), (StateColors{ToolbarFace, gui::clBlack, gui::clBtnShadow}));
    // The image variant frames a checked item in the window-frame colour.
    const ItemDrawInfo checked = with(idle, [](auto& i) { i.Checked = true; });
    EXPECT_EQ(theme.States.Lookup(checked, true).Frame, gui::clWindowFrame);
    EXPECT_EQ(rgb(theme.States.Lookup(checked, false).Frame), Sel);
}

TEST(OfficeXPColours, ClassicAnchorsAndContrast)
{
    LookGlobals globals;
    TTBKOfficeXPTheme theme(QStringLiteral("OfficeXP"));
    EXPECT_EQ(theme.ToolbarFace, ToolbarFace);
    EXPECT_EQ(theme.PopupFace, PopupFace);
    EXPECT_EQ(theme.DockPanelFace, PopupFace);
    EXPECT_EQ(theme.PopupFrame, PopupFrame);
    EXPECT_EQ(theme.GripColor, Grip);
    EXPECT_EQ(theme.ToolbarSeparator, Separator);
    EXPECT_EQ(theme.MenuSeparator, Separator);
    EXPECT_EQ(rgb(theme.MenuBarFace), rgb(gui::clBtnFace));
    EXPECT_EQ(theme.FloatingActive.Border, FloatBorder);
    EXPECT_EQ(theme.FloatingActive.CaptionFill, rgb(gui::clBtnShadow));
    EXPECT_EQ(theme.FloatingActive.CaptionText, gui::clWhite);
    EXPECT_EQ(theme.FloatingInactive.CaptionFill, rgb(gui::clBtnFace));
    // Gray on face stands only 116.9 off, under 120: it is pushed darker until it keeps the distance.
    const TColor inactive = theme.FloatingInactive.CaptionText;
    EXPECT_LT(ColorBrightness(inactive), ColorBrightness(Gray));
    EXPECT_GE(WeightedColorDistance(inactive, gui::clBtnFace), 119.0f);
    EXPECT_EQ(theme.DockPanelInactive.CaptionText, inactive);
    // Every contrast-ensured entry keeps its distance from what it stands on.
    struct Pair {
        const char* name;
        TColor c, against;
        float d;
    } pairs[] = {
        {"popup frame", theme.PopupFrame, theme.PopupFace, 100},
        {"grip", theme.GripColor, theme.ToolbarFace, 85},
        {"separator", theme.ToolbarSeparator, theme.ToolbarFace, 50},
        {"text", theme.States.Toolbar[tsNormal].Text, theme.ToolbarFace, 180},
        {"disabled text", theme.States.Toolbar[tsDisabled].Text, theme.ToolbarFace, 80},
        {"hot text", theme.States.Toolbar[tsHot].Text, theme.States.Toolbar[tsHot].Fill, 180},
        {"hot frame", theme.States.Toolbar[tsHot].Frame, theme.ToolbarFace, 100},
        {"checked hot text", theme.States.Toolbar[tsCheckedHot].Text, theme.States.Toolbar[tsCheckedHot].Fill, 180},
        {"popup text", theme.States.Popup[psNormal].Text, theme.PopupFace, 180},
        {"popup disabled", theme.States.Popup[psDisabled].Text, theme.PopupFace, 80},
        {"floating border", theme.FloatingActive.Border, theme.ToolbarFace, 120},
        {"caption text", theme.FloatingActive.CaptionText, gui::clBtnShadow, 180},
    };
    for (const Pair& p : pairs)
        EXPECT_GE(WeightedColorDistance(p.c, p.against),
                  ScaleContrastForDarkness(p.d, WeightedColorDistance(p.against, 0)) - 1)
            << p.name;
}

TEST(OfficeXPColours, LowColourTakesSystemColours)
{
    LookGlobals globals;
    LowColorDisplay = true;
    TTBKOfficeXPTheme theme(QStringLiteral("OfficeXP"));
    EXPECT_EQ(theme.ToolbarFace, gui::clBtnFace);
    EXPECT_EQ(theme.PopupFace, gui::clWindow);
    EXPECT_EQ(theme.PopupFrame, gui::clBtnText);
    EXPECT_EQ(theme.GripColor, gui::clBtnText);
    EXPECT_EQ(theme.MenuSeparator, gui::clBtnShadow);
    EXPECT_EQ(theme.FloatingInactive.CaptionText, gui::clBtnHighlight);
    // Back on a normal display a rebuild brings the blends back.
    LowColorDisplay = false;
    gui::MessageEvent notice(WM_THEME_NOTICE, ThemeNoticeRebuildColors, 0);
    theme.Dispatch(notice);
    EXPECT_EQ(theme.ToolbarFace, ToolbarFace);
}

using PictureCase = themetest::PictureCase<TTBKOfficeXPTheme>;

PopupFrameInfo popup(TRect parent)
{
    PopupFrameInfo p;
    p.ViewKind = vkPopupMenu;
    p.BorderSize = {1, 2};
    p.ParentRect = parent;
    return p;
}

const std::vector<PictureCase>& pictureCases()
{
    static const std::vector<PictureCase> cases = {
        {"DesignedItemIsOutlined",
         {6, 5},
         Rect(0, 0, 6, 5),
         [](TTBKOfficeXPTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(0, 0, 6, 5), with(toolbarItem(), [](auto& i) { i.ItemFlags |= ifDesigning; }));
         },
         {"DDDDDD", "D....D", "D....D", "D....D", "DDDDDD"}},
        // The arrow part starts one pixel left, sharing its frame with the main part.
        {"SplitArrowPartHot",
         {9, 7},
         Rect(0, 0, 9, 7),
         [](TTBKOfficeXPTheme& t, Canvas& c) {
             t.DrawButton(c, Rect(1, 0, 9, 7), with(Hot, [](auto& i) { i.SplitPart = 3; }));
         },
         {"XXXXXXXXX", "XhhhhhhhX", "XhhKKKKKX", "XhhhKKKhX", "XhhhhKhhX", "XhhhhhhhX", "XXXXXXXXX"}},
        // A drop-down below its button: (0, -20, 8, 1) overlaps the popup's top row; the frame
        // there turns toolbar face from one in at each end of the common stretch.
        {"PopupOpensSeamlesslyBelowItsButton",
         {12, 6},
         Rect(0, 0, 12, 6),
         [](TTBKOfficeXPTheme& t, Canvas& c) { t.DrawPopupFrame(c, Rect(0, 0, 12, 6), popup(Rect(0, -20, 8, 1))); },
         {"RTTTTTTRRRRR", "RPPPPPPPPPPR", "R..........R", "R..........R", "RPPPPPPPPPPR", "RRRRRRRRRRRR"}},
        {"PopupBesideAnItemThatEndsAtItsEdge",
         {8, 8},
         Rect(0, 0, 8, 8),
         [](TTBKOfficeXPTheme& t, Canvas& c) { t.DrawPopupFrame(c, Rect(0, 0, 8, 8), popup(Rect(-30, 2, 0, 7))); },
         {"RRRRRRRR", "RPPPPPPR", "R......R", "T......R", "T......R", "T......R", "RPPPPPPR", "RRRRRRRR"}},
        {"PopupAwayFromItsItemKeepsItsFrame",
         {8, 5},
         Rect(0, 0, 8, 5),
         [](TTBKOfficeXPTheme& t, Canvas& c) { t.DrawPopupFrame(c, Rect(0, 0, 8, 5), popup(Rect(0, -20, 8, -3))); },
         {"RRRRRRRR", "RPPPPPPR", "R......R", "RPPPPPPR", "RRRRRRRR"}},
        // Separators: the gutter (column + 2) then the line from column + 9, in the middle row.
        {"MenuSeparatorStartsPastTheGutter",
         {20, 5},
         Rect(0, 0, 20, 5),
         [](TTBKOfficeXPTheme& t, Canvas& c) {
             t.DrawSeparator(c, Rect(0, 0, 20, 5), with(menuItem(), [](auto& i) { i.MenuImageColumn = 4; }), true,
                             false);
         },
         {"TTTTTT..............", "TTTTTT..............", "TTTTTT.......sssssss", "TTTTTT..............",
          "TTTTTT.............."}},
        {"DisabledMenuSeparatorKeepsTheGutter",
         {12, 3},
         Rect(0, 0, 12, 3),
         [](TTBKOfficeXPTheme& t, Canvas& c) {
             t.DrawSeparator(c, Rect(0, 0, 12, 3),
                             with(menuItem(),
                                  [](auto& i) {
                                      i.MenuImageColumn = 2;
                                      i.Enabled = false;
                                  }),
                             true, false);
         },
         {"TTTT........", "TTTT........", "TTTT........"}},
        {"ToolbarSeparators",
         {9, 5},
         Rect(0, 0, 9, 5),
         [](TTBKOfficeXPTheme& t, Canvas& c) {
             t.DrawSeparator(c, Rect(0, 0, 5, 5), toolbarItem(), false, false);
             t.DrawSeparator(c, Rect(5, 0, 9, 3), toolbarItem(), true, false);
         },
         {"..s......", "..s..ssss", "..s......", "..s......", "..s......"}},
        // Check mark: X = 8, Y = 7 in (0, 0, 16, 14); hot items draw it in the hot text colour.
        {"CheckMark",
         {16, 12},
         Rect(0, 0, 16, 14),
         [](TTBKOfficeXPTheme& t, Canvas& c) { t.DrawCheckMark(c, Rect(0, 0, 16, 14), menuItem()); },
         {"................", "................", "................", "................", "...........K....",
          "..........KK....", ".....K...KK.....", ".....KK.KK......", "......KKK.......", ".......K........",
          "................", "................"}},
        {"DropDownArrows",
         {10, 8},
         Rect(0, 0, 10, 8),
         [](TTBKOfficeXPTheme& t, Canvas& c) {
             t.DrawDropDownArrow(c, Rect(0, 0, 5, 6), toolbarItem());
             t.DrawDropDownArrow(c, Rect(5, 0, 10, 8), with(toolbarItem(), [](auto& i) { i.Vertical = true; }));
         },
         {"..........", ".......K..", "KKKKK.KK..", ".KKK.KKK..", "..K...KK..", ".......K..", "..........",
          ".........."}},
    };
    return cases;
}

LOOK_PICTURE_TESTS(OfficeXP, OfficeXPPicture, pictureCases, Key);

class OfficeXPTheme : public LookTest<TTBKOfficeXPTheme> {
protected:
    OfficeXPTheme() : LookTest("OfficeXP") {}
};

TEST_F(OfficeXPTheme, DropDownButtonKeepsItsFrameWherePopupOpens)
{
    // Button (0, 0, 8, 6) opened: state 7 frames it in the popup frame colour; the popup below
    // overlaps its last row and paints that row toolbar face between the button's sides.
    QImage s = sentinelSurface(12, 12);
    {
        Canvas c(s);
        theme.DrawButton(c, Rect(0, 0, 8, 6), with(Hot, [](auto& i) { i.Pushed = true, i.SubmenuOpen = true; }));
        c.offsetWindowOrigin(0, 5);
        theme.DrawPopupFrame(c, Rect(0, 0, 12, 7), popup(Rect(0, -5, 8, 1)));
    }
    EXPECT_TRUE(picture(s, Key,
                        {"RRRRRRRR....", "RTTTTTTR....", "RTTTTTTR....", "RTTTTTTR....", "RTTTTTTR....", "RTTTTTTRRRRR",
                         "RPPPPPPPPPPR"}));
}

TEST_F(OfficeXPTheme, HotImageRisesOverATwoStepShadow)
{
    // What the viewer hands OnDrawImage.
    QImage s = sentinelSurface(2, 2);
    {
        Canvas c(s);
        struct Offset {
            const char* name;
            ItemDrawInfo info;
            TPoint want;
        } offsets[] = {
            {"idle", toolbarItem(), {0, 0}},
            {"hot", Hot, {-1, -1}},
            {"hot menu item", with(menuItem(), [](auto& i) { i.HoverKind = 2; }), {-1, -1}},
            {"keyboard hover", with(toolbarItem(), [](auto& i) { i.HoverKind = 1; }), {-1, -1}},
            {"hot checked", with(Hot, [](auto& i) { i.Checked = true; }), {0, 0}},
            {"pushed", with(Hot, [](auto& i) { i.Pushed = true; }), {0, 0}},
            {"pushed, submenu open", with(Hot, [](auto& i) { i.Pushed = true, i.SubmenuOpen = true; }), {-1, -1}},
            {"disabled keyboard", with(toolbarItem(), [](auto& i) { i.Enabled = false, i.HoverKind = 1; }), {0, 0}},
        };
        for (const Offset& o : offsets)
            EXPECT_EQ(theme.ImageOffset(c, o.info, nullptr), o.want) << o.name;
    }

    gui::ImageList images(2, 2);
    QImage img(2, 2, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(1, 1, qRgb(200, 100, 0));
    images.Add(img);
    const auto draw = [&](const ItemDrawInfo& info) {
        QImage out = sentinelSurface(7, 7, gui::clWhite);
        Canvas c(out);
        theme.DrawItemImage(c, Rect(2, 2, 4, 4), info, &images, 0);
        return out;
    };
    // Shadows (depth 1: black k 224, the orange 238) in place and one right and down, the
    // image one up and left: 255 x 224 shr 8 = 223 under the orange, 237 x 224 shr 8 = 207.
    QImage out = draw(Hot);
    EXPECT_EQ(at(out, 1, 1), gui::clBlack);
    EXPECT_EQ(at(out, 2, 2), RGB(200, 100, 0));
    EXPECT_EQ(at(out, 3, 3), RGB(207, 207, 207));
    EXPECT_EQ(at(out, 4, 4), RGB(237, 237, 237));
    EXPECT_EQ(at(out, 3, 2), gui::clWhite);
    // At rest: tinted 178 toward the window colour, black gives 255 x 77 shr 8 = 76.
    out = draw(toolbarItem());
    EXPECT_EQ(at(out, 2, 2), RGB(76, 76, 76));
    EXPECT_EQ(at(out, 1, 1), gui::clWhite);
    // Checked: in place, as it is.
    out = draw(with(toolbarItem(), [](auto& i) { i.Checked = true; }));
    EXPECT_EQ(at(out, 2, 2), gui::clBlack);
}

TEST_F(OfficeXPTheme, MenuItemGutterSplitLineArrowAndCheckBox)
{
    const int w = gui::systemSettings().MenuCheckWidth; // 13
    const ItemDrawInfo split = with(menuItem(), [](auto& i) {
        i.ItemFlags |= ifSplit | ifSubmenu;
        i.MenuImageColumn = 16;
    });
    QImage s = sentinelSurface(60, 20);
    {
        Canvas c(s);
        theme.DrawMenuItem(c, Rect(0, 0, 60, 20), split);
    }
    // The split line at 60 - 13 - 1 = 46 from row 1 to 18, in the menu separator colour.
    EXPECT_EQ(at(s, 60 - w - 1, 0), Sentinel);
    EXPECT_EQ(at(s, 46, 1), Separator);
    EXPECT_EQ(at(s, 46, 18), Separator);
    EXPECT_EQ(at(s, 46, 19), Sentinel);
    // The submenu arrow at X = 60 - 26 div 3 = 52, Y = 10: (51, 7), (51, 13), (54, 10).
    EXPECT_EQ(at(s, 51, 7), gui::clBlack);
    EXPECT_EQ(at(s, 54, 10), gui::clBlack);
    EXPECT_EQ(at(s, 55, 10), Sentinel);
    EXPECT_EQ(at(s, 17, 10), ToolbarFace);
    EXPECT_EQ(at(s, 18, 10), Sentinel);

    // Hovered by mouse: the line in the hot frame colour inside the highlight.
    QImage hot = sentinelSurface(60, 20);
    {
        Canvas c(hot);
        theme.DrawMenuItem(c, Rect(0, 0, 60, 20), with(split, [](auto& i) { i.HoverKind = 2; }));
    }
    EXPECT_EQ(at(hot, 46, 5), Sel);
    EXPECT_EQ(at(hot, 45, 5), HotFill);

    // Checked: a box over (1 .. 17) shrunk by one, in the image variant's checked colours.
    QImage checked = sentinelSurface(60, 20);
    {
        Canvas c(checked);
        theme.DrawMenuItem(c, Rect(0, 0, 60, 20), with(menuItem(), [](auto& i) {
                               i.Checked = true;
                               i.MenuImageColumn = 16;
                           }));
    }
    EXPECT_EQ(at(checked, 1, 5), ToolbarFace);
    EXPECT_EQ(at(checked, 2, 1), Sel);
    EXPECT_EQ(at(checked, 15, 18), Sel);
    EXPECT_EQ(at(checked, 3, 2), CheckedFill);
    EXPECT_EQ(at(checked, 16, 5), ToolbarFace);
}

TEST_F(OfficeXPTheme, ToolbarFrameCutCornersGripAndCloseButton)
{
    ToolbarFrameInfo info;
    info.BorderStyle = 1;
    info.DragAllowed = true;
    info.DragHandleStyle = dhDouble;
    info.BorderSize = {2, 2};
    info.ClientWidth = 27;
    info.ClientHeight = 18;
    const auto draw = [this](const ToolbarFrameInfo& i) {
        QImage s = sentinelSurface(40, 22);
        {
            Canvas c(s);
            c.setBrushColor(ToolbarFace);
            theme.DrawToolbarFrame(c, Rect(0, 0, 40, 22), i);
        }
        return s;
    };
    // The box (1, 1)..(38, 20) with its corners cut; the grip strip at x 5..7, lines every
    // second row from 6 to 14.
    QImage s = draw(info);
    EXPECT_TRUE(picture(
        s, Key,
        {"........", "..TTTTTT", ".TTTTTTT", ".TTTTTTT", ".TTTTTTT", ".TTTTTTT", ".TTTTGGG", ".TTTTTTT", ".TTTTGGG"}));
    EXPECT_EQ(at(s, 5, 14), Grip);
    EXPECT_EQ(at(s, 5, 15), ToolbarFace);
    EXPECT_EQ(at(s, 5, 16), ToolbarFace);
    EXPECT_EQ(at(s, 8, 6), ToolbarFace);
    EXPECT_EQ(at(s, 37, 1), ToolbarFace);
    EXPECT_EQ(at(s, 38, 1), Sentinel);
    EXPECT_EQ(at(s, 38, 2), ToolbarFace);
    EXPECT_EQ(at(s, 39, 2), Sentinel);
    EXPECT_EQ(at(s, 37, 20), ToolbarFace);
    EXPECT_EQ(at(s, 38, 20), Sentinel);
    EXPECT_EQ(at(s, 20, 21), Sentinel);
    EXPECT_TRUE(untouchedOutside(s, Rect(1, 1, 39, 21)));

    // The close button (2, 2, 15, 15): the 8 x 7 cross at (5, 5), framed and filled when hot.
    info.CloseButtonState = 1;
    s = draw(info);
    EXPECT_TRUE(
        picture(s, Key, {"KKTTTTKK", "TKKTTKKT", "TTKKKKTT", "TTTKKTTT", "TTKKKKTT", "TKKTTKKT", "KKTTTTKK"}, 5, 5));
    info.CloseButtonState = 3;
    s = draw(info);
    EXPECT_EQ(at(s, 2, 2), Sel);
    EXPECT_EQ(at(s, 14, 14), Sel);
    EXPECT_EQ(at(s, 3, 3), HotFill);
    EXPECT_EQ(at(s, 5, 5), gui::clBlack);
    info.CloseButtonState = 5;
    s = draw(info);
    EXPECT_EQ(at(s, 3, 3), PushedFill);
    EXPECT_EQ(at(s, 5, 5), gui::clWhite);
}

TEST_F(OfficeXPTheme, LowColourToolbarBorderIsACheckerRing)
{
    LowColorDisplay = true;
    TTBKOfficeXPTheme low(QStringLiteral("OfficeXP"));
    ToolbarFrameInfo info;
    info.BorderStyle = 1;
    info.BorderSize = {2, 2};
    QImage s = sentinelSurface(10, 8);
    {
        Canvas c(s);
        c.setBrushColor(gui::clBtnFace);
        low.DrawToolbarFrame(c, Rect(0, 0, 10, 8), info);
    }
    // Face where x + y is even, button shadow (disabled text) where odd; corners left out.
    EXPECT_TRUE(picture(s, Key,
                        {".SFSFSFSF.", "SFFFFFFFFF", "FFFFFFFFFS", "SFFFFFFFFF", "FFFFFFFFFS", "SFFFFFFFFF",
                         "FFFFFFFFFS", ".FSFSFSFS."}));
}

TEST_F(OfficeXPTheme, FloatingFrameAndTheCloseGlyphFromItsMask)
{
    gui::FakeSystemSettings settings;
    FloatingFrameInfo info = floatingBar(56, 36, 2);
    const auto draw = [this](const FloatingFrameInfo& i) {
        QImage s = sentinelSurface(60, 40);
        {
            Canvas c(s);
            c.setBrushColor(ToolbarFace);
            theme.DrawFloatingFrame(c, Rect(0, 0, 60, 40), i);
        }
        return s;
    };
    QImage s = draw(info);
    // The border ring, the client's outline one pixel out with cut corners, the band (2, 2,
    // 58, 17) in button shadow with a toolbar-face line under it; the client below untouched.
    EXPECT_EQ(at(s, 0, 0), FloatBorder);
    EXPECT_EQ(at(s, 1, 1), FloatBorder);
    EXPECT_EQ(at(s, 2, 1), ToolbarFace);
    EXPECT_EQ(at(s, 58, 38), FloatBorder);
    EXPECT_EQ(at(s, 57, 38), ToolbarFace);
    EXPECT_EQ(at(s, 3, 3), ColorToRGB(gui::clBtnShadow));
    EXPECT_EQ(at(s, 3, 17), ToolbarFace);
    EXPECT_EQ(at(s, 30, 20), Sentinel);
    EXPECT_GT(deviceCount(s, gui::clWhite), 8);

    // The close square (43, 2, 58, 17): glyph 0 placed at its top-left corner, white where the
    // cell's mask is set and the caption colour elsewhere.
    const QImage mask = TTBKOfficeXPTheme::SharedGlyphs()->monoRendering(tgClose);
    const auto glyphMatchesMask = [&mask](const QImage& img, TColor ink, TColor ground) -> ::testing::AssertionResult {
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                const bool set = qAlpha(mask.pixel(x, y)) != 0;
                if (at(img, 43 + x, 2 + y) != (set ? ink : ground) && (set || (x > 0 && y > 0 && x < 14 && y < 14)))
                    return ::testing::AssertionFailure() << "at " << x << "," << y;
            }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(glyphMatchesMask(s, gui::clWhite, ColorToRGB(gui::clBtnShadow)));
    // Hot: framed in the selection, filled, the glyph in the hot text colour.
    info.CloseButtonState = 3;
    s = draw(info);
    EXPECT_EQ(at(s, 43, 2), Sel);
    EXPECT_TRUE(glyphMatchesMask(s, gui::clBlack, HotFill));
    // An inactive window: state 1, no fill, the glyph in the inactive caption text on face.
    info.Active = false;
    s = draw(info);
    EXPECT_TRUE(glyphMatchesMask(s, theme.FloatingInactive.CaptionText, ColorToRGB(gui::clBtnFace)));
}

TEST_F(OfficeXPTheme, MetricsAndViews)
{
    using namespace gui;
    expectMetrics(theme, {{10, 12}, {20, 8}, {21, 3}, {32, 5}, {33, 3}, {34, 3}, {35, 3}, {50, 6}, {60, -1}}, {1, 7}, 2);
    for (const auto& [id, want] :
         {std::pair{1, EdgeMargins{2, 2, 2, 2}}, {2, {1, 1, 3, 3}}, {3, {1, 3, 1, 1}}, {4, {}}}) {
        EdgeMargins m;
        theme.MarginsFor(id, m);
        EXPECT_EQ(m, want) << id;
    }
    EdgeMargins m{9, 9, 9, 9};
    theme.ViewMarginsFor(vkToolbar | vkFloating, m);
    EXPECT_EQ(m, EdgeMargins{});
}

TEST(OfficeXPResources, SharedGlyphsFreedWithTheLastInstance)
{
    const int lists = TbkGlyphList::Live();
    {
        TTBKOfficeXPTheme a(QStringLiteral("OfficeXP"));
        TTBKOfficeXPTheme b(QStringLiteral("OfficeXP"));
        EXPECT_EQ(TTBKOfficeXPTheme::InstanceCount(), 2);
        EXPECT_EQ(TbkGlyphList::Live(), lists + 1);
    }
    EXPECT_EQ(TTBKOfficeXPTheme::InstanceCount(), 0);
    EXPECT_EQ(TTBKOfficeXPTheme::SharedGlyphs(), nullptr);
    EXPECT_EQ(TbkGlyphList::Live(), lists);
}

TEST_F(OfficeXPTheme, OperationsWithoutCallersStayInsideTheirRectangle)
{
    expectOperationsStayInside(theme);
}

} // namespace
} // namespace themes
