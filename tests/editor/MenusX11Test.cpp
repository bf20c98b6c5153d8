// The main window's menu bar, bars and popup on a real X server with a window manager, driven
// by xdotool as a user would: Alt and F10, arrows and Enter, a narrowed window that wraps the
// menu bar and puts the last buttons behind chevrons, and a right click on the waveform.
#include "tests/editor/EditorFixture.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "platform/gui/AppHooks.h"
#include "toolbar/Animation.h"
#include "toolbar/ModalHandler.h"
#include "toolbar/Popup.h"
#include "toolbar/Toolbar.h"
#include "toolbar/Viewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace editortest {
namespace {

using toolbar::TTBCustomToolbar;
using toolbar::TTBPopupWindow;

void xdo(const QStringList& args)
{
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("xdotool"), args, 10000);
    ASSERT_EQ(r.exitCode, 0) << args.join(u' ').toStdString();
}

TTBPopupWindow* openPopup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<TTBPopupWindow*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// What a view shows, a separator as "-".
QStringList shownCaptions(toolbar::TTBView& v)
{
    QStringList out;
    for (int i = 0; i < v.ViewerCount(); ++i) {
        toolbar::TTBItemViewer* viewer = v.Viewers(i);
        if (!viewer->Show || dynamic_cast<toolbar::TTBChevronItem*>(viewer->Item()))
            continue;
        out << (dynamic_cast<toolbar::TTBSeparatorItem*>(viewer->Item()) ? QStringLiteral("-") : viewer->Item()->Caption());
    }
    return out;
}

QStringList buttons(QStringList captions)
{
    captions.removeAll(QStringLiteral("-"));
    return captions;
}

// Runs step once ready() holds, checking from a timer: the menu loops are nested event
// loops, so the test's own code waits outside them. Popups are looked at once their slide ended.
class When {
public:
    When(std::function<bool()> ready, std::function<void()> step) : FReady(std::move(ready)), FStep(std::move(step))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FDone || !FReady())
                return;
            FDone = true;
            FTimer.stop();
            FStep();
        });
        FTimer.start(20);
    }
    bool done() const { return FDone; }

private:
    std::function<bool()> FReady;
    std::function<void()> FStep;
    QTimer FTimer;
    bool FDone = false;
};

class EditorMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startWindowManager());
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        toolbar::initialize();
        toolbar::SetMenuBeep([this] { ++beeps; });
        f = std::make_unique<EditorFixture>();
        f->start();
        ASSERT_TRUE(showActive(*f->window));
        f->window->EditorView()->setFocus();
        menuBar = dynamic_cast<TTBCustomToolbar*>(f->window->Menus().menuBar());
        ASSERT_NE(menuBar, nullptr);
        keySeen = gui::AppHooks::instance().addHook([this](QObject* receiver, QEvent* e) {
            if (e->type() == QEvent::KeyRelease && receiver->isWidgetType()
                && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Control)
                ++controlReleases;
            return false;
        });
    }
    void TearDown() override
    {
        keySeen.reset();
        f.reset();
        toolbar::SetMenuBeep(nullptr);
        toolbar::shutdown();
    }
    // Every key sent so far has been handled once a Control tap sent after them arrives.
    void sync()
    {
        const int before = controlReleases;
        xdo({QStringLiteral("key"), QStringLiteral("ctrl")});
        ASSERT_TRUE(testsupport::waitUntil([&] { return controlReleases > before; }));
    }
    bool tracking() const { return menuBar->View()->State & toolbar::vsTracking; }
    QString shot(const QString& name)
    {
        const QString path = QStringLiteral(EDITOR_SHOT_DIR "/%1.png").arg(name);
        testsupport::runProcess(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}, 20000);
        return path;
    }

    std::unique_ptr<EditorFixture> f;
    TTBCustomToolbar* menuBar = nullptr;
    gui::AppHooks::Handle keySeen;
    int controlReleases = 0;
    int beeps = 0;
};

// Alt and a menu's letter opens it with its first entry selected; Down and Enter run the second.
TEST_F(EditorMenus, AltAndALetterOpenAMenuAndArrowsAndEnterRunACommand)
{
    struct Row {
        const char* key;
        const char* menu;
        std::function<bool(EditorFixture&)> ran;
    };
    const Row rows[] = {
        {"alt+f", "File", [](EditorFixture& e) { return !e.fileDialogTitles.isEmpty(); }},  // Open...
        {"alt+e", "Edit", [](EditorFixture& e) { return e.actions().contains(QStringLiteral("Cut()")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        QString opened;
        When inMenu([] { return openPopup() != nullptr && !toolbar::PopupAnimationRunning(); },
                    [&] {
                        opened = openPopup()->View()->ParentItem()->Caption();
                        shot(QStringLiteral("%1_menu").arg(QString::fromLatin1(row.menu).toLower()));
                        xdo({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
                    });
        xdo({QStringLiteral("key"), QLatin1String(row.key)});
        ASSERT_TRUE(testsupport::waitUntil([&] { return row.ran(*f); }));
        EXPECT_EQ(opened, QLatin1String(row.menu));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !tracking(); }));
        EXPECT_EQ(openPopup(), nullptr);
    }
    EXPECT_EQ(beeps, 0);
}

// With the focus in another control of the form, the menu bar still takes its shortcuts and
// its letters; the control gets neither.
TEST_F(EditorMenus, TheMenuBarsKeysWorkWithTheFocusInAnotherControl)
{
    auto* edit = new QLineEdit(f->window->centralWidget());
    edit->setGeometry(4, 200, 120, 24);
    edit->show();
    edit->setFocus();
    ASSERT_TRUE(testsupport::waitUntil([&] { return edit->hasFocus(); }));
    // No entry of the editor has a shortcut of its own: the test gives File one.
    auto* file = dynamic_cast<toolbar::TTBCustomItem*>(f->window->Menus().find(QStringLiteral("mnuFile_OLD")));
    ASSERT_NE(file, nullptr);
    int clicks = 0;
    auto* item = new toolbar::TTBCustomItem(f->window.get());
    item->SetCaption(QStringLiteral("Test entry"));
    item->SetShortCut(gui::TShortCut(gui::scCtrl | 'K'));
    item->OnClick = [&](toolbar::TTBCustomItem*) { ++clicks; };
    file->AppendItem(item);

    xdo({QStringLiteral("key"), QStringLiteral("ctrl+k")});
    sync();
    EXPECT_EQ(clicks, 1);

    QString opened;
    When inMenu([] { return openPopup() != nullptr && !toolbar::PopupAnimationRunning(); },
                [&] {
                    opened = openPopup()->View()->ParentItem()->Caption();
                    xdo({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
                });
    xdo({QStringLiteral("key"), QStringLiteral("alt+v")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return inMenu.done() && !tracking(); }));
    sync();
    EXPECT_EQ(opened, QStringLiteral("View"));
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(beeps, 0);
}

TEST_F(EditorMenus, AnAltTapEntersTheMenuBarAndASecondLeavesIt)
{
    bool entered = false;
    When inBar([&] { return tracking(); },
               [&] {
                   entered = menuBar->View()->Selected() == menuBar->View()->Viewers(0);
                   xdo({QStringLiteral("key"), QStringLiteral("alt")});
               });
    xdo({QStringLiteral("key"), QStringLiteral("alt")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return inBar.done() && !tracking(); }));
    sync();
    EXPECT_TRUE(entered);
    EXPECT_FALSE(tracking());
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_EQ(beeps, 0);
}

TEST_F(EditorMenus, F10EntersTheMenuBarAndEscapeLeavesIt)
{
    When inBar([&] { return tracking(); }, [&] { xdo({QStringLiteral("key"), QStringLiteral("Escape")}); });
    xdo({QStringLiteral("key"), QStringLiteral("F10")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return inBar.done() && !tracking(); }));
    sync();
    EXPECT_FALSE(tracking());
}

TEST_F(EditorMenus, AnUnmatchedAltLetterBeepsOnce)
{
    xdo({QStringLiteral("key"), QStringLiteral("alt+q")});
    sync();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(tracking());
}

TEST_F(EditorMenus, NarrowingWrapsTheMenuBarAndTheChevronListsTheHiddenButtons)
{
    auto* bar2 = dynamic_cast<TTBCustomToolbar*>(f->window->Menus().find(QStringLiteral("TBToolbar2")));
    ASSERT_NE(bar2, nullptr);
    const QStringList all = buttons(shownCaptions(*bar2->View()));
    const int lines = menuBar->WrappedLines;
    xdo({QStringLiteral("windowsize"), QString::number(f->window->winId()), QStringLiteral("260"), QStringLiteral("450")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return menuBar->WrappedLines > lines; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return buttons(shownCaptions(*bar2->View())).size() < all.size(); }));
    const QStringList shown = buttons(shownCaptions(*bar2->View()));
    const QStringList hidden = all.mid(shown.size());
    EXPECT_EQ(shown, all.mid(0, shown.size()));
    shot(QStringLiteral("narrow"));

    toolbar::TTBItemViewer* chevron = nullptr;
    for (int i = 0; i < bar2->View()->ViewerCount(); ++i)
        if (dynamic_cast<toolbar::TTBChevronItem*>(bar2->View()->Viewers(i)->Item()))
            chevron = bar2->View()->Viewers(i);
    ASSERT_TRUE(chevron && chevron->Show);
    const QPoint centre = bar2->mapToGlobal(bar2->clientToWindow(
        QPoint((chevron->BoundsRect.Left + chevron->BoundsRect.Right) / 2, (chevron->BoundsRect.Top + chevron->BoundsRect.Bottom) / 2)));
    QStringList listed;
    When inPopup([] { return openPopup() != nullptr && !toolbar::PopupAnimationRunning(); },
                 [&] {
                     listed = shownCaptions(*openPopup()->View());
                     shot(QStringLiteral("chevron_popup"));
                     xdo({QStringLiteral("key"), QStringLiteral("Escape")});
                 });
    xdo({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return inPopup.done() && openPopup() == nullptr; }));
    EXPECT_EQ(buttons(listed), buttons(hidden));
}

TEST_F(EditorMenus, ARightClickOnTheWaveformOpensTheContextPopup)
{
    QWidget* view = f->window->EditorView();
    const QPoint centre = view->mapToGlobal(view->rect().center());
    QStringList listed;
    When inPopup([] { return openPopup() != nullptr && !toolbar::PopupAnimationRunning(); },
                 [&] {
                     listed = shownCaptions(*openPopup()->View());
                     shot(QStringLiteral("context_popup"));
                     xdo({QStringLiteral("key"), QStringLiteral("Escape")});
                 });
    xdo({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    xdo({QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return inPopup.done() && openPopup() == nullptr; }));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("New"), QStringLiteral("Open Files"), QStringLiteral("-"),
                                   QStringLiteral("Copy"), QStringLiteral("Cut"), QStringLiteral("Paste"), QStringLiteral("-"),
                                   QStringLiteral("File Information")}));
}

} // namespace
} // namespace editortest
