// A drag resting near the edge of a list scrolls it, in virtual time, through Qt's own routing.
#include "dragdrop/DropFileTarget.h"
#include "dragdrop/core/Initialize.h"
#include "tests/support/Wait.h"

#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QWindow>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace dragdrop;
using namespace std::chrono_literals;

namespace {

class AutoScroll : public ::testing::Test {
protected:
    void SetUp() override
    {
        dragdrop::initialize();
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/a.wav"))});
        window.resize(300, 300);
        list = new QListWidget(&window);
        list->setGeometry(20, 20, 200, 200);
        target = std::make_unique<TDropFileTarget>(nullptr, clock);
        target->SetTarget(list);
        target->OnDragOver = [this](QObject*, TShiftState, QPoint, std::uint32_t& effect) { lastEffect = effect; };
    }
    void TearDown() override
    {
        if (dragging)
            QWindowSystemInterface::handleDrag(window.windowHandle(), nullptr, QPoint(), {}, {}, {});
        target.reset();
        dragdrop::shutdown();
    }

    void fill(int items)
    {
        for (int i = 0; i < items; ++i)
            list->addItem(QStringLiteral("item %1").arg(i));
        window.show();
        if (items > 20) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return bar()->isVisible() && bar()->maximum() > 10; }, 5000));
        }
    }
    QScrollBar* bar() const { return list->verticalScrollBar(); }
    // A point of the list's viewport in window coordinates.
    QPoint inViewport(int x, int y) const { return list->viewport()->mapTo(&window, QPoint(x, y)); }
    QPoint nearTop() const { return inViewport(50, 10); }
    QPoint nearBottom() const { return inViewport(50, list->viewport()->height() - 10); }
    QPoint middle() const { return inViewport(50, list->viewport()->height() / 2); }
    bool over(QPoint at)
    {
        dragging = true;
        return QWindowSystemInterface::handleDrag(window.windowHandle(), &mime, at, Qt::CopyAction, Qt::LeftButton, {})
            .isAccepted();
    }
    // The bar's value after each 50 ms of rest.
    std::vector<int> rest(int steps)
    {
        std::vector<int> values;
        for (int i = 0; i < steps; ++i) {
            clock.advance(50ms);
            values.push_back(bar()->value());
        }
        return values;
    }

    gui::VirtualClock clock;
    QMimeData mime;
    QWidget window;
    QListWidget* list = nullptr;
    std::unique_ptr<TDropFileTarget> target;
    std::uint32_t lastEffect = 0;
    bool dragging = false;
};

}  // namespace

TEST_F(AutoScroll, AListWithoutBarsNeverScrolls)
{
    fill(3);
    ASSERT_TRUE(over(nearTop()));
    EXPECT_EQ(lastEffect, DROPEFFECT_COPY);
    rest(4);
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(AutoScroll, RestingInAMarginScrollsALineEvery50msUntilTheEnd)
{
    fill(100);
    struct Case {
        const char* name;
        int start;
        bool top;
        std::vector<int> values;
    };
    const std::vector<Case> cases = {
        {"up to the top", 4, true, {3, 2, 1, 0, 0, 0}},
        {"down a few lines", 10, false, {11, 12, 13}},
        {"nothing below the last line", -1, false, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int start = c.start < 0 ? bar()->maximum() : c.start;
        bar()->setValue(start);
        ASSERT_TRUE(over(c.top ? nearTop() : nearBottom()));
        EXPECT_EQ(lastEffect, DROPEFFECT_COPY | DROPEFFECT_SCROLL);
        std::vector<int> expected = c.values;
        for (int& v : expected)
            if (v < 0)
                v = bar()->maximum();
        EXPECT_EQ(rest(static_cast<int>(expected.size())), expected);
        QWindowSystemInterface::handleDrag(window.windowHandle(), nullptr, QPoint(), {}, {}, {});
        dragging = false;
    }
    // Away from the edges there is nothing to scroll.
    bar()->setValue(10);
    ASSERT_TRUE(over(middle()));
    EXPECT_EQ(lastEffect, DROPEFFECT_COPY);
    EXPECT_EQ(rest(3), (std::vector<int>{10, 10, 10}));
}

TEST_F(AutoScroll, APointerFasterThan20PixelsASecondDoesNotScroll)
{
    fill(100);
    bar()->setValue(10);
    ASSERT_TRUE(over(nearTop()));
    clock.advance(20ms);
    // 5 pixels in 20 ms: 250 pixels a second.
    ASSERT_TRUE(over(nearTop() + QPoint(5, 0)));
    EXPECT_EQ(rest(3), (std::vector<int>{10, 10, 10}));
    // The next report still measures the move; the one after it finds the pointer resting.
    ASSERT_TRUE(over(nearTop() + QPoint(5, 0)));
    EXPECT_EQ(rest(1), (std::vector<int>{10}));
    ASSERT_TRUE(over(nearTop() + QPoint(5, 0)));
    EXPECT_EQ(rest(2), (std::vector<int>{9, 8}));
}

TEST_F(AutoScroll, ARestOfOverAMinuteStillMeasuresASlowPointer)
{
    fill(100);
    // At the top the scrolling stops, and no sample is taken while the pointer rests.
    bar()->setValue(0);
    ASSERT_TRUE(over(nearTop()));
    rest(2);
    bar()->setValue(10);
    // 10 pixels after 65.5 s is slow, whatever the square of the milliseconds is in 32 bits.
    clock.advance(std::chrono::milliseconds(65537 - 100));
    ASSERT_TRUE(over(nearTop() + QPoint(10, 0)));
    EXPECT_EQ(rest(2), (std::vector<int>{9, 8}));
}

TEST_F(AutoScroll, OnScrollMayStopOrSlowTheScrolling)
{
    fill(100);
    bar()->setValue(10);
    target->OnScroll = [](QObject*, QPoint, TScrollDirections& scroll, int&) { scroll = {}; };
    ASSERT_TRUE(over(nearTop()));
    EXPECT_EQ(rest(3), (std::vector<int>{10, 10, 10}));
    QWindowSystemInterface::handleDrag(window.windowHandle(), nullptr, QPoint(), {}, {}, {});

    QPoint seen;
    target->OnScroll = [&](QObject*, QPoint point, TScrollDirections& scroll, int& interval) {
        seen = point;
        EXPECT_TRUE(scroll == TScrollDirections{sdUp});
        interval = 200;
    };
    ASSERT_TRUE(over(nearTop()));
    // The first step after the delay, then every 200 ms.
    EXPECT_EQ(rest(9), (std::vector<int>{9, 9, 9, 9, 8, 8, 8, 8, 7}));
    EXPECT_EQ(seen, list->viewport()->mapTo(list, QPoint(50, 10)));
}
