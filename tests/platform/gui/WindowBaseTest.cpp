// The window base the menus stand on: image-list change links, window timers on a clock,
// fixed system settings, monitors, sound events, the non-client ring and printing.
#include "platform/gui/Canvas.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/Monitors.h"
#include "platform/gui/SoundEvents.h"
#include "platform/gui/SystemSettings.h"
#include "platform/gui/Window.h"
#include "platform/gui/WindowTimers.h"

#include <QApplication>
#include <QLabel>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <memory>

namespace gui {
namespace {

TEST(ImageChangeLinks, EveryListenerHearsTheSizeAndLosesTheListAtItsEnd)
{
    auto list = std::make_unique<ImageList>(16, 15);
    ImageChangeLink a, b;
    std::vector<std::string> heard;
    a.OnChange = [&](int w, int h) { heard.push_back("a" + std::to_string(w) + "x" + std::to_string(h)); };
    b.OnChange = [&](int w, int h) {
        heard.push_back("b" + std::to_string(w) + "x" + std::to_string(h));
        list->UnRegisterChanges(b); // leaving while being told
    };
    int gone = 0;
    a.OnSenderDestroyed = [&] { ++gone; };
    list->RegisterChanges(a);
    list->RegisterChanges(b);
    list->SetSize(20, 18);
    list->SetSize(24, 24);
    EXPECT_EQ(heard, (std::vector<std::string>{"a20x18", "b20x18", "a24x24"}));
    EXPECT_EQ(b.Sender(), nullptr);
    EXPECT_EQ(a.Sender(), list.get());
    list.reset();
    EXPECT_EQ(a.Sender(), nullptr);
    EXPECT_EQ(gone, 1);
}

TEST(ImageChangeLinks, ALinkThatEndsFirstLeavesTheList)
{
    ImageList list;
    {
        ImageChangeLink link;
        list.RegisterChanges(link);
    }
    list.SetSize(8, 8); // would reach a dead link
    SUCCEED();
}

TEST(WindowTimers, VirtualClockFiresTicksInTimeOrderAndHonoursKills)
{
    VirtualClock clock;
    std::vector<std::pair<int, long long>> ticks;
    std::unique_ptr<WindowTimers> timers;
    timers = std::make_unique<WindowTimers>(
        [&](int id) {
            ticks.emplace_back(id, std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsed()).count());
            if (id == 9001)
                timers->KillTimer(9001); // a one-shot, as the close delay is used
        },
        clock);
    timers->SetTimer(9002, 100);
    timers->SetTimer(9001, 150);
    EXPECT_TRUE(timers->isActive(9001));
    clock.advance(std::chrono::milliseconds(350));
    EXPECT_EQ(ticks, (std::vector<std::pair<int, long long>>{{9002, 100}, {9001, 150}, {9002, 200}, {9002, 300}}));
    EXPECT_FALSE(timers->isActive(9001));
    // Restarting counts from now.
    timers->SetTimer(9002, 100);
    ticks.clear();
    clock.advance(std::chrono::milliseconds(99));
    EXPECT_TRUE(ticks.empty());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(ticks.size(), 1u);
    timers->KillTimer(9002);
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(ticks.size(), 1u);
}

TEST(WindowTimers, AHandlerMayEndItsOwnTimers)
{
    VirtualClock clock;
    int ticks = 0;
    std::unique_ptr<WindowTimers> timers;
    timers = std::make_unique<WindowTimers>(
        [&](int) {
            ++ticks;
            timers.reset();
        },
        clock);
    timers->SetTimer(1, 10);
    clock.advance(std::chrono::milliseconds(50));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timers, nullptr);
}

TEST(SystemSettings, FixedDefaultsAndAFake)
{
    const SystemSettings& s = systemSettings();
    EXPECT_EQ(s.MenuShowDelay.value_or(QString()), QStringLiteral("400"));
    EXPECT_FALSE(s.FlatMenus);
    EXPECT_EQ(s.MenuCheckWidth, 13);
    EXPECT_EQ(s.MenuFont.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(s.MenuFont.pixelSize(), 11);
    EXPECT_EQ(s.wheelScrollLines(), QGuiApplication::styleHints()->wheelScrollLines());
    {
        FakeSystemSettings fake;
        fake->WheelScrollLines = 0;
        fake->MenuShowDelay.reset();
        EXPECT_EQ(systemSettings().wheelScrollLines(), 0);
        EXPECT_FALSE(systemSettings().MenuShowDelay);
    }
    EXPECT_TRUE(systemSettings().MenuShowDelay);
}

TEST(Monitors, NearestScreenAndWorkArea)
{
    FakeMonitors screens({{Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 740)},
                          {Rect(1024, 0, 2304, 1024), Rect(1024, 28, 2304, 1024)}});
    struct Case {
        const char* what;
        TRect got, want;
    } cases[] = {
        {"point on the second", MonitorRectFromPoint({1500, 10}, true), Rect(1024, 28, 2304, 1024)},
        {"point below the first", MonitorRectFromPoint({100, 900}, false), Rect(0, 0, 1024, 768)},
        {"point far right", MonitorRectFromPoint({5000, 5000}, true), Rect(1024, 28, 2304, 1024)},
        {"rect mostly on the first", MonitorRectFromRect(Rect(900, 10, 1100, 50), true), Rect(0, 0, 1024, 740)},
        {"rect mostly on the second", MonitorRectFromRect(Rect(1000, 10, 1200, 50), false), Rect(1024, 0, 2304, 1024)},
        {"empty rect at a point", MonitorRectFromRect(Rect(1100, 900, 1100, 900), true), Rect(1024, 28, 2304, 1024)},
        {"primary", PrimaryMonitorRect(true), Rect(0, 0, 1024, 740)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    FakeMonitors one({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 570)}});
    EXPECT_EQ(MonitorRectFromPoint({5000, 5000}, true), Rect(0, 0, 800, 570)) << "one screen: always the primary";
}

TEST(SoundEvents, SilentUnlessAFakeSaysOtherwise)
{
    EXPECT_FALSE(IsSoundEventEnabled(QStringLiteral("MenuPopup")));
    FakeSoundEvents fake;
    fake.Enabled << QStringLiteral("MenuCommand");
    EXPECT_FALSE(IsSoundEventEnabled(QStringLiteral("MenuPopup")));
    EXPECT_TRUE(IsSoundEventEnabled(QStringLiteral("MenuCommand")));
    SoundEvents::current().PlaySoundEvent(QStringLiteral("MenuCommand"));
    EXPECT_EQ(fake.Played, QStringList{QStringLiteral("MenuCommand")});
}

// A 2-pixel red ring, blue client, a child label.
class Ringed final : public Window {
public:
    Ringed()
    {
        resize(20, 12);
        FrameChanged();
    }
    int NCHitTest(TPoint p) const override
    {
        if (p.Y < 2 && p.X >= 16)
            return HT_DOCKABLE_CLOSE;
        return Window::NCHitTest(p);
    }

protected:
    TRect NCCalcSize(const TRect& r) const override { return Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2); }
    void NCPaint(Canvas& c) override { c.fillRect(Rect(0, 0, width(), height()), clRed); }
    void EraseBackground(Canvas& c) override { c.fillRect(ClientRect(), clBlue); }
    void PaintClient(Canvas& c) override { c.setPixel(0, 0, clLime); }
};

TEST(WindowBase, RingHitTestsAndPrintingAHiddenWindow)
{
    Ringed w; // never shown
    EXPECT_EQ(w.ClientBounds(), Rect(2, 2, 18, 10));
    EXPECT_EQ(w.contentsMargins(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(w.NCHitTest({5, 5}), HTCLIENT);
    EXPECT_EQ(w.NCHitTest({0, 5}), HTBORDER);
    EXPECT_EQ(w.NCHitTest({17, 0}), HT_DOCKABLE_CLOSE);
    EXPECT_EQ(w.NCHitTest({25, 5}), HTNOWHERE);

    auto* child = new QWidget(&w);
    child->setAutoFillBackground(true);
    QPalette pal = child->palette();
    pal.setColor(QPalette::Window, Qt::black);
    child->setPalette(pal);
    w.setChildClientBounds(child, Rect(4, 2, 6, 4));
    EXPECT_EQ(child->geometry(), QRect(6, 4, 2, 2)) << "children sit in client coordinates";

    struct Case {
        unsigned flags;
        TColor ring, clientCorner, clientBack, childPixel;
    } cases[] = {
        {PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN, clRed, clLime, clBlue, clBlack},
        {PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND, clRed, clLime, clBlue, clBlue},
        {PRF_NONCLIENT, clRed, clWhite, clWhite, clWhite},
        {PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT, clWhite, clWhite, clWhite, clWhite},
    };
    for (const Case& c : cases) {
        QImage surface = Canvas::makeSurface(QSize(20, 12), qRound(qApp->devicePixelRatio()));
        Canvas canvas(surface);
        w.PrintTo(canvas, c.flags);
        EXPECT_EQ(canvas.pixel(0, 0), ColorToRGB(c.ring)) << std::hex << c.flags;
        EXPECT_EQ(canvas.pixel(2, 2), ColorToRGB(c.clientCorner)) << std::hex << c.flags;
        EXPECT_EQ(canvas.pixel(10, 8), ColorToRGB(c.clientBack)) << std::hex << c.flags;
        EXPECT_EQ(canvas.pixel(6, 4), ColorToRGB(c.childPixel)) << std::hex << c.flags;
    }
}

} // namespace
} // namespace gui
