// The popup open animation on a virtual clock: the slide's visible part per direction, the
// fade's opacity, and the ways it ends early (the pointer reaches the menu, a second popup,
// a worker that cannot start); a step of an earlier animation changes nothing.
#include "platform/gui/core/Clock.h"
#include "platform/gui/core/Messages.h"
#include "tests/support/Wait.h"
#include "toolbar/Animation.h"
#include "toolbar/Popup.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace toolbar {
namespace {

using namespace std::chrono_literals;

class Animation : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::reserveMessages();
        for (const char* caption : {"One", "Two", "Three"}) {
            auto* item = new TTBCustomItem;
            item->SetCaption(QString::fromLatin1(caption));
            root.AppendItem(item);
        }
        NotePointerPos(QPoint(0, 0));
    }
    void TearDown() override
    {
        FinishPopupAnimation(nullptr);
        SetFadeAvailable(nullptr);
        SetAnimationWorkerAvailable(true);
    }
    std::unique_ptr<TTBPopupWindow> popup()
    {
        auto w = std::make_unique<TTBPopupWindow>(nullptr, nullptr, &root, false);
        w->View()->SetClock(clock);
        w->View()->ValidatePositions();
        w->move(200, 150);
        return w;
    }
    // One 10 ms tick of the worker: it posts a step at level 10 x 255 / duration + start.
    void tick()
    {
        ASSERT_TRUE(clock.waitForWaiters(1));
        clock.advance(10ms);
        QCoreApplication::sendPostedEvents();
    }
    gui::VirtualClock clock;
    TTBRootItem root;
};

TEST_F(Animation, TheSlideShowsMoreOfTheWindowFromItsParentsSide)
{
    // MulDiv(v, 17, 255): level 17 is 10 of the slide's 150 ms.
    const auto part = [](int v) { return (v * 17 + 127) / 255; };
    struct Case {
        int direction;
    };
    const auto dx = [&](int dir, int w) { return dir & tbpaRight ? part(w) - w : dir & tbpaLeft ? w - part(w) : 0; };
    const auto dy = [&](int dir, int h) { return dir & tbpaDown ? part(h) - h : dir & tbpaUp ? h - part(h) : 0; };
    Case cases[] = {{tbpaLeft}, {tbpaRight}, {tbpaDown}, {tbpaUp}, {tbpaDown | tbpaRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto w = popup();
        const int width = w->width(), height = w->height();
        StartPopupAnimation(w.get(), false, c.direction);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->mask().intersects(w->rect()));  // nothing shows at first
        tick();
        EXPECT_EQ(w->mask().boundingRect(), QRect(dx(c.direction, width), dy(c.direction, height), width, height));
        FinishPopupAnimation(w.get());
        EXPECT_TRUE(w->mask().isEmpty());
        EXPECT_FALSE(PopupAnimationRunning());
    }
}

TEST_F(Animation, TheFadeRaisesTheOpacity)
{
    SetFadeAvailable([] { return true; });
    auto w = popup();
    StartPopupAnimation(w.get(), true, tbpaDown);
    EXPECT_NEAR(w->windowOpacity(), 40 / 255.0, 0.01);
    EXPECT_TRUE(w->mask().isEmpty());
    tick();
    EXPECT_NEAR(w->windowOpacity(), (10 * 255 / 175 + 40) / 255.0, 0.01);
    FinishPopupAnimation(nullptr);
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);

    // Without translucency a fade slides instead.
    SetFadeAvailable([] { return false; });
    StartPopupAnimation(w.get(), true, tbpaDown);
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);
    EXPECT_FALSE(w->mask().isEmpty());
}

TEST_F(Animation, ItEndsEarly)
{
    // The pointer reaches the menu's client area.
    auto w = popup();
    StartPopupAnimation(w.get(), false, tbpaDown);
    NotePointerPos(w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2)));
    // The worker sees it at its next look, at once or after its tick.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        if (clock.waiters() > 0)
            clock.advance(10ms);
        return !PopupAnimationRunning();
    }));
    EXPECT_TRUE(w->mask().isEmpty());
    NotePointerPos(QPoint(0, 0));

    // A second popup finishes the first.
    auto second = popup();
    StartPopupAnimation(w.get(), false, tbpaDown);
    StartPopupAnimation(second.get(), false, tbpaDown);
    EXPECT_TRUE(w->mask().isEmpty());
    EXPECT_TRUE(PopupAnimationRunning(second.get()));
    EXPECT_FALSE(PopupAnimationRunning(w.get()));

    // A step of an earlier animation is ignored (numbers start at 1).
    const QRegion before = second->mask();
    gui::MessageEvent stale(WM_ANIM_STEP, 0, 0);
    QCoreApplication::sendEvent(second.get(), &stale);
    EXPECT_TRUE(PopupAnimationRunning(second.get()));
    EXPECT_EQ(second->mask(), before);
    FinishPopupAnimation(nullptr);

    // A worker that cannot start: shown at once, fully drawn.
    SetAnimationWorkerAvailable(false);
    auto third = popup();
    StartPopupAnimation(third.get(), false, tbpaDown);
    EXPECT_FALSE(PopupAnimationRunning());
    EXPECT_TRUE(third->isVisible());
    EXPECT_TRUE(third->mask().isEmpty());
}

} // namespace
} // namespace toolbar
