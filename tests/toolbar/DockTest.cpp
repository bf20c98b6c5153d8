// Docks and dockable windows with bars of fixed content sizes: the row layout, moving between
// docks and floating, closing, the drag rules, and destruction in any order.
#include "tests/toolbar/DockFixtures.h"

#include "platform/gui/QtColor.h"
#include "platform/gui/core/Result.h"
#include "tests/support/Wait.h"
#include "toolbar/DragLoop.h"
#include "toolbar/View.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolbar {
namespace {

using tbtest::DockForm;
using tbtest::FakeBar;

// ---- the row layout ---------------------------------------------------------------

struct BarSpec {
    int w, h, row, pos;
    TTBShrinkMode mode = tbsmNone;
    int minLen = 0;
    bool fullSize = false;
};
struct Placed {
    int row, pos, len;
};
struct ArrangeCase {
    const char* name;
    int dockLength;
    bool limitToOneRow;
    std::vector<BarSpec> bars;
    std::vector<Placed> expected; // per bar, in the order given
    int thickness;
};

class ArrangeTable : public DockForm, public ::testing::WithParamInterface<ArrangeCase> {};

// Bars carry a 6-pixel grip and a 2-pixel border on each side: 10 pixels along, 4 across.
const ArrangeCase kArrangeCases[] = {
    {"TwoBarsWrapOnAShortDock", 300, false, {{200, 22, 0, 0}, {200, 22, 0, 210}},
     {{0, 0, 210}, {1, 90, 210}}, 26 + 26},
    {"RowsWithGapsCompact", 600, false, {{100, 22, 0, 0}, {100, 30, 5, 0}},
     {{0, 0, 110}, {1, 0, 110}}, 26 + 34},
    {"FullSizeTakesTheRowAlone", 300, false, {{100, 22, 0, 0}, {100, 22, 0, 150, tbsmNone, 0, true}},
     {{1, 0, 110}, {0, 0, 300}}, 52},
    {"ChevronBarsShrinkFromTheRowsEnd", 300, false,
     {{200, 22, 0, 0, tbsmChevron, 50}, {200, 22, 0, 210, tbsmChevron, 50}},
     {{0, 0, 210}, {0, 210, 90}}, 26},
    {"ChevronBarsWrapWhenTheMinimumsDoNotFit", 300, false,
     {{200, 22, 0, 0, tbsmChevron, 160}, {200, 22, 0, 210, tbsmChevron, 160}},
     {{0, 0, 210}, {1, 90, 210}}, 52},
    {"GapsAreKeptWhileTheRowFits", 600, false, {{100, 22, 0, 40}, {100, 22, 0, 300}},
     {{0, 40, 110}, {0, 300, 110}}, 26},
    {"AGapLeftOfALateBarShrinksWhenTheRowRunsOut", 300, false, {{100, 22, 0, 0}, {100, 22, 0, 250}},
     {{0, 0, 110}, {0, 190, 110}}, 26},
    {"LimitToOneRowNeverWraps", 300, true,
     {{200, 22, 0, 0, tbsmChevron, 50}, {200, 22, 3, 210, tbsmChevron, 50}},
     {{0, 0, 210}, {0, 210, 90}}, 26},
};

TEST_P(ArrangeTable, PlacesEveryBar)
{
    const ArrangeCase& c = GetParam();
    form->resize(c.dockLength, 200);
    top->SetLimitToOneRow(c.limitToOneRow);
    std::vector<FakeBar*> bars;
    top->BeginArrange();
    for (const BarSpec& s : c.bars) {
        FakeBar* b = addBar(s.w, s.h, top);
        b->Mode = s.mode;
        b->MinLen = s.minLen;
        b->SetFullSize(s.fullSize);
        b->SetDockRow(s.row);
        b->SetDockPos(s.pos);
        bars.push_back(b);
    }
    top->EndArrange();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE("bar " + std::to_string(i));
        EXPECT_EQ(bars[i]->EffectiveRow, c.expected[i].row);
        EXPECT_EQ(bars[i]->EffectivePos, c.expected[i].pos);
        EXPECT_EQ(bars[i]->width(), c.expected[i].len);
        EXPECT_EQ(bars[i]->x(), c.expected[i].pos);
    }
    EXPECT_EQ(top->height(), c.thickness);
}

INSTANTIATE_TEST_SUITE_P(Dock, ArrangeTable, ::testing::ValuesIn(kArrangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DockForm, EmptyDockIsFlatOrOnePixelWithFixAlign)
{
    FakeBar* bar = addBar(100, 22, top);
    EXPECT_EQ(top->height(), 26);
    bar->setVisible(false);
    EXPECT_EQ(top->height(), 0);
    top->SetFixAlign(true);
    EXPECT_EQ(top->height(), 1);
    bar->setVisible(true);
    EXPECT_EQ(top->height(), 26);
}

TEST_F(DockForm, TiesInTheSortFollowTheListSortNotTheInsertionOrder)
{
    // Three bars that all ask for row 0 at position -1: the quicksort's tie order decides.
    FakeBar* a = addBar(50, 22, top);
    FakeBar* b = addBar(50, 22, top);
    FakeBar* c = addBar(50, 22, top);
    top->ArrangeToolbars();
    EXPECT_EQ(c->EffectivePos, 0);
    EXPECT_EQ(b->EffectivePos, 60);
    EXPECT_EQ(a->EffectivePos, 120);
}

TEST_F(DockForm, FloatingBarWithLastDockKeepsItsPlaceButTakesNoSpace)
{
    FakeBar* a = addBar(100, 22, top);
    FakeBar* b = addBar(100, 30, top);
    b->SetDockRow(1);
    ASSERT_EQ(top->height(), 26 + 34);
    b->SetFloating(true);
    EXPECT_TRUE(b->Floating());
    EXPECT_EQ(b->LastDock(), top);
    EXPECT_EQ(top->height(), 26);
    EXPECT_EQ(b->DockRow(), 1);
    const auto& list = top->DockList();
    EXPECT_NE(std::find(list.begin(), list.end(), b), list.end());
    EXPECT_EQ(top->VisibleWindowCount(), 1);
    b->DoubleClick();
    EXPECT_EQ(b->CurrentDock(), top);
    EXPECT_EQ(b->EffectiveRow, 1);
    EXPECT_EQ(top->height(), 26 + 34);
    (void)a;
}

// ---- moving between parents -------------------------------------------------------

TEST_F(DockForm, SetParentFiresItsEventsInOrderWithTheWindowHidden)
{
    FakeBar* bar = addBar(100, 22, top);
    std::vector<std::string> log;
    bar->OnDockChanging = [&](TTBCustomDockableWindow* w, bool floating, TTBDock* to) {
        log.push_back(std::string("changing:") + (floating ? "float" : to == left ? "left" : "?") + ":"
                      + std::to_string(w->HideDepth()));
    };
    bar->OnRecreating = [&](TTBCustomDockableWindow*) { log.push_back("recreating"); };
    bar->OnDockChangingHidden = [&](TTBCustomDockableWindow* w, bool, TTBDock*) {
        log.push_back("hidden:" + std::to_string(w->HideDepth()) + ":" + (w->isHidden() ? "h" : "v"));
    };
    bar->OnRecreated = [&](TTBCustomDockableWindow*) { log.push_back("recreated"); };
    bar->OnDockChanged = [&](TTBCustomDockableWindow* w) {
        log.push_back("changed:" + std::to_string(w->HideDepth()) + ":" + (w->isHidden() ? "h" : "v"));
    };
    bar->SetParent(left);
    EXPECT_EQ(log, (std::vector<std::string>{"changing:left:0", "recreating", "hidden:1:h", "recreated", "changed:0:v"}));
    EXPECT_EQ(bar->CurrentDock(), left);
    EXPECT_TRUE(bar->Docked());
    EXPECT_EQ(top->height(), 0);
    EXPECT_EQ(left->width(), 26);
    EXPECT_EQ(bar->height(), 110);

    log.clear();
    bar->SetParent(left);
    EXPECT_TRUE(log.empty());
}

TEST_F(DockForm, DoubleClickWithoutLastDockDocksInFrontInTheDefaultDock)
{
    FakeBar* first = addBar(100, 22, top);
    FakeBar* bar = addBar(80, 22, top);
    bar->SetDockPos(200);
    bar->SetUseLastDock(false);
    bar->SetFloating(true);
    ASSERT_TRUE(bar->Floating());
    ASSERT_EQ(bar->LastDock(), nullptr);
    bar->SetDefaultDock(top);
    bar->DoubleClick();
    EXPECT_EQ(bar->CurrentDock(), top);
    EXPECT_EQ(bar->DockRow(), 0);
    EXPECT_EQ(bar->DockPos(), -8);
    EXPECT_EQ(bar->EffectivePos, 0);
    EXPECT_EQ(first->EffectivePos, 90);
    EXPECT_EQ(bar->OwnedFloatingParent(), nullptr);
}

TEST_F(DockForm, DoubleClickOnADockedBarFloatsIt)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->DoubleClick();
    ASSERT_TRUE(bar->Floating());
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    ASSERT_NE(fp, nullptr);
    EXPECT_TRUE(fp->isVisible());
    EXPECT_EQ(fp->ClientBounds().Width(), 100);
    EXPECT_EQ(fp->ClientBounds().Height(), 22);
    EXPECT_EQ(bar->width(), 100);
    EXPECT_TRUE(fp->objectName().startsWith("NBFloatingWindowParent_"));
    EXPECT_EQ(fp->objectName().size(), qsizetype(std::string("NBFloatingWindowParent_").size() + 2 * sizeof(void*)));
    EXPECT_EQ(fp->windowTitle(), bar->Caption());
}

TEST_F(DockForm, CloseQueryCanRefuse)
{
    FakeBar* bar = addBar(100, 22, top);
    int closed = 0;
    bool allow = false;
    bar->OnCloseQuery = [&](TTBCustomDockableWindow*, bool& canClose) { canClose = allow; };
    bar->OnClose = [&](TTBCustomDockableWindow*) { ++closed; };
    bar->CloseWindow();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(closed, 0);
    allow = true;
    bar->CloseWindow();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(top->height(), 0);
}

TEST_F(DockForm, DockedCloseButtonClosesWhenReleasedInside)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetCloseButtonWhenDocked(true);
    int closed = 0;
    bar->OnClose = [&](TTBCustomDockableWindow*) { ++closed; };
    const gui::TRect r = bar->GetDockedCloseButtonRect(false);
    const QPoint inside(r.Left + 3, r.Top + 3);
    ASSERT_EQ(bar->NCHitTest({inside.x(), inside.y()}), gui::HT_DOCKABLE_CLOSE);
    ASSERT_EQ(bar->NCHitTest({9, 20}), gui::HT_DOCKABLE_BORDER);

    bool pushedSeen = false;
    QTimer::singleShot(0, qApp, [&] {
        pushedSeen = bar->CloseButtonPushed();
        QTest::mouseMove(bar, QPoint(60, 10));
        QTest::mouseMove(bar, inside + QPoint(1, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, inside + QPoint(1, 0));
    });
    QTest::mousePress(bar, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(pushedSeen);
    EXPECT_FALSE(bar->CloseButtonPushed());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(bar->Visible());
}

TEST_F(DockForm, RefusedTextsAreTheClassLibrarysOwn)
{
    FakeBar* bar = addBar(100, 22, top);
    try {
        TTBDock inner(nullptr, bar);
        FAIL() << "a dock inside a dockable window";
    } catch (const gui::Exception& e) {
        EXPECT_EQ(e.Message(), "A TTBDock control cannot be placed inside a tool window or another TTBDock");
    }
    try {
        top->SetPosition(dpBottom);
        FAIL() << "a dock with controls changed its position";
    } catch (const gui::Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot change Position of a TTBDock if it already contains controls");
    }
    FakeBar loose(nullptr, 10, 10);
    loose.SetName("Loose");
    try {
        loose.SetFloating(true);
        FAIL() << "floated without a form";
    } catch (const gui::Exception& e) {
        EXPECT_EQ(e.Message(), "Control 'Loose' has no parent window");
    }
}

// ---- the docked ring --------------------------------------------------------------

gui::TColor pixelOf(const QImage& image, int x, int y)
{
    return gui::fromQRgb(image.pixel(x, y));
}

TEST_F(DockForm, GripAndCloseGlyphPixels)
{
    FakeBar* bar = addBar(100, 22, top);
    ASSERT_EQ(bar->size(), QSize(110, 26));
    ASSERT_EQ(bar->ClientBounds(), gui::Rect(8, 2, 108, 24));
    const auto rgb = [](gui::TColor c) { return gui::ColorToRGB(c); };
    QImage img = bar->grab().toImage();
    // The raised border, then one single grip bar at x 3..5 from y 3 to 22.
    EXPECT_EQ(pixelOf(img, 0, 10), rgb(gui::clBtnHighlight));
    EXPECT_EQ(pixelOf(img, 109, 10), rgb(gui::clBtnShadow));
    EXPECT_EQ(pixelOf(img, 3, 10), rgb(gui::clBtnHighlight));
    EXPECT_EQ(pixelOf(img, 4, 10), rgb(gui::clBtnFace));
    EXPECT_EQ(pixelOf(img, 5, 10), rgb(gui::clBtnShadow));
    EXPECT_EQ(pixelOf(img, 4, 2), rgb(gui::clBtnFace)) << "the bar starts one pixel in";
    EXPECT_EQ(pixelOf(img, 3, 22), rgb(gui::clBtnHighlight)) << "the far end pixel";
    EXPECT_EQ(pixelOf(img, 6, 10), rgb(gui::clBtnFace));

    bar->SetDragHandleStyle(dhDouble);
    ASSERT_EQ(bar->ClientBounds().Left, 11);
    img = bar->grab().toImage();
    EXPECT_EQ(pixelOf(img, 4, 10), rgb(gui::clBtnHighlight));
    EXPECT_EQ(pixelOf(img, 6, 10), rgb(gui::clBtnShadow));
    EXPECT_EQ(pixelOf(img, 7, 10), rgb(gui::clBtnHighlight));
    EXPECT_EQ(pixelOf(img, 9, 10), rgb(gui::clBtnShadow));

    // With the close button: its cross (rows 00 CC 78 30 78 CC) starts at (5, 4).
    bar->SetCloseButtonWhenDocked(true);
    ASSERT_EQ(bar->ClientBounds().Left, 16);
    img = bar->grab().toImage();
    EXPECT_EQ(pixelOf(img, 5, 5), rgb(gui::clBtnText));
    EXPECT_EQ(pixelOf(img, 6, 5), rgb(gui::clBtnText));
    EXPECT_EQ(pixelOf(img, 7, 5), rgb(gui::clBtnFace));
    EXPECT_EQ(pixelOf(img, 9, 5), rgb(gui::clBtnText));
    EXPECT_EQ(pixelOf(img, 7, 7), rgb(gui::clBtnText));
    EXPECT_EQ(pixelOf(img, 5, 4), rgb(gui::clBtnFace));
}

// ---- drag rules -------------------------------------------------------------------

TEST(DragRules, ZoneReachesFurtherOnTheGrabbedSide)
{
    const gui::TRect dock = gui::Rect(100, 100, 400, 126);
    const gui::TPoint size{110, 26};
    struct Case {
        gui::TPoint cursor, grab;
        bool accepted;
    };
    // Grabbed at the left edge: 3 + 25 pixels to the left, only 3 past the right edge.
    const Case cases[] = {
        {{72, 110}, {0, 13}, true},  {{71, 110}, {0, 13}, false}, {{402, 110}, {0, 13}, true},
        {{403, 110}, {0, 13}, false}, {{200, 72}, {0, 0}, true},   {{200, 71}, {0, 0}, false},
        {{200, 128}, {0, 0}, true},  {{200, 129}, {0, 0}, false}, {{200, 153}, {0, 25}, true},
        {{200, 154}, {0, 25}, false}, {{200, 96}, {0, 25}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor.X) + "," + std::to_string(c.cursor.Y));
        EXPECT_EQ(DockZoneAccepts(dock, false, c.cursor, c.grab, {109, 25}, size), c.accepted);
    }
}

TEST(DragRules, RowAtSplitsRowsIntoQuarterHalfQuarter)
{
    const std::vector<int> rows{26, 26 | RowHasFullSize, 40};
    struct Case {
        int offset;
        bool draggedFull;
        int row;
        bool newRow;
    };
    const Case cases[] = {
        {0, false, 0, true},   {5, false, 0, true},   {6, false, 0, false},  {19, false, 0, false},
        {20, false, 1, true},  {38, false, 1, true},  {39, false, 2, true},  {61, false, 2, true},
        {62, false, 2, false}, {81, false, 2, false}, {82, false, 3, true},  {500, false, 3, true},
        {12, true, 0, true},   {13, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        bool newRow = !c.newRow;
        EXPECT_EQ(RowAt(rows, c.offset, c.draggedFull, newRow), c.row);
        EXPECT_EQ(newRow, c.newRow);
    }
    bool newRow = false;
    EXPECT_EQ(RowAt({0, 30}, 2, false, newRow), 1);
}

TEST(DragRules, OnePixelWideWindowPlacesWithoutDividingByZero)
{
    // MulDiv with a zero divisor answers -1: the rectangle sits one pixel right of the cursor.
    const gui::TRect r = PlaceAtCursor({50, 60}, {1, 1}, {0, 0}, {0, 0});
    EXPECT_EQ(r, gui::Bounds(51, 61, 1, 1));
    EXPECT_FALSE(DockZoneAccepts(gui::Rect(0, 0, 10, 10), false, {50, 60}, {0, 0}, {0, 0}, {1, 1}));
}

// ---- the drag loop ----------------------------------------------------------------

// Steps run one after another once the loop runs, each after the previous one's effects.
void runStep(const std::shared_ptr<std::vector<std::function<void()>>>& steps, std::size_t i)
{
    if (i >= steps->size())
        return;
    (*steps)[i]();
    QTimer::singleShot(0, qApp, [steps, i] { runStep(steps, i + 1); });
}

void inLoop(std::vector<std::function<void()>> steps)
{
    auto run = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    QTimer::singleShot(0, qApp, [run] { runStep(run, 0); });
}

QPoint global(QWidget* w, QPoint p)
{
    return w->mapToGlobal(p);
}

void moveTo(QWidget* over, QPoint globalPos)
{
    QTest::mouseMove(over, over->mapFromGlobal(globalPos));
}

// Presses on the bar's grip (4 pixels in, 10 down) and runs the steps inside the loop.
void dragFromGrip(QWidget* form, FakeBar* bar, std::vector<std::function<void()>> steps)
{
    inLoop(std::move(steps));
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(4, 10));
    (void)form;
}

TEST_F(DockForm, LiveDragMovesBetweenDocksAndOutToFloat)
{
    FakeBar* bar = addBar(100, 22, top);
    const QPoint grip = global(bar, QPoint(4, 10));
    bool sawLeft = false;
    dragFromGrip(form, bar, {
        [&] { moveTo(form, grip + QPoint(-10, 150)); },
        [&] { sawLeft = bar->CurrentDock() == left && bar->LiveDragging(); },
        [&] { QTest::mouseRelease(form, Qt::LeftButton, {}, form->mapFromGlobal(grip + QPoint(-10, 150))); },
    });
    EXPECT_TRUE(sawLeft);
    EXPECT_EQ(bar->CurrentDock(), left);
    EXPECT_EQ(bar->LastDock(), left);
    EXPECT_EQ(left->width(), 26);
    EXPECT_EQ(top->height(), 0);
    EXPECT_FALSE(bar->Dragging());

    // Out to float: the grab point stays under the cursor.
    const QPoint grip2 = global(bar, QPoint(4, 10));
    const QPoint out(1000, 700);
    dragFromGrip(form, bar, {
        [&] { moveTo(form, out); },
        [&] { QTest::mouseRelease(form, Qt::LeftButton, {}, form->mapFromGlobal(out)); },
    });
    ASSERT_TRUE(bar->Floating());
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    ASSERT_NE(fp, nullptr);
    EXPECT_TRUE(fp->isVisible());
    EXPECT_EQ(left->width(), 0);
    EXPECT_EQ(bar->DockRow(), 0);
    (void)grip2;
    // The caption's double click brings it back to its last dock.
    const gui::TRect cap = fp->CaptionRect(true, true);
    QTest::mouseDClick(fp, Qt::LeftButton, {}, QPoint(cap.Left + 10, cap.Top + 5));
    EXPECT_EQ(bar->CurrentDock(), left);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bar->OwnedFloatingParent(), nullptr);
}

TEST_F(DockForm, EscapeKeepsTheLastLivePlaceButUndoesAnOutlineDrag)
{
    FakeBar* bar = addBar(100, 22, top);
    const QPoint grip = global(bar, QPoint(4, 10));
    const QPoint out(1000, 700);
    dragFromGrip(form, bar, {
        [&] { moveTo(form, out); },
        [&] { QTest::keyClick(form, Qt::Key_Escape); },
    });
    EXPECT_TRUE(bar->Floating());

    bar->DoubleClick();
    ASSERT_EQ(bar->CurrentDock(), top);
    bar->SetSmoothDrag(false);
    bool outlineShown = false;
    bool stillDocked = false;
    dragFromGrip(form, bar, {
        [&] { moveTo(form, out); },
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "toolbar_drag_outline" && w->isVisible()
                    && w->geometry().contains(out))
                    outlineShown = true;
            stillDocked = bar->CurrentDock() == top;
        },
        [&] { QTest::keyClick(form, Qt::Key_Escape); },
    });
    EXPECT_TRUE(outlineShown);
    EXPECT_TRUE(stillDocked);
    EXPECT_EQ(bar->CurrentDock(), top);
    EXPECT_FALSE(bar->Floating());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "toolbar_drag_outline");
    (void)grip;
}

TEST_F(DockForm, OutlineDragAppliesOnRelease)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetSmoothDrag(false);
    const QPoint grip = global(bar, QPoint(4, 10));
    dragFromGrip(form, bar, {
        [&] { moveTo(form, grip + QPoint(-10, 150)); },
        [&] { QTest::mouseRelease(form, Qt::LeftButton, {}, form->mapFromGlobal(grip + QPoint(-10, 150))); },
    });
    EXPECT_EQ(bar->CurrentDock(), left);
}

TEST_F(DockForm, CtrlSwitchesDockingOffAndOnAtOnce)
{
    FakeBar* bar = addBar(100, 22, top);
    const QPoint grip = global(bar, QPoint(4, 10));
    std::vector<bool> floating;
    dragFromGrip(form, bar, {
        [&] { moveTo(form, grip + QPoint(30, 2)); },
        [&] { floating.push_back(bar->Floating()); },
        [&] { QTest::keyPress(form, Qt::Key_Control); },
        [&] { floating.push_back(bar->Floating()); },
        [&] { QTest::keyRelease(form, Qt::Key_Control); },
        [&] { floating.push_back(bar->Floating()); },
        [&] { QTest::mouseRelease(form, Qt::LeftButton, {}, form->mapFromGlobal(grip + QPoint(30, 2))); },
    });
    EXPECT_EQ(floating, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(bar->CurrentDock(), top);
}

TEST_F(DockForm, CannotFloatShowsTheForbiddenCursorAndStays)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetDockMode(dmCannotFloat);
    const QPoint out(1000, 700);
    std::optional<Qt::CursorShape> shape;
    dragFromGrip(form, bar, {
        [&] { moveTo(form, out); },
        [&] {
            if (QGuiApplication::overrideCursor())
                shape = QGuiApplication::overrideCursor()->shape();
        },
        [&] { QTest::mouseRelease(form, Qt::LeftButton, {}, form->mapFromGlobal(out)); },
    });
    EXPECT_EQ(shape, Qt::ForbiddenCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(bar->CurrentDock(), top);
}

TEST_F(DockForm, SlidingTenPixelsInACrowdedRowLocksItsOrder)
{
    form->resize(300, 400);
    FakeBar* a = addBar(150, 22, top);
    FakeBar* b = addBar(150, 22, top);
    for (FakeBar* bar : {a, b}) {
        bar->Mode = tbsmChevron;
        bar->MinLen = 40;
    }
    b->SetDockPos(160);
    a->SetDockPos(0);
    ASSERT_EQ(a->EffectiveRow, 0);
    ASSERT_EQ(b->EffectiveRow, 0);
    ASSERT_LT(a->EffectivePos, b->EffectivePos);
    const QPoint grip = global(b, QPoint(4, 10));
    std::vector<bool> locked;
    dragFromGrip(form, b, {
        [&] { moveTo(form, grip + QPoint(-10, 0)); },
        [&] { locked.push_back(b->RowLocked()); },
        [&] { moveTo(form, grip + QPoint(-12, 0)); },
        [&] { locked.push_back(b->RowLocked()); },
        [&] { moveTo(form, grip + QPoint(-140, 0)); },
        [&] { QTest::mouseRelease(form, Qt::LeftButton, {}, form->mapFromGlobal(grip + QPoint(-140, 0))); },
    });
    EXPECT_EQ(locked, (std::vector<bool>{false, true}));
    EXPECT_FALSE(b->RowLocked());
    EXPECT_EQ(a->EffectiveRow, 0);
    EXPECT_EQ(b->EffectiveRow, 0);
    EXPECT_EQ(a->EffectivePos, 0);
    EXPECT_LT(a->x(), b->x());
    EXPECT_LT(a->width(), 160); // the bar before gave up length
}

// ---- the floating frame ----------------------------------------------------------

TEST_F(DockForm, FloatingFrameHitTable)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetFloating(true);
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    ASSERT_EQ(fp->size(), QSize(108, 46));
    struct Case {
        const char* name;
        gui::TPoint p;
        int corners, plain, fixed;
    };
    const Case cases[] = {
        {"caption", {20, 8}, gui::HT_DOCKABLE_CAPTION, gui::HT_DOCKABLE_CAPTION, gui::HT_DOCKABLE_CAPTION},
        {"close", {95, 8}, gui::HT_DOCKABLE_CLOSE, gui::HT_DOCKABLE_CLOSE, gui::HT_DOCKABLE_CLOSE},
        {"client", {50, 30}, gui::HTCLIENT, gui::HTCLIENT, gui::HTCLIENT},
        {"left", {1, 22}, gui::HTLEFT, gui::HTLEFT, gui::HTNOWHERE},
        {"lower left", {1, 30}, gui::HTBOTTOMLEFT, gui::HTLEFT, gui::HTNOWHERE},
        {"right", {105, 22}, gui::HTRIGHT, gui::HTRIGHT, gui::HTNOWHERE},
        {"top", {50, 1}, gui::HTTOP, gui::HTTOP, gui::HTNOWHERE},
        {"upper left", {1, 1}, gui::HTTOPLEFT, gui::HTTOP, gui::HTNOWHERE},
        {"bottom", {50, 44}, gui::HTBOTTOM, gui::HTBOTTOM, gui::HTNOWHERE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetResizeStyle({trsCornerZones});
        EXPECT_EQ(fp->NCHitTest(c.p), c.corners);
        bar->SetResizeStyle({});
        EXPECT_EQ(fp->NCHitTest(c.p), c.plain);
    }
    bar->SetResizable(false);
    ASSERT_EQ(fp->size(), QSize(106, 44));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gui::TPoint p{std::min(c.p.X, 105), std::min(c.p.Y, 43)};
        EXPECT_EQ(fp->NCHitTest(p), c.fixed);
    }
    bar->SetShowCaption(false);
    EXPECT_EQ(fp->NCHitTest({20, 8}), gui::HTCLIENT);
    EXPECT_EQ(fp->size(), QSize(106, 28));
}

TEST_F(DockForm, ResizeStopsAtTheMinimumWithTheOppositeEdgeFixed)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->MinClientWidth = 50;
    bar->SetFloating(true);
    bar->SetFloatingPosition(gui::Bounds(300, 200, 0, 0));
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    const QRect start = fp->geometry();
    ASSERT_EQ(start.topLeft(), QPoint(300, 200));
    const QPoint edge = fp->mapToGlobal(QPoint(1, 22));
    SetLastMessagePos(edge);
    inLoop({
        [&] { moveTo(form, edge + QPoint(30, 0)); },
        [&] { moveTo(form, edge + QPoint(200, 0)); },
        [&] { QTest::mouseRelease(form, Qt::LeftButton, {}, form->mapFromGlobal(edge + QPoint(200, 0))); },
    });
    bar->BeginSizing(0);
    EXPECT_EQ(fp->geometry().right(), start.right());
    EXPECT_EQ(fp->width(), 58);
    EXPECT_EQ(bar->width(), 50);
    EXPECT_EQ(fp->height(), start.height());
}

TEST_F(DockForm, FloatingBarHidesWithItsMinimizedForm)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetFloating(true);
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    ASSERT_TRUE(fp->isVisible());
    form->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(fp->isVisible());
    EXPECT_TRUE(bar->Visible());
    form->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(fp->isVisible());
}

TEST_F(DockForm, ClosingTheFloatingFrameClosesTheForm)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetFloating(true);
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    EXPECT_FALSE(fp->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(fp->isVisible());
    EXPECT_EQ(bar->FloatingParent(), fp);
}

TEST_F(DockForm, MenuKeysReachOnlyFloatingMenuBarsOfTheDock)
{
    struct MenuBar : FakeBar {
        using FakeBar::FakeBar;
        std::intptr_t MenuKeyMessage(int Msg, std::intptr_t WParam, std::intptr_t) override
        {
            keys.push_back({Msg, int(WParam)});
            return 1;
        }
        std::vector<std::pair<int, int>> keys;
    };
    auto* bar = new MenuBar(form, 100, 22);
    bar->SetParent(top);
    EXPECT_FALSE(top->ForwardMenuKey(WM_SYSCOMMAND, SC_KEYMENU, 'f')) << "no csMenuEvents";
    bar->SetMenuEvents(true);
    EXPECT_FALSE(top->ForwardMenuKey(WM_SYSCOMMAND, SC_KEYMENU, 'f')) << "docked menu bars get keys as children";
    bar->SetFloating(true);
    EXPECT_TRUE(top->ForwardMenuKey(WM_SYSCOMMAND, SC_KEYMENU, 'f'));
    EXPECT_EQ(bar->keys, (std::vector<std::pair<int, int>>{{WM_SYSCOMMAND, SC_KEYMENU}}));
    bar->setEnabled(false);
    EXPECT_FALSE(top->ForwardMenuKey(CM_DIALOGCHAR, 'f', 0));
}

TEST_F(DockForm, OnTopOfAllFormsStaysOnTopWhileEnabled)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetFloating(true);
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    ASSERT_NE(fp->windowHandle(), nullptr);
    EXPECT_FALSE(fp->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    bar->SetFloatingMode(fmOnTopOfAllForms);
    EXPECT_TRUE(fp->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    bar->setEnabled(false);
    EXPECT_FALSE(fp->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    bar->setEnabled(true);
    EXPECT_TRUE(fp->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(DockForm, ActiveCaptionStartsTheGradientAndEndsInALine)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetFloating(true);
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    const gui::TRect cap = fp->CaptionRect(true, true);
    QImage img = fp->grab().toImage();
    EXPECT_FALSE(bar->InactiveCaption());
    EXPECT_EQ(pixelOf(img, cap.Left, cap.Bottom - 1), gui::ColorToRGB(gui::clActiveCaption));
    EXPECT_EQ(pixelOf(img, cap.Left, cap.Bottom), gui::ColorToRGB(gui::clBtnFace)) << "the line under the caption";
}

// ---- destruction ------------------------------------------------------------------

TEST_F(DockForm, FreeingTheFormWithAFloatingBarFreesEverythingOnce)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetFloating(true);
    QPointer<TTBFloatingWindowParent> fp = bar->FloatingParent();
    QPointer<FakeBar> watch(bar);
    ASSERT_TRUE(fp);
    freeForm();
    EXPECT_FALSE(watch);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fp);
}

TEST_F(DockForm, DeletingTheFloatingParentFirstLeavesTheBarWhole)
{
    FakeBar* bar = addBar(100, 22, top);
    bar->SetFloating(true);
    delete bar->FloatingParent();
    EXPECT_FALSE(bar->Floating());
    EXPECT_EQ(bar->parentWidget(), nullptr);
    EXPECT_EQ(bar->OwnedFloatingParent(), nullptr);
    bar->SetParent(top);
    EXPECT_TRUE(bar->Docked());
}

TEST_F(DockForm, FreeingABarOrItsDockFirstLeavesNoDanglingLists)
{
    FakeBar* a = addBar(100, 22, top);
    FakeBar* b = addBar(100, 22, top);
    b->SetFloating(true);
    QPointer<TTBFloatingWindowParent> fp = b->FloatingParent();
    a->Free();
    EXPECT_EQ(top->height(), 0);
    EXPECT_EQ(top->DockList().size(), 1u);
    top->Free();
    top = nullptr;
    EXPECT_EQ(b->LastDock(), nullptr);
    b->DoubleClick(); // no last dock, no default dock: stays floating
    EXPECT_TRUE(b->Floating());
    b->Free();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fp);
}

TEST_F(DockForm, DeletingTheFormObjectDirectlyFreesFloatingAndDockedBars)
{
    addBar(100, 22, top);
    FakeBar* floating = addBar(100, 22, top);
    floating->SetFloating(true);
    QPointer<TTBFloatingWindowParent> fp = floating->FloatingParent();
    QPointer<FakeBar> watch(floating);
    delete form;
    form = nullptr;
    EXPECT_FALSE(watch);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fp);
}

TEST_F(DockForm, FreeingTheFormWhileBarsAreDockedInEveryDock)
{
    QPointer<FakeBar> t(addBar(100, 22, top));
    QPointer<FakeBar> l(addBar(100, 22, top));
    l->SetParent(left);
    ASSERT_EQ(l->CurrentDock(), left);
    QPointer<toolbar::TTBDock> topDock(top), leftDock(left);
    freeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(t);
    EXPECT_FALSE(l);
    EXPECT_FALSE(topDock);
    EXPECT_FALSE(leftDock);
}

} // namespace
} // namespace toolbar
