// Themed popups offscreen, with the probe look (popup border 4 x 5, shadows of kind 2): the
// view kind each popup answers, its size and background, the frame's parent edge, the shadow
// sets it makes and frees, and the scroll bands.
#include "platform/gui/Canvas.h"
#include "platform/gui/QtColor.h"
#include "tests/support/Wait.h"
#include "tests/themes/ThemedFixtures.h"
#include "themes/Shadows.h"
#include "themes/ThemedPopup.h"
#include "themes/ThemedToolbar.h"
#include "toolbar/Animation.h"
#include "toolbar/View.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace themes {
namespace {

using themedtest::callsOf;
using themedtest::Form;
using themedtest::probe;

// Shadow sets made and alive, with the rectangles they were made for.
struct ShadowLog {
    int made = 0;
    int alive = 0;
    TRect lastParent;
    TRect lastPopup;
};

ShadowLog& shadowLog()
{
    static ShadowLog log;
    return log;
}

class CountedShadows : public PopupShadowSet {
public:
    CountedShadows() { ++shadowLog().alive; }
    ~CountedShadows() override { --shadowLog().alive; }
};


class ThemedPopups : public themedtest::ThemedFixture {
protected:
    void SetUp() override
    {
        themedtest::ThemedFixture::SetUp();
        shadowLog() = {};
        SetPopupShadowFactory([](const TRect& parent, const TRect& popup, QWidget*) {
            ++shadowLog().made;
            shadowLog().lastParent = parent;
            shadowLog().lastPopup = popup;
            return std::make_unique<CountedShadows>();
        });
        const themedtest::FormWithBar made;
        form = made.form;
        bar = made.bar;
        submenu = themedtest::menuOfItems(form, QStringLiteral("&File"), 3);
        bar->Items()->AppendItem(submenu);
        form->show();
        ASSERT_TRUE(testsupport::waitUntil([this] { return form->isVisible(); }));
        bar->View()->ValidatePositions();
    }
    void TearDown() override
    {
        themedtest::freeForm(form);
        EXPECT_EQ(shadowLog().alive, 0);
        SetPopupShadowFactory(nullptr);
        themedtest::ThemedFixture::TearDown();
    }
    toolbar::TTBItemViewer* viewerOf(toolbar::TTBCustomItem* item) { return themedtest::viewerOf(bar->View(), item); }
    // Opens the item's popup as the keyboard does (first item selected).
    std::unique_ptr<TTBKPopupWindow> open(toolbar::TTBCustomItem* item, bool selectFirst = true)
    {
        auto* w = item->CreateItemPopup(bar->View(), viewerOf(item), false, selectFirst, false, {0, 0}, 0);
        return std::unique_ptr<TTBKPopupWindow>(dynamic_cast<TTBKPopupWindow*>(w));
    }

    Form* form = nullptr;
    TTBKToolbar* bar = nullptr;
    TTBKSubmenuItem* submenu = nullptr;
};

TEST_F(ThemedPopups, ViewKindsOfEachPopup)
{
    auto popup = open(submenu);
    ASSERT_TRUE(popup);
    EXPECT_EQ(ViewKindOf(static_cast<QObject*>(popup.get())), vkPopupMenu);
    popup.reset();

    submenu->SetToolBoxPopup(true);
    popup = open(submenu);
    EXPECT_EQ(ViewKindOf(static_cast<QObject*>(popup.get())), vkToolBoxPopup);
    popup.reset();

    TTBKChevronItem chevron(bar);
    chevron.SetLinkSubitems(bar->Items());
    auto* w = chevron.PopupWindowClass(nullptr, bar->View(), bar->Items(), false);
    std::unique_ptr<toolbar::TTBPopupWindow> chevronPopup(w);
    EXPECT_TRUE(dynamic_cast<TTBKChevronPopupWindow*>(w));
    EXPECT_EQ(ViewKindOf(static_cast<QObject*>(w)), vkChevronPopup);

    TTBKPopupMenu menu(nullptr);
    EXPECT_EQ(ViewKindOf(static_cast<gui::Component*>(&menu)), vkPopupMenu);
    EXPECT_TRUE(dynamic_cast<TTBKRootItem*>(menu.Items()));
    EXPECT_EQ(ViewKindOf(static_cast<QObject*>(nullptr)), 0u);
}

TEST_F(ThemedPopups, SizeFollowsTheBorderAndTheBackgroundIsTheThemes)
{
    for (const TPoint border : {TPoint{4, 5}, TPoint{1, 2}}) {
        SCOPED_TRACE(border.X);
        probe().PopupBorder = border;
        auto popup = open(submenu);
        toolbar::TTBView* view = popup->View();
        int right = 0, bottom = 0;
        for (toolbar::TTBItemViewer* v : view->ViewerList()) {
            right = std::max(right, v->BoundsRect.Right);
            bottom = std::max(bottom, v->BoundsRect.Bottom);
        }
        const TRect client = popup->ClientBounds();
        EXPECT_EQ(client.Left, border.X);
        EXPECT_EQ(client.Top, border.Y);
        EXPECT_EQ(popup->width() - client.Width(), 2 * border.X);
        EXPECT_EQ(popup->height() - client.Height(), 2 * border.Y);

        const QImage surface = themedtest::printedWhole(*popup);
        const auto backgrounds = callsOf("DrawBackground");
        ASSERT_EQ(backgrounds.size(), 1u);
        EXPECT_EQ(backgrounds[0].Color, probe().PopupBack);
        EXPECT_FALSE(backgrounds[0].Flag);
        // A pixel of the client below the last item shows the background colour.
        const int y = border.Y + client.Height() - 1;
        if (bottom < client.Height()) {
            EXPECT_EQ(gui::fromQRgb(surface.pixel(border.X + 1, y)), gui::ColorToRGB(probe().PopupBack));
        }
        // The frame knows the toolbar button it hangs from, in its own coordinates.
        const auto frames = callsOf("DrawPopupFrame");
        ASSERT_EQ(frames.size(), 1u);
        const TRect& parent = frames[0].Popup.ParentRect;
        EXPECT_FALSE(gui::IsRectEmpty(parent));
        const QPoint buttonTop = bar->mapToGlobal(bar->clientToWindow(
            QPoint(viewerOf(submenu)->BoundsRect.Left, viewerOf(submenu)->BoundsRect.Top)));
        EXPECT_EQ(parent.Left, buttonTop.x() - popup->x());
        EXPECT_EQ(parent.Top, buttonTop.y() - popup->y());
        EXPECT_EQ(frames[0].Popup.BorderSize, border);
    }
}

TEST_F(ThemedPopups, AKeyboardPopupShowsAtOnceAndStillGetsItsShadows)
{
    // Even with an animation style chosen.
    TTBKMenuAnimation unfold(3);
    TTBKMenuAnimation* saved = MenuAnimation;
    MenuAnimation = &unfold;
    auto popup = open(submenu, true);
    MenuAnimation = saved;
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(toolbar::PopupAnimationRunning(popup.get()));
    ASSERT_TRUE(testsupport::waitUntil([] { return shadowLog().made == 1; }));
    EXPECT_TRUE(popup->HasShadows());
    EXPECT_FALSE(popup->WantsSystemShadow());
    // Kind 2 leaves out the toolbar button the popup hangs from.
    const TRect& b = viewerOf(submenu)->BoundsRect;
    const QPoint tl = bar->mapToGlobal(bar->clientToWindow(QPoint(b.Left, b.Top)));
    EXPECT_EQ(shadowLog().lastParent, gui::Bounds(tl.x(), tl.y(), b.Width(), b.Height()));
    EXPECT_EQ(shadowLog().lastPopup, gui::Bounds(popup->x(), popup->y(), popup->width(), popup->height()));
}

TEST_F(ThemedPopups, ShadowsAreRebuiltOnAMoveAndFreedOnHide)
{
    auto popup = open(submenu);
    ASSERT_TRUE(testsupport::waitUntil([] { return shadowLog().made == 1; }));
    EXPECT_EQ(shadowLog().alive, 1);

    popup->move(popup->x() + 10, popup->y() + 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(shadowLog().made, 2) << "a move makes a new set";
    EXPECT_EQ(shadowLog().alive, 1) << "and frees the old one";
    EXPECT_EQ(shadowLog().lastPopup.Left, popup->x());

    popup->hide();
    EXPECT_EQ(shadowLog().alive, 0) << "a hidden popup leaves no shadow";
    // The notice of the earlier show, arriving late, makes none.
    gui::SendMessage(popup.get(), toolbar::WM_POPUP_NOTIFY, toolbar::pnShown);
    EXPECT_EQ(shadowLog().alive, 0);

    popup->show();
    EXPECT_EQ(shadowLog().made, 2) << "showing is no move";
    ASSERT_TRUE(testsupport::waitUntil([] { return shadowLog().made == 3; }));
    // A second notice replaces the set instead of adding one.
    gui::SendMessage(popup.get(), toolbar::WM_POPUP_NOTIFY, toolbar::pnAnimationDone);
    EXPECT_EQ(shadowLog().alive, 1);
    popup.reset();
    EXPECT_EQ(shadowLog().alive, 0);
}

TEST_F(ThemedPopups, TheSystemShadowKindMakesNoWindows)
{
    probe().ShadowKind = 1;
    auto popup = open(submenu);
    EXPECT_TRUE(popup->WantsSystemShadow());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(shadowLog().made, 0);
    probe().ShadowKind = 0;
    EXPECT_FALSE(popup->WantsSystemShadow());
}

TEST_F(ThemedPopups, ScrollBandsOnlyWithAPositiveColumn)
{
    for (int i = 0; i < 80; ++i) {
        auto* child = new TTBKItem(form);
        child->SetCaption(QStringLiteral("More %1").arg(i));
        child->SetMinHeight(20);
        submenu->AppendItem(child);
    }
    for (const bool positive : {true, false}) {
        SCOPED_TRACE(positive ? "Positive" : "NotPositive");
        // Margins of -10 above and below make the column width negative.
        probe().MenuMargins = positive ? EdgeMargins{1, 2, 3, 4} : EdgeMargins{0, 0, -10, -10};
        auto popup = open(submenu);
        ASSERT_TRUE(popup->View()->ShowScrollDown());
        QImage surface = Canvas::makeSurface(popup->size(), 1);
        Canvas canvas(surface);
        themedtest::calls().clear();
        popup->PaintScrollArrows(canvas);
        const auto bands = callsOf("DrawMenuItemFrame");
        ASSERT_EQ(bands.size(), positive ? 1u : 0u);
        if (positive) {
            EXPECT_EQ(bands[0].Rect.Bottom, popup->ClientBounds().Height());
            EXPECT_EQ(bands[0].Info.ViewKind, vkPopupMenu);
            EXPECT_GT(bands[0].Info.MenuImageColumn, 0);
        }
    }
}

TEST_F(ThemedPopups, RealShadowWindowsGoWithTheirPopup)
{
    SetPopupShadowFactory(nullptr);
    const int before = TShadows::LiveWindows();
    auto popup = open(submenu);
    ASSERT_TRUE(testsupport::waitUntil([&] { return popup->HasShadows(); }));
    EXPECT_GT(TShadows::LiveWindows(), before);
    popup->move(popup->x() + 3, popup->y());
    QCoreApplication::processEvents();
    popup->hide();
    EXPECT_EQ(TShadows::LiveWindows(), before);
    popup.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TShadows::LiveWindows(), before);
}

} // namespace
} // namespace themes
