// Themed items and viewers offscreen, through the probe look: sizes worked by hand from its
// metrics (split arrow 12, drop-down arrow 9 with gap 2, menu gaps 3, 4, 5, menu margins
// L1 R2 T3 B4) and a caption measured as 30 x 13 (13 x 30 turned); the records each state
// paints with; the font adjustment; separators; the popup placement overlap.
#include "platform/gui/Canvas.h"
#include "platform/gui/ImageList.h"
#include "tests/themes/ThemedFixtures.h"
#include "tests/toolbar/ViewHost.h"
#include "themes/ThemedItems.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/Popup.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace themes {
namespace {

using themedtest::calls;
using themedtest::callsOf;
using themedtest::probe;
using toolbar::TTBCustomItem;

constexpr int CaptionW = 30, CaptionH = 13;

// A viewer whose caption measures a fixed size, so sizes follow from the theme's numbers.
class FixedCaptionViewer : public TTBKItemViewer {
public:
    using TTBKItemViewer::TTBKItemViewer;
    TPoint MeasureCaption(Canvas& canvas, const QString& Caption, int, bool Rotated, unsigned) override
    {
        canvas.setFont(View()->ViewFont());
        if (Caption.isEmpty())
            return {0, 0};
        return Rotated ? TPoint{CaptionH, CaptionW} : TPoint{CaptionW, CaptionH};
    }
};

QImage imageOf(int w, int h)
{
    QImage i(w, h, QImage::Format_ARGB32);
    i.fill(Qt::red);
    return i;
}

class ThemedItems : public themedtest::ThemedFixture {
protected:
    void SetUp() override
    {
        themedtest::ThemedFixture::SetUp();
        images = std::make_unique<gui::ImageList>(20, 14);
        images->Add(imageOf(20, 14));
        square = std::make_unique<gui::ImageList>(16, 16);
        square->Add(imageOf(16, 16));
    }
    void TearDown() override
    {
        hosts.clear();
        roots.clear();
        themedtest::ThemedFixture::TearDown();
    }
    // A view showing one item: toolbar style or a menu, horizontal or vertical.
    toolbar::TTBView* viewOf(TTBCustomItem* item, bool toolbarStyle, bool vertical = false)
    {
        roots.push_back(std::make_unique<toolbar::TTBRootItem>());
        roots.back()->SetSubMenuImages(images.get());
        roots.back()->AppendItem(item);
        hosts.push_back(std::make_unique<tbtest::HostWindow>(roots.back().get(), toolbarStyle));
        toolbar::TTBView* view = hosts.back()->view.get();
        if (vertical)
            view->Orientation = toolbar::tbvoVertical;
        return view;
    }
    TPoint measure(TTBCustomItem* item, bool toolbarStyle, bool vertical = false)
    {
        return measureIn(viewOf(item, toolbarStyle, vertical), item);
    }
    TPoint measureIn(toolbar::TTBView* view, TTBCustomItem* item)
    {
        FixedCaptionViewer viewer(view, item, 0);
        QImage surface = Canvas::makeSurface(QSize(4, 4), 1);
        Canvas canvas(surface);
        canvas.setFont(view->ViewFont());
        int w = 0, h = 0;
        viewer.MeasureSize(canvas, w, h);
        return {w, h};
    }

    std::unique_ptr<gui::ImageList> images, square;
    std::vector<std::unique_ptr<toolbar::TTBRootItem>> roots;
    std::vector<std::unique_ptr<tbtest::HostWindow>> hosts;
};

TEST_F(ThemedItems, FontSettingsCallTheHandlerOnlyOnAChangeAndAssignOnce)
{
    TFontSettings s;
    int changes = 0;
    s.OnChange = [&] { ++changes; };
    s.SetBold(tsDefault);
    s.SetSize(100);
    s.SetColor(gui::clNone);
    EXPECT_EQ(changes, 0);
    s.SetBold(tsTrue);
    s.SetBold(tsTrue);
    EXPECT_EQ(changes, 1);

    TFontSettings other;
    other.SetItalic(tsTrue);
    other.SetSize(150);
    other.SetName(QStringLiteral("Serif"));
    s.Assign(&other);
    EXPECT_EQ(changes, 2) << "three values differ, one call";
    EXPECT_TRUE(s == other);
    s.Assign(&other);
    EXPECT_EQ(changes, 2) << "nothing differs, no call";
    EXPECT_THROW(s.Assign(nullptr), gui::Exception);
}

TEST_F(ThemedItems, FontSettingsApplyOnTopOfTheViewFont)
{
    struct Case {
        const char* name;
        int size;
        TTriState bold;
        TColor color;
        int wantPoints;
        bool wantBold;
        TColor wantColor;
    };
    const Case cases[] = {
        {"HundredKeepsTheSize", 100, tsDefault, gui::clNone, 8, true, gui::clBlack},
        {"OneFiftyOfEightIsTwelve", 150, tsDefault, gui::clNone, 12, true, gui::clBlack},
        {"RoundsHalfUp", 125, tsFalse, gui::clRed, 10, false, gui::clRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFontSettings s;
        s.SetSize(c.size);
        s.SetBold(c.bold);
        s.SetColor(c.color);
        QFont font;
        font.setPointSize(8);
        font.setBold(true);
        TColor color = gui::clBlack;
        ApplyFontSettings(s, font, color);
        EXPECT_EQ(font.pointSize(), c.wantPoints);
        EXPECT_EQ(font.bold(), c.wantBold);
        EXPECT_EQ(color, c.wantColor);
    }
}

TEST_F(ThemedItems, AChangedSettingAsksTheViewForANewLayout)
{
    auto* item = new TTBKItem;
    item->SetCaption(QStringLiteral("A"));
    toolbar::TTBView* view = viewOf(item, true);
    view->ValidatePositions();
    const int before = view->Viewers(0)->BoundsRect.Width();
    item->FontSettings().SetSize(400);
    view->ValidatePositions();
    const int bigger = view->Viewers(0)->BoundsRect.Width();
    EXPECT_GT(bigger, before);
    item->SetMinWidth(bigger + 50);
    view->ValidatePositions();
    EXPECT_EQ(view->Viewers(0)->BoundsRect.Width(), bigger + 50);
}

TEST_F(ThemedItems, ToolbarStyleSizes)
{
    struct Case {
        const char* name;
        bool caption, image, vertical;
        TTBKItemLayout layout;
        int kind; // 0 plain, 1 drop-down arrow, 2 split
        int minW, minH;
        TPoint want;
    };
    // Caption 30 x 13 (turned 13 x 30), image 20 x 14, arrow 9, split part 12.
    const Case cases[] = {
        {"Caption", true, false, false, tbklAuto, 0, 0, 0, {6 + 30 + 4, 6 + 13}},
        {"GlyphLeftIsAPixelWider", true, true, false, tbklAuto, 0, 0, 0, {6 + 30 + 4 + 20 + 1, 14 + 6}},
        {"GlyphTop", true, true, false, tbklGlyphTop, 0, 0, 0, {40, 6 + 13 + 14}},
        {"ImageOnly", false, true, false, tbklAuto, 0, 0, 0, {6 + 20 + 1, 14 + 6}},
        {"DropDownArrow", true, false, false, tbklAuto, 1, 0, 0, {40 + 9, 19}},
        {"Split", true, false, false, tbklAuto, 2, 0, 0, {40 + 12, 19}},
        // 6 + 20 + 1... glyph-top image alone: 27 wide, and 27 - 7 < 9 + 20 + 2 widens to 9 + 20 + 9.
        {"ArrowBesideATopGlyph", false, true, false, tbklGlyphTop, 1, 0, 0, {9 + 20 + 9, 6 + 14}},
        {"VerticalTurnsTheCaption", true, false, true, tbklAuto, 0, 0, 0, {6 + 13, 6 + 30 + 4}},
        {"VerticalArrowGoesBelow", true, false, true, tbklAuto, 1, 0, 0, {19, 40 + 9}},
        {"AFixedLayoutIsNotTurned", true, false, true, tbklGlyphLeft, 0, 0, 0, {40, 19}},
        {"MinimumSize", true, false, false, tbklAuto, 0, 100, 30, {100, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTBKCustomItem* item = c.kind == 0 ? static_cast<TTBKCustomItem*>(new TTBKItem) : new TTBKSubmenuItem;
        item->SetCaption(c.caption ? QStringLiteral("Caption") : QString());
        if (c.image)
            item->SetImageIndex(0);
        if (c.image && c.caption)
            item->SetDisplayMode(toolbar::nbdmImageAndText);
        item->SetLayout(c.layout);
        if (c.kind == 1)
            item->SetOptions({toolbar::tboDropdownArrow});
        if (c.kind == 2)
            static_cast<TTBKSubmenuItem*>(item)->SetDropdownCombo(true);
        item->SetMinWidth(c.minW);
        item->SetMinHeight(c.minH);
        const TPoint got = measure(item, true, c.vertical);
        EXPECT_EQ(got.X, c.want.X);
        EXPECT_EQ(got.Y, c.want.Y);
    }
}

TEST_F(ThemedItems, ASquareImageGivesAColumnAsWideAsTheRow)
{
    auto* item = new TTBKItem;
    toolbar::TTBView* view = viewOf(item, false);
    const QFont font = view->ViewFont();
    // Menu margins top 3 and bottom 4: V = 7.
    const int row = std::max(toolbar::TextHeight(font) + toolbar::ExternalLeading(font) + 7, 16 + 7);
    roots.back()->SetSubMenuImages(square.get());
    FixedCaptionViewer squareViewer(view, item, 0);
    EXPECT_EQ(MenuImageColumnWidth(&squareViewer), row);

    roots.back()->SetSubMenuImages(images.get());
    FixedCaptionViewer wideViewer(view, item, 0);
    const int wideRow = std::max(toolbar::TextHeight(font) + toolbar::ExternalLeading(font) + 7, 14 + 7);
    EXPECT_EQ(MenuImageColumnWidth(&wideViewer), wideRow * (7 + 20) / (7 + 14));
}

TEST_F(ThemedItems, MenuStyleSizes)
{
    for (const bool shortcut : {false, true}) {
        SCOPED_TRACE(shortcut ? "WithShortCut" : "Plain");
        auto* item = new TTBKItem;
        item->SetCaption(QStringLiteral("Caption"));
        if (shortcut)
            item->SetShortCut(gui::TShortCut(gui::scCtrl | 'S'));
        toolbar::TTBView* view = viewOf(item, false);
        roots.back()->SetSubMenuImages(nullptr);
        FixedCaptionViewer viewer(view, item, 0);
        const QFont font = view->ViewFont();
        const int column = MenuImageColumnWidth(&viewer);
        // No image list: the image counts 16 high. Margins add 1 + 2 across and 3 + 4 down.
        const int h = std::max(CaptionH + toolbar::ExternalLeading(font), 16) + 3 + 4;
        int w = CaptionW + 1 + 2 + 3 + column + 4 + 5;
        if (shortcut)
            w += toolbar::MeasureTextWidth(font, item->ShortCutDisplayText(), true) + h - 6;
        w += h;
        const TPoint got = measureIn(view, item);
        EXPECT_EQ(got.X, w);
        EXPECT_EQ(got.Y, h);
    }
}

class PaintRecord : public ThemedItems {
protected:
    // Paints the item's viewer as the view would, in a w x h rectangle.
    void paint(TTBCustomItem* item, toolbar::TTBView* view, bool selected, bool pushed, int w = 60, int h = 22)
    {
        auto viewer = std::unique_ptr<toolbar::TTBItemViewer>(item->ViewerClassFor(view)(view, item, 0));
        QImage surface = Canvas::makeSurface(QSize(w, h), 1);
        Canvas canvas(surface);
        calls().clear();
        viewer->PaintItem(canvas, gui::Rect(0, 0, w, h), selected, pushed, false);
    }
    std::uint32_t appFlag() const
    {
        return QGuiApplication::applicationState() == Qt::ApplicationActive ? ifAppActive : 0;
    }
};

TEST_F(PaintRecord, ButtonRecordsOfEachState)
{
    struct Case {
        const char* name;
        bool split, enabled, selected, pushed, pressActive, mouseOver;
        // Main part (or the only button), then the arrow part of a split item.
        bool wantPushed;
        int wantHover;
        bool wantArrowPushed;
        bool wantSubmenuOpen;
    };
    const Case cases[] = {
        {"Idle", false, true, false, false, false, true, false, 0, false, false},
        {"MouseHover", false, true, true, false, false, true, false, 2, false, false},
        {"DisabledKeyboardHover", false, false, true, false, false, false, false, 1, false, false},
        {"DisabledUnderTheMouse", false, false, true, false, false, true, false, 0, false, false},
        {"Pressed", false, true, true, true, true, true, true, 2, false, false},
        {"SplitWithItsPopupOpen", true, true, true, true, false, true, false, 2, true, true},
        {"SplitPressedOnItsButton", true, true, true, true, true, true, true, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* item = new TTBKSubmenuItem;
        item->SetCaption(QStringLiteral("S"));
        item->SetDropdownCombo(c.split);
        if (!c.split)
            item->SetItemStyle(item->ItemStyle() & ~toolbar::tbisHasSubmenu);
        item->SetEnabled(c.enabled);
        toolbar::TTBView* view = viewOf(item, true);
        view->SetPressActive(c.pressActive);
        view->SetMouseOverSelected(c.mouseOver);
        paint(item, view, c.selected, c.pushed);
        const auto buttons = callsOf("DrawButton");
        ASSERT_EQ(buttons.size(), c.split ? 2u : 1u);
        const ItemDrawInfo& main = buttons[0].Info;
        EXPECT_EQ(main.ItemFlags, ifToolbarStyle | appFlag() | (c.split ? ifSplit | ifSubmenu : 0u));
        EXPECT_EQ(main.Enabled, c.enabled);
        EXPECT_EQ(main.Pushed, c.wantPushed);
        EXPECT_EQ(main.HoverKind, c.wantHover);
        EXPECT_EQ(main.SubmenuOpen, c.wantSubmenuOpen);
        EXPECT_EQ(main.SplitPart, c.split ? 2 : 0);
        if (c.split) {
            const themedtest::Call& arrow = buttons[1];
            EXPECT_EQ(arrow.Info.SplitPart, 3);
            EXPECT_EQ(arrow.Info.Pushed, c.wantArrowPushed);
            EXPECT_FALSE(arrow.Info.Checked);
            // The arrow part is the last 12 pixels; the main part ends there.
            EXPECT_EQ(arrow.Rect, gui::Rect(60 - 12, 0, 60, 22));
            EXPECT_EQ(buttons[0].Rect, gui::Rect(0, 0, 60 - 12, 22));
        }
    }
}

TEST_F(PaintRecord, CheckMarksOnlyOnMenuItemsWithoutImage)
{
    struct Case {
        const char* name;
        bool toolbarStyle, image, radio;
        int wantMarks;
        int wantImages;
    };
    const Case cases[] = {
        {"MenuCheck", false, false, false, 1, 0},
        {"MenuRadio", false, false, true, 1, 0},
        {"MenuWithImage", false, true, false, 0, 1},
        {"ToolbarWithoutImage", true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* item = new TTBKItem;
        item->SetCaption(QStringLiteral("C"));
        item->SetChecked(true);
        item->SetRadioItem(c.radio);
        item->SetImageIndex(c.image ? 0 : -1);
        toolbar::TTBView* view = viewOf(item, c.toolbarStyle);
        paint(item, view, false, false);
        const auto marks = callsOf("DrawCheckMark");
        ASSERT_EQ(int(marks.size()), c.wantMarks);
        EXPECT_EQ(int(callsOf("DrawItemImage").size()), c.wantImages);
        if (!marks.empty()) {
            EXPECT_EQ(bool(marks[0].Info.ItemFlags & ifRadio), c.radio);
            EXPECT_TRUE(marks[0].Info.Checked);
            // The mark's box is as wide as the item is high, after the menu margins.
            EXPECT_EQ(marks[0].Rect, gui::Rect(1, 3, 1 + 22, 22 - 4));
        }
    }
}

TEST_F(PaintRecord, AnImagePastTheListDrawsNothingAndFiresNoEvent)
{
    for (const int index : {0, 1, 5}) {
        SCOPED_TRACE(index);
        auto* item = new TTBKItem;
        item->SetImageIndex(index);
        int events = 0;
        TPoint offset;
        int stateFlags = -1;
        item->OnDrawImage = [&](TTBCustomItem*, TTBKItemViewer*, Canvas&, const TRect&, TPoint o, int flags) {
            ++events;
            offset = o;
            stateFlags = flags;
        };
        item->SetChecked(true);
        toolbar::TTBView* view = viewOf(item, true);
        paint(item, view, false, false);
        const bool inList = index < images->Count();
        EXPECT_EQ(int(callsOf("DrawItemImage").size()), inList ? 1 : 0);
        EXPECT_EQ(events, inList ? 1 : 0);
        if (inList) {
            EXPECT_EQ(offset.X, -1);
            EXPECT_EQ(offset.Y, -1);
            EXPECT_EQ(stateFlags, isChecked);
        }
    }
}

TEST_F(PaintRecord, CaptionGoesThroughTheHookWithTheAdjustedColour)
{
    auto* item = new TTBKItem;
    item->SetCaption(QStringLiteral("Save"));
    item->FontSettings().SetColor(gui::clRed);
    toolbar::TTBView* view = viewOf(item, false);
    paint(item, view, false, false, 120, 22);
    const auto captions = callsOf("DrawItemCaption");
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0].Text, QStringLiteral("Save"));
    EXPECT_EQ(captions[0].Color, gui::clRed);
    // After margins (1, 3) and the image column between gaps 3 and 4.
    auto viewer = std::unique_ptr<toolbar::TTBItemViewer>(item->ViewerClassFor(view)(view, item, 0));
    EXPECT_EQ(captions[0].Rect.Left, 1 + 3 + MenuImageColumnWidth(viewer.get()) + 4);
}

TEST_F(ThemedItems, SeparatorSizes)
{
    struct Case {
        const char* name;
        int size;
        bool toolbarStyle;
        int storedSize;
        TPoint want; // X -1: the plain separator's size
    };
    const Case cases[] = {
        {"ZeroInAMenuTakesNoSpace", 0, false, 0, {0, 0}},
        {"ZeroOnAToolbar", 0, true, 0, {0, 0}},
        {"BelowMinusOneIsMinusOne", -5, true, -1, {7, 7}},
        {"ExplicitInAMenu", 5, false, 5, {0, 5}},
        {"ExplicitOnAToolbar", 5, true, 5, {5, 5}},
        {"ThemeWithoutMenuSize", -1, false, -1, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* item = new TTBKSeparatorItem;
        item->SetSize(c.size);
        EXPECT_EQ(item->Size(), c.storedSize);
        toolbar::TTBView* view = viewOf(item, c.toolbarStyle);
        auto viewer = std::unique_ptr<toolbar::TTBItemViewer>(item->ViewerClassFor(view)(view, item, 0));
        QImage surface = Canvas::makeSurface(QSize(4, 4), 1);
        Canvas canvas(surface);
        canvas.setFont(view->ViewFont());
        int w = 0, h = 0;
        viewer->MeasureSize(canvas, w, h);
        if (c.want.X < 0) {
            toolbar::TTBSeparatorItemViewer plain(view, item, 0);
            int pw = 0, ph = 0;
            plain.MeasureSize(canvas, pw, ph);
            EXPECT_EQ(w, pw);
            EXPECT_EQ(h, ph);
        } else {
            EXPECT_EQ(w, c.want.X);
            EXPECT_EQ(h, c.want.Y);
        }
        calls().clear();
        viewer->PaintItem(canvas, gui::Rect(0, 0, 20, 6), false, false, false);
        EXPECT_EQ(callsOf("DrawSeparator").size(), c.size == 0 ? 0u : 1u);
    }
}

TEST_F(ThemedItems, APressMadeElsewhereRunsTheButtonOnce)
{
    for (const bool pressedHere : {false, true}) {
        SCOPED_TRACE(pressedHere ? "PressedHere" : "PressedElsewhere");
        auto* item = new TTBKItem;
        int clicks = 0;
        item->OnClick = [&](TTBCustomItem*) { ++clicks; };
        toolbar::TTBView* view = viewOf(item, true);
        view->ValidatePositions();
        toolbar::TTBItemViewer* viewer = view->Viewers(0);
        view->Select(viewer, true);
        view->SetMouseOverSelected(true);
        view->SetPressActive(pressedHere);
        viewer->HandleMouseUp(2, 2, false);
        EXPECT_EQ(view->DoneActionData.DoneAction, toolbar::tbdaClickItem);
        EXPECT_EQ(view->DoneActionData.ClickItem, item);
        toolbar::PerformMenuAction(view->DoneActionData, false);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(ThemedItems, SplitButtonPartRoleAndToolBox)
{
    auto* item = new TTBKSubmenuItem;
    item->SetDropdownCombo(true);
    toolbar::TTBView* view = viewOf(item, true);
    view->ValidatePositions();
    toolbar::TTBItemViewer* viewer = view->Viewers(0);
    const int w = viewer->BoundsRect.Width();
    EXPECT_TRUE(viewer->PointInButtonPart(w - 13, 0));
    EXPECT_FALSE(viewer->PointInButtonPart(w - 12, 0));
    EXPECT_EQ(viewer->AccRole(), toolbar::ROLE_SYSTEM_BUTTONMENU);
    item->SetToolBoxPopup(true);
    EXPECT_EQ(viewer->AccRole(), 58);
}

TEST_F(ThemedItems, DropDownsOverlapTheirItemByOnePixel)
{
    struct Case {
        const char* name;
        bool overlap, submenu;
        toolbar::TTBPopupPositionRec in;
        // What the inherited placement is given.
        int x, y, w, h, parentRight, parentBottom;
        TPoint border;
    };
    const auto rec = [](bool sub, int x, int y, int w, int h) {
        toolbar::TTBPopupPositionRec r;
        r.AsSubmenu = sub;
        r.ParentRect = gui::Rect(100, 50, 140, 72);
        r.BorderSize = {4, 5};
        r.X = x;
        r.Y = y;
        r.Width = w;
        r.Height = h;
        return r;
    };
    const Case cases[] = {
        {"Below", true, false, rec(false, 100, 72, 80, 60), 100, 71, 79, 59, 139, 71, {0, 0}},
        {"Above", true, false, rec(false, 100, -10, 80, 60), 100, -9, 79, 59, 139, 71, {0, 0}},
        {"Submenu", true, true, rec(true, 136, 45, 80, 60), 140, 50, 80, 60, 140, 72, {0, 0}},
        {"ThemeWithoutOverlap", false, false, rec(false, 100, 72, 80, 60), 100, 72, 80, 60, 140, 72, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe().BoolMetrics[1] = c.overlap;
        toolbar::TTBPopupPositionRec p = c.in;
        toolbar::TTBPopupPositionRec seen;
        PlaceThemedPopup(p, [&](toolbar::TTBPopupPositionRec& r) { seen = r; });
        EXPECT_EQ(seen.X, c.x);
        EXPECT_EQ(seen.Y, c.y);
        EXPECT_EQ(seen.Width, c.w);
        EXPECT_EQ(seen.Height, c.h);
        EXPECT_EQ(seen.ParentRect.Right, c.parentRight);
        EXPECT_EQ(seen.ParentRect.Bottom, c.parentBottom);
        EXPECT_EQ(seen.BorderSize, c.border);
        // A drop-down gets its pixel back.
        EXPECT_EQ(p.Width, c.in.Width);
        EXPECT_EQ(p.Height, c.in.Height);
    }
}

} // namespace
} // namespace themes
