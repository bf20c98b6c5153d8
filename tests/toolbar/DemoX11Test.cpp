// The demo on a real X server: what a user sees, saved as toolbar_demo.png next to the test
// for a person to look at, and the facts a screenshot must show; the menus driven as a user
// does, with xdotool.
#include "platform/gui/Platform.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/SystemSettings.h"
#include "platform/gui/core/Clock.h"
#include "platform/gui/core/Messages.h"
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"
#include "tests/toolbar/Demo.h"
#include "toolbar/Animation.h"
#include "toolbar/Popup.h"
#include "toolbar/Toolbar.h"
#include "toolbar/Viewer.h"

#include <QGuiApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

gui::TColor shotPixel(const QImage& shot, QPoint p)
{
    return gui::fromQRgb(shot.pixel(p));
}

TEST(ToolbarDemoX11, ScreenshotShowsCheckedDisabledAndShortcuts)
{
    tbtest::Demo demo;
    demo.form.move(40, 40);
    demo.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&demo.form));
    QCoreApplication::processEvents();
    const QPoint origin = demo.form.mapToGlobal(QPoint(0, 0));
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y(), demo.form.width(), demo.form.height())
                            .toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QStringLiteral(TOOLBAR_SHOT_DIR "/toolbar_demo.png"));

    // The checked Loop button on the bar: sunken frame, dithered inside.
    const gui::TRect loop = demo.bar->view->Viewers(4)->BoundsRect;
    const QPoint loopAt = demo.bar->pos() + QPoint(loop.Left, loop.Top);
    EXPECT_EQ(shotPixel(shot, loopAt), gui::ColorToRGB(gui::clBtnShadow));
    EXPECT_NE(shotPixel(shot, loopAt + QPoint(1, 1)), shotPixel(shot, loopAt + QPoint(2, 1)));
    // The highlighted Open row of the menu.
    const gui::TRect open = demo.menu->view->Viewers(1)->BoundsRect;
    const QPoint openAt = demo.menu->pos() + QPoint(open.Right - 3, open.Top + 1);
    EXPECT_EQ(shotPixel(shot, openAt), gui::ColorToRGB(gui::clHighlight));
    // Shortcut text drawn on the right of the New row.
    const gui::TRect row = demo.menu->view->Viewers(0)->BoundsRect;
    int ink = 0;
    for (int x = row.Right - 60; x < row.Right - row.Height(); ++x)
        for (int y = row.Top; y < row.Bottom; ++y)
            ink += qGray(shot.pixel(demo.menu->pos() + QPoint(x, y))) < 100;
    EXPECT_GT(ink, 10) << "Ctrl+N";
}

} // namespace

namespace {

// Steps run from a timer, so they also run inside a menu loop: each waits for its condition,
// then acts.
class Script {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Script(std::vector<Step> steps) : FSteps(std::move(steps))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            while (FNext < FSteps.size() && FSteps[FNext].ready()) {
                FSteps[FNext].act();
                ++FNext;
            }
        });
        FTimer.start(10);
    }
    bool done() const { return FNext == FSteps.size(); }
    std::size_t reached() const { return FNext; }

private:
    std::vector<Step> FSteps;
    std::size_t FNext = 0;
    QTimer FTimer;
};

void xdotool(const QStringList& args)
{
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("xdotool"), args, 10000);
    EXPECT_TRUE(r.ok()) << r.err.constData();
}

toolbar::TTBPopupWindow* openPopup(int level = 0)
{
    std::vector<toolbar::TTBPopupWindow*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<toolbar::TTBPopupWindow*>(w); p && p->isVisible())
            shown.push_back(p);
    // The deeper a popup, the longer its chain of parent views.
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) {
        int da = 0, db = 0;
        for (toolbar::TTBView* v = a->View(); v; v = v->ParentView())
            ++da;
        for (toolbar::TTBView* v = b->View(); v; v = v->ParentView())
            ++db;
        return da < db;
    });
    return std::size_t(level) < shown.size() ? shown[std::size_t(level)] : nullptr;
}

QString run(const QString& tool, const QStringList& args)
{
    const testsupport::ProcessResult r = testsupport::runProcess(tool, args, 10000);
    EXPECT_TRUE(r.ok()) << tool.toStdString() << ": " << r.err.constData();
    return QString::fromUtf8(r.out);
}

// What lies on screen under the form and its open menus.
QImage screenAround(const QRect& r)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

// A popup that shows, painted and done animating.
bool settled(toolbar::TTBPopupWindow* p)
{
    return p && p->isVisible() && !toolbar::PopupAnimationRunning(p);
}

QPoint centreOf(const toolbar::TTBItemViewer* v)
{
    const gui::Window* w = v->View()->Window();
    const gui::TRect& b = v->BoundsRect;
    return w->mapToGlobal(w->clientToWindow(QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2)));
}

class DemoOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        toolbar::initialize();
        demo = std::make_unique<tbtest::Demo>();
        demo->form.move(40, 40);
        demo->form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&demo->form));
        demo->form.activateWindow();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == &demo->form; }));
    }
    void TearDown() override
    {
        demo.reset();
        toolbar::shutdown();
    }
    bool tracking() const { return demo->menuBar->view->State & toolbar::vsTracking; }
    std::unique_ptr<tbtest::Demo> demo;
};

// A real Alt tap selects File; Right moves to Edit, Down opens it, Down and Enter pick Cut.
TEST_F(DemoOnX11, AnAltTapArrowsAndEnterDriveTheMenus)
{
    int cuts = 0;
    demo->edit->ItemAt(1)->OnClick = [&](toolbar::TTBCustomItem*) { ++cuts; };
    toolbar::TTBView* bar = demo->menuBar->view.get();
    xdotool({QStringLiteral("key"), QStringLiteral("alt")});
    Script script({
        {[&] { return tracking() && bar->Selected() == bar->Viewers(0); },
         [] { xdotool({QStringLiteral("key"), QStringLiteral("Right")}); }},
        {[&] { return bar->Selected() == bar->Viewers(1); }, [] { xdotool({QStringLiteral("key"), QStringLiteral("Down")}); }},
        {[&] { return openPopup() != nullptr && openPopup()->View()->Selected(); },
         [] { xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}); }},
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return script.done() && cuts == 1; }, 20000)) << script.reached();
    EXPECT_FALSE(tracking());
    EXPECT_EQ(openPopup(), nullptr);
}

// A click on another program's window (xlogo) closes an open menu, and that program keeps
// running.
TEST_F(DemoOnX11, AClickOnAnotherProgramClosesTheMenu)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xlogo"), QStringLiteral("x11-apps")));
    testsupport::ChildProcess xlogo;
    ASSERT_TRUE(xlogo.start({QStringLiteral("xlogo"), QStringLiteral("-geometry"), QStringLiteral("120x120+700+500")}));
    ASSERT_TRUE(testsupport::waitUntil([] {
        return testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("xlogo")}, 5000).ok();
    }));
    const QPoint file = centreOf(demo->menuBar->view->Viewers(0));
    Script script({
        {[] { return true; },
         [&] {
             xdotool({QStringLiteral("mousemove"), QString::number(file.x()), QString::number(file.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
         }},
        {[] { return openPopup() != nullptr; },
         [&] {
             xdotool({QStringLiteral("mousemove"), QStringLiteral("760"), QStringLiteral("560"), QStringLiteral("click"),
                      QStringLiteral("1")});
         }},
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return script.done() && !tracking() && !openPopup(); }, 20000))
        << script.reached();
    EXPECT_TRUE(xlogo.running());
}

} // namespace

namespace {

using namespace std::chrono_literals;

// Dark text pixels in a part of a screenshot: the user sees the menu's captions there.
int inkIn(const QImage& shot, const QRect& r)
{
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += shot.rect().contains(x, y) && qGray(shot.pixel(x, y)) < 80;
    return ink;
}

// Pixels in the menu text colour: the scroll arrow's triangle in a band.
int arrowIn(const QImage& shot, const QRect& band)
{
    int n = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            n += shot.rect().contains(x, y) && gui::fromQRgb(shot.pixel(x, y)) == gui::ColorToRGB(gui::clMenuText);
    return n;
}

// Ends a menu still open after a step that never came, so the test fails instead of hanging.
class Watchdog {
public:
    explicit Watchdog(toolbar::TTBView* root)
    {
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, [root] {
            if (root->State & toolbar::vsTracking) {
                ADD_FAILURE() << "the menu was still open";
                root->EndModal();
            }
        });
        FTimer.start(30000);
    }

private:
    QTimer FTimer;
};

TEST_F(DemoOnX11, AnOpenMenuIsAnOverrideRedirectPopupMenu)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xprop"), QStringLiteral("x11-utils")));
    QString type, attributes;
    bool sameWindow = false;
    Watchdog watchdog(demo->menuBar->view.get());
    Script script({
        {[] { return true; },
         [&] {
             xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
         }},
        {[] { return settled(openPopup()); },
         [&] {
             toolbar::TTBPopupWindow* p = openPopup();
             const QString id = QString::number(p->windowHandle()->winId());
             sameWindow = p->winId() == p->windowHandle()->winId();
             type = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE")});
             attributes = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
             xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
         }},
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return script.done() && !tracking(); }, 40000)) << script.reached();
    EXPECT_TRUE(sameWindow) << "the X window shown is not the one the toolkit named first";
    EXPECT_TRUE(type.contains(QStringLiteral("= _NET_WM_WINDOW_TYPE_POPUP_MENU"))) << type.toStdString();
    EXPECT_TRUE(attributes.contains(QStringLiteral("Override Redirect State: yes"))) << attributes.toStdString();
}

// File's Recent submenu open beside its row, then the View menu scrolled to its end; saved as
// toolbar_submenu.png and toolbar_scrolled.png for a person to look at. File opens from the
// keyboard: a click where the test before clicked would make a double click.
TEST_F(DemoOnX11, ScreenshotsOfAnOpenSubmenuAndAScrolledLongMenu)
{
    toolbar::TTBView* bar = demo->menuBar->view.get();
    const QPoint view = centreOf(bar->Viewers(2));
    // The left of the screen: the long menu fills its height.
    const QRect area(0, 0, 640, QGuiApplication::primaryScreen()->geometry().height());
    QImage submenuShot, scrolledShot;
    QRect fileMenu, recentRow, submenu, upBand;
    bool scrolledToEnd = false;
    const auto painted = [&](toolbar::TTBPopupWindow* p) {
        if (!settled(p))
            return false;
        const QRect r = p->frameGeometry().translated(-area.topLeft());
        return inkIn(screenAround(area), r) > 40;
    };
    Watchdog watchdog(bar);
    Script script({
        {[] { return true; },
         [&] {
             xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
         }},
        {[&] { return painted(openPopup()); },
         [&] {
             toolbar::TTBPopupWindow* menu = openPopup();
             const auto& viewers = menu->View()->ViewerList();
             toolbar::TTBItemViewer* recent = *std::find_if(viewers.begin(), viewers.end(), [&](auto* v) { return v->Item() == demo->recent; });
             const QPoint at = centreOf(recent);
             fileMenu = menu->frameGeometry();
             const gui::TRect& b = recent->BoundsRect;
             recentRow = QRect(menu->mapToGlobal(menu->clientToWindow(QPoint(b.Left, b.Top))), QSize(b.Width(), b.Height()));
             xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
         }},
        {[&] {
             const QPoint rowAt = recentRow.topLeft() + QPoint(2, recentRow.height() / 2) - area.topLeft();
             return painted(openPopup(1)) &&
                    gui::fromQRgb(screenAround(area).pixel(rowAt)) == gui::ColorToRGB(gui::clHighlight);
         },
         [&] {
             submenu = openPopup(1)->frameGeometry();
             submenuShot = screenAround(area);
             // Resting on another menu of the tracked bar opens it in place of File.
             xdotool({QStringLiteral("mousemove"), QString::number(view.x()), QString::number(view.y())});
         }},
        {[&] { return painted(openPopup()) && openPopup()->View()->ParentItem() == demo->viewMenu; },
         [&] { xdotool({QStringLiteral("key"), QStringLiteral("End")}); }},
        {[&] {
             toolbar::TTBPopupWindow* p = openPopup();
             if (!painted(p) || !p->View()->ShowScrollUp() || !p->View()->Selected() ||
                 p->View()->Selected()->Item() != demo->viewMenu->ItemAt(demo->viewMenu->Count() - 1))
                 return false;
             const gui::TRect c = p->ClientBounds();
             upBand = QRect(p->mapToGlobal(p->clientToWindow(QPoint(c.Left, c.Top))), QSize(c.Width(), 19));
             // The screen has caught up once the arrow shows.
             return arrowIn(screenAround(area), upBand.translated(-area.topLeft())) > 8;
         },
         [&] {
             scrolledToEnd = !openPopup()->View()->ShowScrollDown();
             scrolledShot = screenAround(area);
             xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
         }},
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return script.done() && !tracking(); }, 40000)) << script.reached();
    ASSERT_FALSE(submenuShot.isNull());
    ASSERT_FALSE(scrolledShot.isNull());
    submenuShot.save(QStringLiteral(TOOLBAR_SHOT_DIR "/toolbar_submenu.png"));
    scrolledShot.save(QStringLiteral(TOOLBAR_SHOT_DIR "/toolbar_scrolled.png"));

    // The submenu opens beside its row, its frame over the menu's at most, and the row stays
    // highlighted.
    EXPECT_GE(submenu.left(), fileMenu.right() - 6);
    EXPECT_LE(submenu.left(), fileMenu.right() + 1);
    EXPECT_NEAR(submenu.top(), recentRow.top(), 4);
    const QPoint rowAt = recentRow.topLeft() + QPoint(2, recentRow.height() / 2) - area.topLeft();
    EXPECT_EQ(gui::fromQRgb(submenuShot.pixel(rowAt)), gui::ColorToRGB(gui::clHighlight));
    EXPECT_GT(inkIn(submenuShot, submenu.translated(-area.topLeft())), 40) << "the submenu's captions";
    // The long menu at its end: the up arrow shows, the down one does not.
    EXPECT_TRUE(scrolledToEnd);
    EXPECT_GT(arrowIn(scrolledShot, upBand.translated(-area.topLeft())), 8) << "the up arrow's triangle";
}

} // namespace

namespace toolbar {
namespace {

TTBCustomItem* addItem(TTBCustomItem& parent, const QString& caption)
{
    auto* item = new TTBCustomItem;
    item->SetCaption(caption);
    parent.AppendItem(item);
    return item;
}

// Under a compositor a popup fades in: its window's opacity property rises step by step, as
// another client sees it, and is taken away once the fade is over.
TEST(PopupFadeX11, TheOpacityPropertyRisesThenGoes)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("picom"), QStringLiteral("picom")));
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xprop"), QStringLiteral("x11-utils")));
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("stdbuf"), QStringLiteral("coreutils")));
    gui::reserveMessages();
    testsupport::ChildProcess compositor;
    ASSERT_TRUE(compositor.start({QStringLiteral("picom"), QStringLiteral("--config"), QStringLiteral("/dev/null"),
                                  QStringLiteral("--backend"), QStringLiteral("xrender")}));
    ASSERT_TRUE(testsupport::waitUntil([] { return gui::Platform::compositorActive(); }, 20000));
    gui::FakeSystemSettings settings;
    settings->MenuAnimation = true;
    settings->MenuFade = true;
    gui::VirtualClock clock;
    NotePointerPos(QPoint(0, 0));
    TTBRootItem root;
    for (const char* caption : {"One", "Two", "Three"})
        addItem(root, QString::fromLatin1(caption));
    TTBPopupWindow popup(nullptr, nullptr, &root, false);
    popup.View()->SetClock(clock);
    popup.View()->ValidatePositions();
    popup.move(300, 200);
    popup.show();
    ASSERT_TRUE(PopupAnimationRunning(&popup));

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("opacity.log"));
    testsupport::ChildProcess spy;
    ASSERT_TRUE(spy.start({QStringLiteral("stdbuf"), QStringLiteral("-oL"), QStringLiteral("xprop"), QStringLiteral("-spy"),
                           QStringLiteral("-id"), QString::number(popup.windowHandle()->winId()),
                           QStringLiteral("_NET_WM_WINDOW_OPACITY")},
                          -1, log));
    std::vector<double> levels;
    bool gone = false;
    const auto read = [&] {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return;
        levels.clear();
        gone = false;
        static const QRegularExpression value(QStringLiteral("= (\\d+)"));
        for (const QByteArray& line : f.readAll().split('\n')) {
            const auto m = value.match(QString::fromUtf8(line));
            if (m.hasMatch())
                levels.push_back(m.captured(1).toDouble() / 4294967295.0);
            gone = gone || line.contains("not found");
        }
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return read(), !levels.empty(); }, 10000));
    EXPECT_NEAR(levels.front(), 40 / 255.0, 0.01);
    // Each 10 ms of the fade is one more step the other client sees.
    for (std::size_t step = 1; step <= 3; ++step) {
        ASSERT_TRUE(clock.waitForWaiters(1));
        clock.advance(10ms);
        ASSERT_TRUE(testsupport::waitUntil([&] { return read(), levels.size() > step; }, 10000)) << step;
    }
    ASSERT_TRUE(testsupport::waitUntil([&] {
        if (clock.waiters() > 0)
            clock.advance(50ms);
        return !PopupAnimationRunning(&popup);
    }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return read(), gone; }, 10000));
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end())) << "the opacity fell somewhere";
    EXPECT_GT(levels.back(), levels.front());
    EXPECT_DOUBLE_EQ(popup.windowOpacity(), 1.0);
    spy.stop();
    compositor.stop();
    ASSERT_TRUE(testsupport::waitUntil([] { return !gui::Platform::compositorActive(); }));
}

} // namespace
} // namespace toolbar
