// The main window hidden to the tray and restored, in every order, under a window manager.
#include "tests/recorder/MainWindowTestSupport.h"

using namespace recorder;

TEST_F(MainWindow, HideToTrayAndRestoreByDoubleClick)
{
    testsupport::ChildProcess tray;
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("trayer"), QStringLiteral("trayer")));
    ASSERT_TRUE(tray.start({QStringLiteral("trayer"), QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                            QStringLiteral("--height"), QStringLiteral("24")}));
    ASSERT_TRUE(waitUntil([&] { return window->TrayAvailable(); }, 10000)) << "no notification area";
    window->TBItem11Click();
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 3000));
    EXPECT_TRUE(window->SysTrayIcon1->IconVisible());
    EXPECT_EQ(window->SysTrayIcon1->shownTip(), QStringLiteral("Stop Recording"));

    // Recording while hidden: the icon animates and says so.
    window->Settings().option.outputfolder = false;
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    EXPECT_EQ(window->SysTrayIcon1->shownTip(), QStringLiteral("Recording"));
    EXPECT_TRUE(window->SysTrayIcon1->CycleIcons());
    EXPECT_FALSE(window->Engine().DisplayClockOn()) << "nothing is drawn in a hidden window";

    window->SysTrayIcon1->TrayMessage(skin::tnLeftDown);
    window->SysTrayIcon1->TrayMessage(skin::tnLeftUp);
    window->SysTrayIcon1->TrayMessage(skin::tnLeftDouble);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }, 3000));
    EXPECT_FALSE(window->SysTrayIcon1->IconVisible());
    EXPECT_TRUE(window->Engine().DisplayClockOn()) << "the spectrum runs again once the window is back";
    window->btnstopClick();
    EXPECT_FALSE(window->Engine().DisplayClockOn());
}

// Minimize, restore, hide to the tray and restore from it, in every order, on a desktop with
// a window manager and a tray: restoring always brings the window back, shown and active.
// m: the face's minimize button, w: the window manager restores it (as a task bar would),
// h: "Hide to tray icon", R: "Restory from tray icon", d: a double click on the icon.
class TrayRestore : public MainWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The desktop runs before the window shows, as a user's does. A window manager that
        // starts later takes over a window already shown: it names the frame before it puts
        // the window into it and maps it again, so a hide in between would be undone by it
        // and the recorder would see its hidden window mapped once more.
        ASSERT_TRUE(testsupport::startWindowManager()) << "openbox did not start";
        ASSERT_TRUE(testsupport::startTray()) << "trayer did not start";
        MainWindow::SetUp();
    }
    QString xprop(const char* property)
    {
        return QString::fromUtf8(testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-id"),
                                                                                  QString::number(window->winId()),
                                                                                  QLatin1String(property)})
                                     .out);
    }
    static WId activeWindow()
    {
        const QByteArray out = testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}).out;
        return WId(out.mid(out.lastIndexOf(' ') + 1).trimmed().toULongLong(nullptr, 16));
    }
    bool viewable()
    {
        const auto r = testsupport::runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
        return r.out.contains("IsViewable");
    }
};

TEST_P(TrayRestore, RestoreAlwaysBringsTheWindowBack)
{
    ASSERT_TRUE(waitUntil([&] { return window->TrayAvailable(); }, 10000)) << "no notification area";
    ASSERT_TRUE(waitUntil([&] { return viewable(); }, 5000));
    // The window manager has taken the window over.
    ASSERT_TRUE(waitUntil([&] { return xprop("_NET_FRAME_EXTENTS").contains(QLatin1Char('=')); }, 10000));
    const QString steps = QString::fromLatin1(GetParam());
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps.left(i + 1).toStdString());
        switch (steps[i].toLatin1()) {
        case 'm':
            window->btnminiClick();
            ASSERT_TRUE(waitUntil([&] { return !viewable() && window->isMinimized(); }, 5000)) << "not minimized";
            break;
        case 'w': {
            // As a task bar's click would; asked again while the window manager has not acted.
            QElapsedTimer asked;
            ASSERT_TRUE(waitUntil([&] {
                if (!asked.isValid() || asked.elapsed() > 1000) {
                    testsupport::runProcess(QStringLiteral("xdotool"),
                                            {QStringLiteral("windowactivate"), QString::number(window->winId())});
                    asked.start();
                }
                return viewable() && !window->isMinimized();
            }, 8000)) << "the window manager did not restore it: viewable " << viewable() << " minimized "
                      << window->isMinimized() << " " << xprop("WM_STATE").toStdString() << " "
                      << xprop("_NET_WM_STATE").toStdString();
            break;
        }
        case 'h':
            window->TBItem11Click();
            ASSERT_TRUE(waitUntil([&] { return !viewable(); }, 5000));
            EXPECT_TRUE(window->SysTrayIcon1->IconVisible());
            break;
        case 'R':
            window->Restoryfromtrayicon1->trigger();
            break;
        case 'd':
            window->SysTrayIcon1->TrayMessage(skin::tnLeftDown);
            window->SysTrayIcon1->TrayMessage(skin::tnLeftUp);
            window->SysTrayIcon1->TrayMessage(skin::tnLeftDouble);
            break;
        }
        // A user acts again only once the window is back; a minimize sent while the window
        // manager has not yet mapped it would race with the map, as no user can.
        if (steps[i] == u'R' || steps[i] == u'd') {
            ASSERT_TRUE(waitUntil([&] { return viewable(); }, 5000)) << "still invisible";
            // Shown, not minimized and active as the window manager shows it.
            EXPECT_TRUE(waitUntil([&] { return !window->isMinimized() && activeWindow() == window->winId(); }, 5000))
                << "not active: minimized " << window->isMinimized();
        }
    }
    EXPECT_FALSE(xprop("_NET_WM_STATE").contains(QStringLiteral("HIDDEN"))) << xprop("_NET_WM_STATE").toStdString();
    EXPECT_FALSE(window->SysTrayIcon1->IconVisible());
}

INSTANTIATE_TEST_SUITE_P(Sequences, TrayRestore,
                         ::testing::Values("mwhR", "mwhd", "mhR", "mhd", "hR", "hd", "mR", "hRmwhR", "mwmwhd"),
                         [](const auto& info) { return std::string(info.param); });
