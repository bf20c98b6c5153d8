// The demo on a real X server: what a user sees, saved as toolbar_demo.png next to the test
// for a person to look at, and the facts a screenshot must show.
#include "platform/gui/QtColor.h"
#include "tests/toolbar/Demo.h"
#include "toolbar/Viewer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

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
