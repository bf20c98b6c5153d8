// Themed toolbars, floating windows and docks offscreen, with the probe look (toolbar colour
// 204060, floating 224466, floating borders 5 x 6 resizable and 7 x 8 fixed): view kinds, the
// effective colour chain, frames, snapping, backgrounds and the theme switch.
#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/core/Messages.h"
#include "tests/support/Wait.h"
#include "tests/themes/ThemedFixtures.h"
#include "themes/ThemedToolbar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace themes {
namespace {

using themedtest::callsOf;
using themedtest::Form;
using themedtest::probe;


// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    std::map<QObject*, int> paints;
    void watch(QWidget* w)
    {
        w->installEventFilter(this);
        paints[w] = 0;
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints[o];
        return false;
    }
};

class ThemedBars : public themedtest::ThemedFixture {
protected:
    void SetUp() override
    {
        themedtest::ThemedFixture::SetUp();
        form = new Form(nullptr);
        form->setGeometry(100, 100, 600, 400);
        dock = new TTBKDock(form, form);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(testsupport::waitUntil([this] { return form->isVisible(); }));
    }
    void TearDown() override
    {
        if (form)
            form->Free();
        form = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TTBKFloatingWindowParent::SetWorkAreaForTests(nullptr);
        themedtest::ThemedFixture::TearDown();
    }
    TTBKToolbar* toolbarOn(QWidget* parent)
    {
        auto* bar = new TTBKToolbar(form);
        auto* item = new TTBKItem(form);
        item->SetCaption(QStringLiteral("Button"));
        bar->Items()->AppendItem(item);
        if (auto* d = dynamic_cast<toolbar::TTBDock*>(parent))
            bar->SetParent(d);
        else
            bar->setParent(parent);
        bar->show();
        return bar;
    }
    TTBKToolbar* floating()
    {
        TTBKToolbar* bar = toolbarOn(dock);
        bar->SetFloating(true);
        EXPECT_TRUE(bar->Floating());
        return bar;
    }

    Form* form = nullptr;
    TTBKDock* dock = nullptr;
};

TEST_F(ThemedBars, ViewKinds)
{
    struct Case {
        const char* name;
        int place; // 0 on the form, 1 docked, 2 floating
        bool menuBar, resizable;
        TTBKItemTransparency transparency;
        std::uint32_t want;
    };
    const Case cases[] = {
        {"OnAForm", 0, false, true, itAuto, 0x1201},
        {"Docked", 1, false, true, itAuto, 0x1001},
        {"DockedMenuBar", 1, true, true, itAuto, 0x1002},
        {"Floating", 2, false, true, itAuto, 0x1C01},
        {"FloatingFixed", 2, false, false, itAuto, 0x1801},
        {"OpaqueItemsAsked", 1, false, true, itDisable, 0x1201},
        {"TransparentItemsAsked", 0, false, true, itEnable, 0x1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTBKToolbar* bar = c.place == 0 ? toolbarOn(form) : c.place == 1 ? toolbarOn(dock) : floating();
        bar->SetMenuBar(c.menuBar);
        bar->SetResizable(c.resizable);
        bar->SetItemTransparency(c.transparency);
        EXPECT_EQ(ViewKindOf(static_cast<QObject*>(bar)), c.want);
        bar->Free();
    }
}

TEST_F(ThemedBars, EffectiveColourChain)
{
    // On a plain form: the form's colour.
    gui::setControlColor(form, gui::clRed);
    TTBKToolbar* onForm = toolbarOn(form);
    onForm->UpdateEffectiveColor();
    EXPECT_EQ(onForm->EffectiveColor(), gui::clRed);
    EXPECT_EQ(EffectiveParentColor(onForm), gui::clRed);

    // On a parent that answers, its answer: a toolbar inside a toolbar.
    TTBKToolbar* inner = toolbarOn(onForm);
    inner->UpdateEffectiveColor();
    EXPECT_EQ(inner->EffectiveColor(), gui::clRed);

    // Docked or floating: the theme's colour for its kind.
    TTBKToolbar* docked = toolbarOn(dock);
    docked->UpdateEffectiveColor();
    EXPECT_EQ(docked->EffectiveColor(), probe().ToolbarBack);
    TTBKToolbar* floats = floating();
    floats->UpdateEffectiveColor();
    EXPECT_EQ(floats->EffectiveColor(), probe().FloatingBack);

    // A colour of its own wins.
    docked->SetColor(gui::clYellow);
    docked->UpdateEffectiveColor();
    EXPECT_EQ(docked->EffectiveColor(), gui::clYellow);

    // The dock answers the form's colour; without a parent, button face.
    EXPECT_EQ(EffectiveParentColor(docked), gui::clRed);
    QWidget orphan;
    EXPECT_EQ(EffectiveParentColor(&orphan), gui::clBtnFace);

    // Hosted controls take the effective colour.
    auto* hosted = new QWidget;
    hosted->setParent(onForm);
    onForm->BroadcastEffectiveColor();
    EXPECT_EQ(hosted->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(ThemedBars, TheFloatingFrameIsTheThemesAndShowsTheToolbarsColour)
{
    TTBKToolbar* bar = floating();
    bar->SetCaption(QStringLiteral("Bar"));
    TTBKFloatingWindowParent* fp = dynamic_cast<TTBKFloatingWindowParent*>(bar->FloatingParent());
    ASSERT_TRUE(fp);
    for (const bool resizable : {true, false}) {
        SCOPED_TRACE(resizable);
        bar->SetResizable(resizable);
        const TPoint want = resizable ? probe().FloatingBorder : probe().FixedFloatingBorder;
        TPoint border;
        bar->GetFloatingBorderSize(border);
        EXPECT_EQ(border, want);
        themedtest::calls().clear();
        QImage surface = Canvas::makeSurface(fp->size(), 1);
        Canvas canvas(surface);
        fp->DrawNCArea(canvas, toolbar::twrdAll);
        const auto frames = callsOf("DrawFloatingFrame");
        ASSERT_EQ(frames.size(), 1u);
        const FloatingFrameInfo& info = frames[0].Floating;
        EXPECT_EQ(info.FloatingBorderSize, want);
        EXPECT_EQ(info.EffectiveColor, probe().FloatingBack) << "the toolbar's own colour, not button face";
        EXPECT_EQ(info.ViewKind, ViewKindOf(static_cast<QObject*>(bar)));
        EXPECT_EQ(info.Caption, QStringLiteral("Bar"));
        EXPECT_EQ(info.CloseButtonState, 1);
        EXPECT_EQ(info.RedrawPart, 7);
    }
}

TEST_F(ThemedBars, ASwitchResizesTheFloatingFrame)
{
    TTBKToolbar* bar = floating();
    toolbar::TTBFloatingWindowParent* fp = bar->FloatingParent();
    const QSize client(fp->ClientBounds().Width(), fp->ClientBounds().Height());
    const QSize before = fp->size();
    // A look whose floating border is 3 pixels wider and taller on each side.
    probe().FloatingBorder = {8, 9};
    ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("Probe")));
    EXPECT_EQ(fp->size(), before + QSize(6, 6));
    EXPECT_EQ(QSize(fp->ClientBounds().Width(), fp->ClientBounds().Height()), client);
    EXPECT_EQ(fp->ClientBounds().Left, 8);
}

TEST_F(ThemedBars, SnappingTable)
{
    TTBKToolbar* bar = floating();
    auto* fp = dynamic_cast<TTBKFloatingWindowParent*>(bar->FloatingParent());
    ASSERT_TRUE(fp);
    TTBKFloatingWindowParent::SetWorkAreaForTests([](const TRect&) { return gui::Rect(0, 20, 800, 600); });
    const int w = fp->width(), h = fp->height();
    struct Case {
        const char* name;
        int snap;
        TRect in;
        TPoint want;
    };
    const Case cases[] = {
        {"InsideNearLeftAndTop", 10, gui::Bounds(6, 27, w, h), {0, 20}},
        {"OutsideNearLeft", 10, gui::Bounds(-4, 200, w, h), {0, 200}},
        {"NearRightAndBottom", 10, gui::Bounds(800 - w - 9, 600 - h + 9, w, h), {800 - w, 600 - h}},
        {"JustTooFar", 10, gui::Bounds(10, 30, w, h), {10, 30}},
        {"DistanceZero", 0, gui::Bounds(1, 21, w, h), {1, 21}},
        {"AResizeNeverSnaps", 10, gui::Bounds(2, 22, w + 5, h), {2, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetSnapDistance(c.snap);
        EXPECT_EQ(fp->SnapDistance(), c.snap);
        TRect r = c.in;
        fp->AdjustFloatingPosition(r);
        EXPECT_EQ(r.Left, c.want.X);
        EXPECT_EQ(r.Top, c.want.Y);
        EXPECT_EQ(r.Width(), c.in.Width());
    }
    bar->SetSnapDistance(-3);
    EXPECT_EQ(bar->SnapDistance(), 0);
}

TEST_F(ThemedBars, BackgroundsAndFrames)
{
    TTBKToolbar* docked = toolbarOn(dock);
    docked->UpdateEffectiveColor();
    QCoreApplication::processEvents();
    themedtest::printedWhole(*docked);
    const auto backgrounds = callsOf("DrawBackground");
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(backgrounds[0].Color, probe().ToolbarBack);
    EXPECT_FALSE(backgrounds[0].Flag);
    const auto frames = callsOf("DrawToolbarFrame");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Color, probe().ToolbarBack) << "the frame is filled with the toolbar's colour";
    EXPECT_EQ(frames[0].Toolbar.BorderSize, (TPoint{2, 2}));
    EXPECT_TRUE(frames[0].Toolbar.DragAllowed);

    // A dock whose look paints docks: its background under toolbars that leave theirs.
    probe().BoolMetrics[5] = true;
    EXPECT_TRUE(dock->ThemeBackground());
    EXPECT_TRUE(dock->UsesBackground());
    themedtest::calls().clear();
    QImage s2 = Canvas::makeSurface(docked->size(), 1);
    Canvas c2(s2);
    docked->PrintTo(c2, gui::PRF_CLIENT | gui::PRF_ERASEBKGND);
    EXPECT_EQ(callsOf("DrawDockBackground").size(), 1u);
    ASSERT_EQ(callsOf("DrawBackground").size(), 1u);
    EXPECT_TRUE(callsOf("DrawBackground")[0].Flag) << "the toolbar paints over the dock's background";
    // Unless the look wants toolbars to paint their own.
    probe().BoolMetrics[7] = true;
    themedtest::calls().clear();
    docked->PrintTo(c2, gui::PRF_CLIENT | gui::PRF_ERASEBKGND);
    EXPECT_EQ(callsOf("DrawDockBackground").size(), 0u);
    // A dock with a colour of its own paints no theme background.
    dock->SetColor(gui::clGreen);
    EXPECT_FALSE(dock->ThemeBackground());
}

TEST_F(ThemedBars, ParentBackgroundRepaintsTheDockAndItsChildren)
{
    TTBKToolbar* docked = toolbarOn(dock);
    QCoreApplication::processEvents();
    PaintCounter counter;
    counter.watch(dock);
    counter.watch(docked);
    dock->SetUseParentBackground(true);
    EXPECT_TRUE(dock->UsesBackground());
    ASSERT_TRUE(testsupport::waitUntil([&] { return counter.paints[dock] > 0 && counter.paints[docked] > 0; }));

    // The dock now shows the form's background through.
    gui::setControlColor(form, gui::clBlue);
    QImage surface = Canvas::makeSurface(dock->size(), 1);
    Canvas canvas(surface);
    dock->PrintTo(canvas, gui::PRF_CLIENT | gui::PRF_ERASEBKGND);
    const TRect client = dock->ClientBounds();
    EXPECT_EQ(gui::fromQRgb(surface.pixel(client.Right - 1, client.Bottom - 1)), gui::ColorToRGB(gui::clBlue));
}

TEST_F(ThemedBars, AMenuBarRepaintsOnActivationAndDeactivation)
{
    TTBKToolbar* menuBar = toolbarOn(dock);
    menuBar->SetMenuBar(true);
    TTBKToolbar* plain = toolbarOn(dock);
    QCoreApplication::processEvents();
    for (const int notice : {ThemeNoticeAppActivated, ThemeNoticeAppDeactivated}) {
        SCOPED_TRACE(notice);
        PaintCounter counter;
        counter.watch(menuBar);
        counter.watch(plain);
        Nexus->Broadcast(WM_THEME_CHANGED, notice, 0);
        ASSERT_TRUE(testsupport::waitUntil([&] { return counter.paints[menuBar] > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints[plain], 0);
    }
}

TEST_F(ThemedBars, ViewMarginsComeFromTheLookForTheOrientation)
{
    TTBKToolbar* bar = toolbarOn(dock);
    // The Default look: margins only while floating.
    EXPECT_EQ(bar->View()->ViewMargins(toolbar::tbvoHorizontal), (TRect{}));
    EXPECT_EQ(bar->View()->ViewMargins(toolbar::tbvoFloating), gui::Rect(4, 2, 4, 1));
}

} // namespace
} // namespace themes
