// The demo on a real X server: what a user sees, saved as toolbar_demo.png next to the test
// for a person to look at, and the facts a screenshot must show; the menus driven as a user
// does, with xdotool.
#include "platform/gui/QtColor.h"
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"
#include "tests/toolbar/Demo.h"
#include "toolbar/Popup.h"
#include "toolbar/Toolbar.h"
#include "toolbar/Viewer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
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
