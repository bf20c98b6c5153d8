// Drop shadows on the test's own X server: how many strips, where, stacked directly under
// the popup, letting clicks through, darkening what lies below (with xcompmgr and without),
// and gone when the popup's shadows are.
#include "platform/gui/Platform.h"
#include "themes/Shadows.h"

#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

namespace themes {
namespace {

class Plain : public QWidget {
public:
    Plain(QColor colour, Qt::WindowFlags flags) : QWidget(nullptr, flags), FColour(colour) {}
    int clicks = 0;
    QPoint lastClick;
    void setColour(QColor colour)
    {
        FColour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), FColour); }
    void mousePressEvent(QMouseEvent* e) override
    {
        ++clicks;
        lastClick = e->globalPosition().toPoint();
    }

private:
    QColor FColour;
};

// Mapped top-level windows in stacking order, bottom first, each as its geometry
// ("WxH+X+Y"): the window system's own view, whatever ids the toolkit hands out.
QStringList stackingOrder()
{
    const auto run = testsupport::runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    EXPECT_TRUE(run.ok());
    QStringList windows;
    static const QRegularExpression line(QStringLiteral("^\\s+0x[0-9a-f]+ .*\\s(\\d+x\\d+\\+-?\\d+\\+-?\\d+)\\s+\\+"));
    for (const QString& l : QString::fromUtf8(run.out).split(u'\n')) {
        const auto m = line.match(l);
        if (m.hasMatch())
            windows << m.captured(1);
    }
    // xwininfo prints the children top first.
    std::reverse(windows.begin(), windows.end());
    return windows;
}

QString geometryOf(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString idOf(QWidget* w)
{
    return geometryOf(w->geometry());
}

bool mapped(QWidget* w)
{
    return w->isVisible() && stackingOrder().contains(idOf(w));
}

QImage grab(const QRect& r)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

class ShadowsX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xwininfo"), QStringLiteral("x11-utils")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        below.setGeometry(100, 100, 400, 300);
        below.show();
        popup.setGeometry(150, 150, 100, 80);
        popup.show();
        ASSERT_TRUE(testsupport::waitUntil([this] { return mapped(&below) && mapped(&popup); }));
        // Both painted on the server before any strip grabs what lies under it.
        ASSERT_TRUE(testsupport::waitUntil([] {
            return grab(QRect(120, 120, 1, 1)).pixel(0, 0) == qRgb(255, 255, 255) &&
                   grab(QRect(200, 200, 1, 1)).pixel(0, 0) == qRgb(10, 36, 106);
        }));
    }

    // The popup's two strips, shown under it; checks count, place and stacking.
    void showAndCheck(TShadows& shadows)
    {
        ASSERT_EQ(shadows.Count(), 2);
        shadows.ShowBehind(&popup);
        TShadow* v1 = shadows.Shadow(0);
        TShadow* h1 = shadows.Shadow(1);
        ASSERT_TRUE(v1 && h1);
        ASSERT_TRUE(testsupport::waitUntil([&] { return mapped(v1) && mapped(h1); }));
        EXPECT_EQ(v1->geometry(), QRect(250, 154, 4, 76));
        EXPECT_EQ(h1->geometry(), QRect(154, 230, 100, 4));
        // Directly under the popup, above the window below.
        QStringList order;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            order = stackingOrder();
            const auto p = order.indexOf(idOf(&popup));
            return p >= 2 && order.indexOf(idOf(v1)) >= p - 2 && order.indexOf(idOf(h1)) >= p - 2;
        })) << order.join(u' ').toStdString();
        const auto p = order.indexOf(idOf(&popup));
        EXPECT_EQ(QSet<QString>({order[p - 1], order[p - 2]}), QSet<QString>({idOf(v1), idOf(h1)}));
        EXPECT_LT(order.indexOf(idOf(&below)), p - 2);
        EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    }

    // A click on the strip under the popup lands on the window below.
    void clickThrough()
    {
        const int before = below.clicks;
        testsupport::runProcess(QStringLiteral("xdotool"), {"mousemove", "200", "232", "click", "1"});
        ASSERT_TRUE(testsupport::waitUntil([&] { return below.clicks > before; }));
        EXPECT_EQ(below.lastClick, QPoint(200, 232));
    }

    Plain below{QColor(255, 255, 255), Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint};
    Plain popup{QColor(10, 36, 106), Qt::ToolTip | Qt::FramelessWindowHint};
};

TEST_F(ShadowsX11, GrabbedAndDarkenedWithoutACompositor)
{
    ASSERT_FALSE(gui::Platform::compositorActive());
    QStringList ids;
    {
        TShadows shadows({}, gui::Rect(150, 150, 250, 230), 4, 61, false);
        showAndCheck(shadows);
        EXPECT_EQ(shadows.Shadow(0)->RenderMode, smBlend);
        // The ramp's dark column over white: 255 x (1 - 61/255) = 194; its top row under the
        // popup likewise; the strip's far side lighter.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return qGray(grab(QRect(250, 200, 1, 1)).pixel(0, 0)) < 220 && qGray(grab(QRect(200, 230, 1, 1)).pixel(0, 0)) < 220;
        }));
        const QImage v = grab(QRect(250, 200, 4, 1));
        EXPECT_NEAR(qRed(v.pixel(0, 0)), 194, 2);
        EXPECT_GT(qRed(v.pixel(3, 0)), qRed(v.pixel(0, 0)));
        const QImage h = grab(QRect(200, 230, 1, 4));
        EXPECT_NEAR(qRed(h.pixel(0, 0)), 194, 2);
        clickThrough();
        for (int i = 0; i < 2; ++i)
            ids << idOf(shadows.Shadow(i));
    }
    EXPECT_EQ(TShadows::LiveWindows(), 0);
    QCoreApplication::processEvents();
    const QStringList order = stackingOrder();
    for (const QString& id : ids)
        EXPECT_FALSE(order.contains(id)) << "a strip outlived its set";
}

TEST_F(ShadowsX11, TranslucentUnderACompositor)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xcompmgr"), QStringLiteral("xcompmgr")));
    testsupport::ChildProcess compositor;
    ASSERT_TRUE(compositor.start({QStringLiteral("xcompmgr")}));
    ASSERT_TRUE(testsupport::waitUntil([] { return gui::Platform::compositorActive(); }));
    QStringList ids;
    {
        TShadows shadows({}, gui::Rect(150, 150, 250, 230), 4, 61, false);
        showAndCheck(shadows);
        EXPECT_EQ(shadows.Shadow(0)->RenderMode, smLayered);
        EXPECT_TRUE(shadows.Shadow(0)->testAttribute(Qt::WA_TranslucentBackground));
        ASSERT_TRUE(testsupport::waitUntil([&] {
            const int g = qRed(grab(QRect(250, 200, 1, 1)).pixel(0, 0));
            return g > 185 && g < 205;
        })) << qRed(grab(QRect(250, 200, 1, 1)).pixel(0, 0));
        clickThrough();
        for (int i = 0; i < 2; ++i)
            ids << idOf(shadows.Shadow(i));
    }
    EXPECT_EQ(TShadows::LiveWindows(), 0);
    QCoreApplication::processEvents();
    const QStringList order = stackingOrder();
    for (const QString& id : ids)
        EXPECT_FALSE(order.contains(id));
    compositor.stop();
    ASSERT_TRUE(testsupport::waitUntil([] { return !gui::Platform::compositorActive(); }));
}

// Without a compositor the strip blends what our own windows show once their pending
// repaints have run, and showing it dispatches nothing else meanwhile.
TEST_F(ShadowsX11, BlendWaitsForPendingRepaintsAndRunsNothingElse)
{
    ASSERT_FALSE(gui::Platform::compositorActive());
    TShadows shadows({}, gui::Rect(150, 150, 250, 230), 4, 61, false);
    ASSERT_EQ(shadows.Shadow(0)->RenderMode, smBlend);
    below.setColour(QColor(100, 100, 100));
    bool otherRan = false;
    QObject other;
    QMetaObject::invokeMethod(&other, [&] { otherRan = true; }, Qt::QueuedConnection);
    shadows.ShowBehind(&popup);
    EXPECT_FALSE(otherRan);
    ASSERT_TRUE(testsupport::waitUntil([&] { return mapped(shadows.Shadow(0)) && mapped(shadows.Shadow(1)); }));
    EXPECT_TRUE(otherRan);
    // 100 x (1 - 61/255) = 76 in the ramp's dark column: grey under it, not the old white.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return qRed(grab(QRect(250, 200, 1, 1)).pixel(0, 0)) < 100 && qRed(grab(QRect(200, 230, 1, 1)).pixel(0, 0)) < 100;
    })) << qRed(grab(QRect(250, 200, 1, 1)).pixel(0, 0)) << " " << qRed(grab(QRect(200, 230, 1, 1)).pixel(0, 0));
    EXPECT_NEAR(qRed(grab(QRect(250, 200, 1, 1)).pixel(0, 0)), 76, 2);
    EXPECT_NEAR(qRed(grab(QRect(200, 230, 1, 1)).pixel(0, 0)), 76, 2);
}

// A drop-down under its toolbar button: strips right of the button and right of and under
// the popup, all directly under the popup; saved as shadows_button.png for a person to look at.
TEST_F(ShadowsX11, AroundTheButtonThatOpenedIt)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")));
    Plain button{QColor(212, 208, 200), Qt::ToolTip | Qt::FramelessWindowHint};
    button.setGeometry(150, 120, 40, 30);
    button.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return grab(QRect(170, 130, 1, 1)).pixel(0, 0) == qRgb(212, 208, 200); }));
    {
        TShadows shadows(gui::Rect(150, 120, 190, 150), gui::Rect(150, 150, 250, 230), 4, 61, false);
        ASSERT_EQ(shadows.Count(), 3);
        EXPECT_EQ(TShadows::LiveWindows(), 3);
        shadows.ShowBehind(&popup);
        std::vector<TShadow*> strips;
        for (int i = 0; i < 6; ++i)
            if (shadows.Shadow(i))
                strips.push_back(shadows.Shadow(i));
        EXPECT_EQ(strips[0]->geometry(), QRect(190, 124, 4, 26));
        EXPECT_EQ(strips[1]->geometry(), QRect(250, 154, 4, 76));
        EXPECT_EQ(strips[2]->geometry(), QRect(154, 230, 100, 4));
        QStringList order;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            order = stackingOrder();
            const auto p = order.indexOf(idOf(&popup));
            return p >= 3 && std::all_of(strips.begin(), strips.end(), [&](TShadow* s) { return order.indexOf(idOf(s)) >= p - 3; });
        })) << order.join(u' ').toStdString();
        // Right of the button, its top rounded off: dark below the corner, light above.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return qRed(grab(QRect(190, 140, 1, 1)).pixel(0, 0)) < 220 && qRed(grab(QRect(200, 230, 1, 1)).pixel(0, 0)) < 220;
        }));
        EXPECT_NEAR(qRed(grab(QRect(190, 140, 1, 1)).pixel(0, 0)), 194, 2);
        EXPECT_EQ(qRed(grab(QRect(193, 124, 1, 1)).pixel(0, 0)), 255);
        // Nothing between the button and the popup.
        EXPECT_EQ(grab(QRect(150, 150, 40, 1)).pixel(20, 0), qRgb(10, 36, 106));
        const QString shot = QStringLiteral(THEMES_SHOT_DIR "/shadows_button.png");
        ASSERT_TRUE(testsupport::runProcess(QStringLiteral("import"),
                                            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                             QStringLiteral("200x160+100+100"), shot},
                                            20000)
                        .ok());
    }
    EXPECT_EQ(TShadows::LiveWindows(), 0);
}

TEST_F(ShadowsX11, LowQualityStripsAreFlatAndHalfAsThick)
{
    TShadows shadows({}, gui::Rect(150, 150, 250, 230), 4, 61, true);
    ASSERT_EQ(shadows.Count(), 2);
    EXPECT_EQ(shadows.Shadow(0)->RenderMode, smPlain);
    EXPECT_EQ(shadows.Shadow(0)->geometry(), QRect(250, 152, 2, 78));
    shadows.ShowBehind(&popup);
    ASSERT_TRUE(testsupport::waitUntil([&] { return qRed(grab(QRect(250, 200, 1, 1)).pixel(0, 0)) == 0x80; }));
}

} // namespace
} // namespace themes
