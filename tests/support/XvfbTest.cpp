#include "tests/support/Oracle.h"
#include "tests/support/Xvfb.h"

#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Xvfb, AWindowReallyMapsOnTheTestsOwnServer)
{
    ASSERT_TRUE(sharedXvfb()->running());
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget w;
    w.setWindowTitle(QStringLiteral("harness-probe"));
    w.resize(120, 80);
    w.show();
    ASSERT_TRUE(requireTool(QStringLiteral("xwininfo"), QStringLiteral("x11-utils")));
    QCoreApplication::processEvents();
    bool found = false;
    for (int i = 0; i < 50 && !found; ++i) {
        const ProcessResult r = runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-display"), sharedXvfb()->display(),
                                                                        QStringLiteral("-name"), QStringLiteral("harness-probe")});
        found = r.ok() && r.out.contains("Map State: IsViewable");
        if (!found)
            QThread::msleep(20), QCoreApplication::processEvents();
    }
    EXPECT_TRUE(found);
}

TEST(Xvfb, ParallelServersPickDifferentDisplays)
{
    XvfbServer second;
    ASSERT_TRUE(second.start(320, 240));
    EXPECT_NE(second.display(), sharedXvfb()->display());
}
