// The main window's bars in every registered theme on a real X server with a window manager:
// the File menu opened with xdotool in each (shadow windows only where the theme makes them,
// none left once it closes), a floating toolbar's frame following a switch, and a hundred
// switches that leave the X server's windows as they were. Screenshots go to the build folder.
#include "tests/editor/EditorFixture.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "themes/Nexus.h"
#include "themes/Shadows.h"
#include "themes/ThemeManager.h"
#include "themes/ThemedPopup.h"
#include "toolbar/Animation.h"
#include "toolbar/Toolbar.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace editortest {
namespace {

void xdo(const QStringList& args)
{
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("xdotool"), args, 10000);
    ASSERT_EQ(r.exitCode, 0) << args.join(u' ').toStdString();
}

themes::TTBKPopupWindow* openPopup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<themes::TTBKPopupWindow*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Top-level windows the X server knows.
int xWindows()
{
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}, 10000);
    return int(QString::fromUtf8(r.out).count(QStringLiteral("0x")));
}

class EditorThemes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startWindowManager());
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xwininfo"), QStringLiteral("x11-utils")));
        toolbar::initialize();
        f = std::make_unique<EditorFixture>();
        f->start();
        ASSERT_TRUE(showActive(*f->window));
        f->window->EditorView()->setFocus();
    }
    void TearDown() override
    {
        f.reset();
        toolbar::shutdown();
    }
    void shot(const QString& name)
    {
        testsupport::runProcess(QStringLiteral("import"),
                                {QStringLiteral("-window"), QStringLiteral("root"),
                                 QStringLiteral(EDITOR_SHOT_DIR "/themes-%1.png").arg(name)},
                                20000);
    }
    std::unique_ptr<EditorFixture> f;
};

TEST_F(EditorThemes, TheFileMenuInEveryThemeLeavesNoShadowBehind)
{
    QStringList names;
    themes::ListThemeNames(names);
    ASSERT_GE(names.size(), 1);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        f->click(QStringLiteral("skin_") + name);
        ASSERT_EQ(themes::CurrentThemeName(), name);
        const int kind = themes::CurrentTheme()->PopupShadowKind();
        bool opened = false, shadowed = false;
        int shadowWindows = 0;
        // The menu loop is a nested event loop: the test looks from a timer inside it.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            themes::TTBKPopupWindow* popup = openPopup();
            if (!popup || toolbar::PopupAnimationRunning(popup))
                return;
            if ((kind == 2 || kind == 3) && !popup->HasShadows())
                return;
            look.stop();
            opened = true;
            shadowed = popup->HasShadows();
            shadowWindows = themes::TShadows::LiveWindows();
            shot(name);
            xdo({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
        });
        look.start(30);
        xdo({QStringLiteral("key"), QStringLiteral("alt+f")});
        ASSERT_TRUE(testsupport::waitUntil([&] { return opened && !openPopup(); }, 15000));
        EXPECT_EQ(shadowed, kind == 2 || kind == 3);
        if (kind == 2 || kind == 3) {
            EXPECT_GT(shadowWindows, 0);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(themes::TShadows::LiveWindows(), 0);
    }
    f->click(QStringLiteral("skin_Default"));
}

TEST_F(EditorThemes, AHundredSwitchesLeaveTheWindowsAsTheyWere)
{
    auto* bar = dynamic_cast<toolbar::TTBCustomToolbar*>(f->window->Menus().find(QStringLiteral("TBToolbar2")));
    ASSERT_NE(bar, nullptr);
    bar->SetFloatingPosition(gui::Bounds(f->window->x() + 40, f->window->y() + 200, 10, 10));
    bar->SetFloating(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return bar->FloatingParent() && bar->FloatingParent()->isVisible(); }));
    QStringList names;
    themes::ListThemeNames(names);
    for (const QString& name : names) {
        themes::SelectCurrentTheme(name);
        QCoreApplication::processEvents();
        shot(QStringLiteral("floating-") + name);
    }
    themes::SelectCurrentTheme(QStringLiteral("Default"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int windows = xWindows();
    const int topLevels = int(QApplication::topLevelWidgets().size());
    const int listeners = themes::Nexus->NotifyCount();
    // As a user switches: the X server's answer to one frame change arrives before the next.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(themes::SelectCurrentTheme(names[i % names.size()]));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(themes::SelectCurrentTheme(QStringLiteral("Default")));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(xWindows(), windows);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), topLevels);
    EXPECT_EQ(themes::Nexus->NotifyCount(), listeners);
    for (const QString& name : names)
        EXPECT_EQ(themes::ThemeReferences(name), name == QStringLiteral("Default") ? 1 : 0) << name.toStdString();
    // (The frame's size across switches is checked offscreen, where no window manager
    // answers a resize late.)
    EXPECT_TRUE(bar->Floating());
}

} // namespace
} // namespace editortest
