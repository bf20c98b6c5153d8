// The tray icon in a real XEmbed tray (trayer on Xvfb): it docks, animates, answers the
// pointer, shows its tip and balloon, goes with a hide and comes back with a new tray.
#include "skin/SysTrayIcon.h"
#include "platform/gui/x11/TrayIcon.h"
#include "tests/support/Desktop.h"
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

using namespace skin;
using testsupport::runProcess;
using testsupport::waitUntil;

namespace {

QIcon colourIcon(QColor c)
{
    QPixmap p(64, 64);
    p.fill(c);
    return QIcon(p);
}

void xdotool(const QStringList& args)
{
    const auto r = runProcess(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
}

QString iconName()
{
    return QCoreApplication::applicationName() + QStringLiteral(" tray icon");
}

// The icon's window, 0 while there is none.
unsigned long iconWindow()
{
    const auto r = runProcess(QStringLiteral("xdotool"),
                              {QStringLiteral("search"), QStringLiteral("--name"), QLatin1Char('^') + iconName() + QLatin1Char('$')});
    return r.out.trimmed().split('\n').first().toULong();
}

// The icon's place on the screen and whether it sits inside trayer's panel.
struct Placement {
    QRect rect;
    bool inPanel = false;
};

Placement placement(unsigned long window)
{
    Placement p;
    if (!window)
        return p;
    const auto info = runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const QString out = QString::fromUtf8(info.out);
    auto field = [&](const char* name) {
        const auto m = QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s+(-?\\d+)")).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    p.rect = QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    if (!out.contains(QStringLiteral("IsViewable")))
        p.rect = QRect();
    // Up the tree to the root: one of the ancestors is trayer's panel.
    unsigned long id = window;
    for (int depth = 0; depth < 8 && id; ++depth) {
        const auto tree = runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(id)});
        const QString text = QString::fromUtf8(tree.out);
        if (depth > 0 && text.trimmed().section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("\"panel\"")))
            p.inPanel = true;
        const auto m = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)")).match(text);
        if (!m.hasMatch() || text.contains(QStringLiteral("Parent window id: ") + m.captured(1) + QStringLiteral(" (the root window)")))
            break;
        id = m.captured(1).toULong(nullptr, 16);
    }
    return p;
}

QRgb pixelAt(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) & 0xffffff;
}

testsupport::ChildProcess& trayer()
{
    static testsupport::ChildProcess tray;
    return tray;
}

bool startTrayer()
{
    return trayer().start({QStringLiteral("trayer"), QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                           QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                           QStringLiteral("--height"), QStringLiteral("24")});
}

class TrayX11 : public ::testing::Test {
protected:
    QWidget owner;
    QMenu menu;
    TSysTrayIcon icon{&owner};
    QStringList log;

    void SetUp() override
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("trayer"), QStringLiteral("trayer")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xwininfo"), QStringLiteral("x11-utils")));
        if (!trayer().running()) {
            ASSERT_TRUE(startTrayer());
        }
        ASSERT_TRUE(waitUntil([] { return TSysTrayIcon::available(); }, 10000)) << "no tray";
        menu.addAction(QStringLiteral("Restore"));
        icon.SetPopupMenu(&menu);
        icon.SetHint(QStringLiteral("Recording"));
        icon.OnClick = [this](QObject*) { log << QStringLiteral("click"); };
        icon.OnDblClick = [this](QObject*) { log << QStringLiteral("double"); };
        icon.OnMouseDown = [this](QObject*, Qt::MouseButton b) { log << QStringLiteral("down%1").arg(int(b)); };
        icon.OnMouseUp = [this](QObject*, Qt::MouseButton b) { log << QStringLiteral("up%1").arg(int(b)); };
        icon.OnBalloonHintClick = [this](QObject*) { log << QStringLiteral("balloon"); };
    }
    void TearDown() override
    {
        menu.hide();
        icon.SetIconVisible(false);
        waitUntil([] { return iconWindow() == 0; }, 5000);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("500")});
    }
    // Shows the icon and waits for it in the tray.
    Placement docked()
    {
        icon.SetIconVisible(true);
        Placement p;
        waitUntil([&] {
            p = placement(iconWindow());
            return p.inPanel && p.rect.width() >= 16 && p.rect.height() >= 16;  // as the tray lays it out
        }, 10000);
        return p;
    }
};

TEST_F(TrayX11, DocksAndStepsThroughItsFramesInTheTray)
{
    const QList<QColor> colours{QColor(220, 0, 0), QColor(0, 200, 0), QColor(0, 0, 230)};
    QList<QIcon> frames;
    for (const QColor& c : colours)
        frames << colourIcon(c);
    icon.SetIconList(frames);
    icon.SetCycleInterval(150);
    icon.SetCycleIcons(true);
    const Placement p = docked();
    ASSERT_TRUE(p.inPanel) << "not docked into the tray";
    EXPECT_GE(p.rect.width(), 16);

    std::set<QRgb> seen, indexes;
    std::set<QRgb> wanted;
    for (const QColor& c : colours)
        wanted.insert(c.rgb() & 0xffffff);
    EXPECT_TRUE(waitUntil([&] {
        seen.insert(pixelAt(p.rect.center()));
        indexes.insert(QRgb(icon.IconIndex()));
        return std::includes(seen.begin(), seen.end(), wanted.begin(), wanted.end()) && indexes.size() == 3;
    }, 10000)) << "frames seen: " << seen.size() << ", indexes " << indexes.size();

    // Stopped, the still icon stays.
    icon.SetCycleIcons(false);
    icon.SetIcon(colourIcon(QColor(250, 250, 0)));
    EXPECT_TRUE(waitUntil([&] { return pixelAt(p.rect.center()) == 0xfafa00; }, 5000));
}

struct PointerCase {
    const char* name;
    QStringList click;     // xdotool's words
    QStringList expected;  // the component's events, in order
    bool menuShown;
};

class TrayPointer : public TrayX11, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(TrayPointer, ArrivesAsTheTraysNotifications)
{
    const PointerCase& c = GetParam();
    icon.SetIcon(colourIcon(Qt::darkCyan));
    const Placement p = docked();
    ASSERT_TRUE(p.inPanel);
    xdotool({QStringLiteral("mousemove"), QString::number(p.rect.center().x()), QString::number(p.rect.center().y())});
    xdotool(c.click);
    EXPECT_TRUE(waitUntil([&] { return log == c.expected && (!c.menuShown || menu.isVisible()); }, 5000))
        << log.join(u' ').toStdString();
    EXPECT_EQ(menu.isVisible(), c.menuShown);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, TrayPointer,
    ::testing::Values(
        PointerCase{"left_click", {"click", "1"}, {"down1", "up1", "click"}, false},
        PointerCase{"double_click", {"click", "--repeat", "2", "--delay", "60", "1"}, {"down1", "up1", "double", "up1"}, false},
        PointerCase{"right_click_pops_the_menu_up", {"click", "3"}, {"down2", "up2"}, true},
        PointerCase{"middle_click", {"click", "2"}, {"down4", "up4"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrayX11, TheTipShowsWhileThePointerRestsOnTheIcon)
{
    icon.SetIcon(colourIcon(Qt::darkCyan));
    const Placement p = docked();
    ASSERT_TRUE(p.inPanel);
    xdotool({QStringLiteral("mousemove"), QString::number(p.rect.center().x()), QString::number(p.rect.center().y())});
    EXPECT_TRUE(waitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Recording"); }, 5000));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("500")});
    EXPECT_TRUE(waitUntil([&] { return !QToolTip::isVisible(); }, 5000));
}

TEST_F(TrayX11, TheBalloonShowsBesideTheIconAndTellsItsClick)
{
    icon.SetIcon(colourIcon(Qt::darkCyan));
    const Placement p = docked();
    ASSERT_TRUE(p.inPanel);
    icon.ShowBalloonHint(QStringLiteral("Recorded"), QStringLiteral("take.wav is saved"), bitInfo, 10);
    QWidget* balloon = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("TrayBalloon") && w->isVisible())
                balloon = w;
        return balloon != nullptr;
    }, 5000));
    EXPECT_LT((balloon->geometry().center() - p.rect.center()).manhattanLength(), 400) << "far from the icon";
    const QRect at = balloon->geometry();
    xdotool({QStringLiteral("mousemove"), QString::number(at.center().x()), QString::number(at.center().y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("balloon")) && !balloon->isVisible(); }, 5000))
        << log.join(u' ').toStdString();
}

// As the recorder does: a click on the icon shows the balloon of the running recording. While
// the balloon shows, the icon's tip does not come back over it when the pointer rests on the
// icon again; once the balloon is gone it does.
TEST_F(TrayX11, TheTipStaysAwayWhileTheBalloonShows)
{
    icon.SetIcon(colourIcon(Qt::darkCyan));
    icon.OnClick = [this](QObject*) {
        icon.ShowBalloonHint(QStringLiteral("Recording file information"),
                             QStringLiteral("size:1.2 MB time:00:00:07\rformation infomation:MP3 128kbps"), bitInfo, 10);
    };
    const Placement p = docked();
    ASSERT_TRUE(p.inPanel);
    auto* native = icon.findChild<gui::x11::TrayIcon*>();
    ASSERT_NE(native, nullptr);
    int hovers = 0;
    QObject::connect(native, &gui::x11::TrayIcon::hovered, &icon, [&] { ++hovers; });
    const QPoint centre = p.rect.center();
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    ASSERT_TRUE(waitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Recording"); }, 5000));

    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QWidget* balloon = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("TrayBalloon") && w->isVisible())
                balloon = w;
        return balloon != nullptr;
    }, 5000));
    EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }, 2000)) << "the tip stays over the balloon";
    // The pointer rests on the icon again.
    hovers = 0;
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x() + 1), QString::number(centre.y())});
    ASSERT_TRUE(waitUntil([&] { return hovers > 0; }, 5000)) << "the pointer's rest was not reported";
    QCoreApplication::processEvents();
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_FALSE(QToolTip::isVisible()) << "the tip covers the balloon";
    EXPECT_FALSE(testsupport::screenshot(QStringLiteral("tray-balloon-without-tip")).isEmpty());

    // The balloon goes with a click: the tip is back for the next rest on the icon.
    const QRect at = balloon->geometry();
    xdotool({QStringLiteral("mousemove"), QString::number(at.center().x()), QString::number(at.center().y()),
             QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return !balloon->isVisible(); }, 5000));
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    EXPECT_TRUE(waitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Recording"); }, 5000));
}

TEST_F(TrayX11, HidingRemovesTheIconAndANewTrayTakesItBack)
{
    icon.SetIcon(colourIcon(Qt::darkCyan));
    ASSERT_TRUE(docked().inPanel);
    icon.SetIconVisible(false);
    EXPECT_TRUE(waitUntil([] { return iconWindow() == 0; }, 5000)) << "the window stays after a hide";
    ASSERT_TRUE(docked().inPanel) << "not docked again after a show";

    trayer().stop();
    EXPECT_TRUE(waitUntil([] { return !placement(iconWindow()).inPanel && placement(iconWindow()).rect.isEmpty(); }, 5000))
        << "still shown without a tray";
    ASSERT_TRUE(startTrayer());
    Placement p;
    EXPECT_TRUE(waitUntil([&] {
        p = placement(iconWindow());
        return p.inPanel && !p.rect.isEmpty();
    }, 10000)) << "not docked into the new tray";
}

} // namespace
