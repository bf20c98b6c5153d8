#include "skin/BarPopupMenu.h"
#include "skin/SysTrayIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QStyleHints>
#include <QWidget>

#include <gtest/gtest.h>

using namespace skin;

namespace {

QIcon colourIcon(Qt::GlobalColor c)
{
    QPixmap p(16, 16);
    p.fill(c);
    return QIcon(p);
}

void serveFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Recorder {
    QStringList log;
    void attach(TSysTrayIcon& icon, bool withDouble)
    {
        icon.OnClick = [this](QObject*) { log << QStringLiteral("click"); };
        icon.OnMouseDown = [this](QObject*, Qt::MouseButton b) { log << QStringLiteral("down%1").arg(int(b)); };
        icon.OnMouseUp = [this](QObject*, Qt::MouseButton b) { log << QStringLiteral("up%1").arg(int(b)); };
        if (withDouble)
            icon.OnDblClick = [this](QObject*) { log << QStringLiteral("double"); };
    }
};

} // namespace

TEST(SysTrayIcon, ClickAndDoubleClickAreToldApartByOurOwnTiming)
{
    QWidget owner;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();

    {   // Without a double-click handler the click comes at the release.
        TSysTrayIcon icon(&owner);
        Recorder r;
        r.attach(icon, false);
        icon.TrayMessage(tnLeftDown);
        icon.TrayMessage(tnLeftUp);
        EXPECT_EQ(r.log, (QStringList{"down1", "click", "up1"}));
    }
    {   // With one, a double click reports no click and runs the menu's default item.
        TSysTrayIcon icon(&owner);
        QMenu menu;
        QAction* first = menu.addAction(QStringLiteral("first"));
        QAction* restore = menu.addAction(QStringLiteral("Restore"));
        menu.setDefaultAction(restore);
        icon.SetPopupMenu(&menu);
        Recorder r;
        r.attach(icon, true);
        int restored = 0, firstRuns = 0;
        QObject::connect(restore, &QAction::triggered, [&] { ++restored; });
        QObject::connect(first, &QAction::triggered, [&] { ++firstRuns; });
        icon.TrayMessage(tnLeftDown);
        icon.TrayMessage(tnLeftUp);
        icon.TrayMessage(tnLeftDouble);
        icon.TrayMessage(tnLeftUp);
        serveFor(interval + 150);
        EXPECT_EQ(r.log, (QStringList{"down1", "up1", "double", "up1"}));
        EXPECT_EQ(restored, 1);
        EXPECT_EQ(firstRuns, 0);
    }
    {   // ... and a single click is reported one double-click time late.
        TSysTrayIcon icon(&owner);
        Recorder r;
        r.attach(icon, true);
        icon.TrayMessage(tnLeftDown);
        icon.TrayMessage(tnLeftUp);
        EXPECT_EQ(r.log, (QStringList{"down1", "up1"}));
        serveFor(interval + 150);
        EXPECT_EQ(r.log, (QStringList{"down1", "up1", "click"}));
    }
    {   // Disabled: pointer notifications are ignored, balloon ones are not.
        TSysTrayIcon icon(&owner);
        Recorder r;
        r.attach(icon, false);
        int balloonClicks = 0;
        icon.OnBalloonHintClick = [&](QObject*) { ++balloonClicks; };
        icon.SetEnabled(false);
        icon.TrayMessage(tnLeftDown);
        icon.TrayMessage(tnLeftUp);
        icon.TrayMessage(tnBalloonClick);
        EXPECT_TRUE(r.log.isEmpty());
        EXPECT_EQ(balloonClicks, 1);
    }
}

TEST(SysTrayIcon, HintBalloonAndIconIndexAreCutToTheTraysLimits)
{
    QWidget owner;
    TSysTrayIcon icon(&owner);
    icon.SetHint(QString(200, u'h'));
    EXPECT_EQ(icon.shownTip(), QString(127, u'h'));
    icon.SetShowHint(false);
    EXPECT_EQ(icon.shownTip(), QString());

    icon.ShowBalloonHint(QString(80, u't'), QString(300, u'x'), bitInfo, 10);
    EXPECT_EQ(icon.shownBalloonText(), QString(255, u'x'));
    EXPECT_EQ(icon.shownBalloonTitle(), QString(63, u't'));
    EXPECT_EQ(icon.shownBalloonTimeoutMs(), 10000);

    const QIcon before = colourIcon(Qt::red);
    icon.SetIcon(before);
    icon.SetIconIndex(3);  // empty list: the icon stays
    EXPECT_EQ(icon.IconIndex(), 0);
    EXPECT_EQ(icon.Icon().cacheKey(), before.cacheKey());

    QList<QIcon> five;
    for (Qt::GlobalColor c : {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta})
        five << colourIcon(c);
    icon.SetIconList(five);
    icon.SetIconIndex(99);
    EXPECT_EQ(icon.IconIndex(), 4);
    EXPECT_EQ(icon.Icon().cacheKey(), five[4].cacheKey());
}

TEST(SysTrayIcon, CyclingWrapsAroundAndReportsTheNextIndex)
{
    QWidget owner;
    TSysTrayIcon icon(&owner);
    QList<QIcon> three{colourIcon(Qt::red), colourIcon(Qt::green), colourIcon(Qt::blue)};
    icon.SetIconList(three);
    QList<int> next;
    icon.OnCycle = [&](QObject*, int n) { next << n; };
    icon.SetCycleInterval(20);
    icon.SetCycleIcons(true);
    icon.SetIconIndex(2);
    QElapsedTimer t;
    t.start();
    while (next.size() < 2 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    icon.SetCycleIcons(false);
    ASSERT_GE(next.size(), 2);
    EXPECT_EQ(next[0], 0);
    EXPECT_EQ(next[1], 1);
}

TEST(BarPopupMenu, TheBarShowsAGradientOverTheVisibleItemsOnly)
{
    TBarPopupMenu menu;
    menu.SetVerticalText(QString());  // keep the probes on the gradient alone
    for (int i = 0; i < 6; ++i)
        menu.addAction(QStringLiteral("Item %1").arg(i));
    QAction* hidden = menu.addAction(QStringLiteral("hidden"));
    hidden->setVisible(false);
    menu.adjustSize();
    const int total = menu.TotalHeight();
    ASSERT_GT(total, 0);
    EXPECT_EQ(menu.BarColor(0), 0xFF0000u);  // GradientStart: blue (BGR order)
    EXPECT_EQ(menu.BarColor(total / 2), gui::TColor((255 - 255 * (total / 2) / total) << 16 & 0xFF0000));

    const QImage shot = menu.grab().toImage();
    int top = -1;
    for (int y = 0; y < shot.height() && top < 0; ++y)
        if (shot.pixelColor(5, y) == QColor(0, 0, 255))
            top = y;
    ASSERT_GE(top, 0) << "the bar starts with the start colour";
    EXPECT_LT(shot.pixelColor(5, top + total - 1).blue(), 20) << "and ends near the end colour";
    EXPECT_EQ(shot.pixelColor(menu.BarWidth() - 2, top), QColor(0, 0, 255));
    EXPECT_NE(shot.pixelColor(menu.BarWidth() - 1, top + 2), QColor(0, 0, 255)) << "the bar's last column stays free";

    menu.SetGradientEnd(0xFF0000);
    const QImage flat = menu.grab().toImage();
    EXPECT_EQ(flat.pixelColor(5, top + total - 1), QColor(0, 0, 255));

    TBarPopupMenu empty;
    EXPECT_EQ(empty.TotalHeight(), 0);
    EXPECT_EQ(empty.BarColor(10), 0xFF0000u) << "no height, no division";
}
