// The menu loop on real windows, offscreen: QTest input arrives inside the nested loop from
// single-shot timers. Standalone popups and a menu bar are driven by keys and the mouse;
// presses elsewhere, other grabs, modal dialogs and exceptions end the loop; the popup
// window's notices, frame and scroll arrows.
#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/ModalLoop.h"
#include "platform/gui/Monitors.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/SystemSettings.h"
#include "platform/gui/core/Color.h"
#include "platform/gui/core/Messages.h"
#include "tests/support/Wait.h"
#include "tests/toolbar/ViewHost.h"
#include "toolbar/ModalHandler.h"
#include "toolbar/Popup.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolTip>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace toolbar {
namespace {

TTBCustomItem* add(TTBCustomItem& parent, const char* caption, TTBCustomItem* item = nullptr)
{
    if (!item)
        item = new TTBCustomItem;
    item->SetCaption(QString::fromUtf8(caption));
    parent.AppendItem(item);
    return item;
}

// Input sent once the loop runs; each step waits for the previous one's effects.
void inLoop(std::function<void()> step)
{
    QTimer::singleShot(0, qApp, std::move(step));
}

// A form with a line edit that has the focus and a widget that counts presses.
class Form : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::reserveMessages();
        form.setGeometry(20, 20, 200, 120);
        edit = new QLineEdit(&form);
        edit->setGeometry(10, 10, 120, 24);
        target = new PressCounter(&form);
        target->setGeometry(10, 50, 100, 40);
        form.show();
        form.activateWindow();
        edit->setFocus();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == edit; }));
        SetMenuBeep([this] { ++beeps; });
    }
    void TearDown() override { SetMenuBeep(nullptr); }

    struct PressCounter : QWidget {
        using QWidget::QWidget;
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    // Where a popup window of the loop is, for clicks.
    static TTBPopupWindow* openPopup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<TTBPopupWindow*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }

    QWidget form;
    QLineEdit* edit = nullptr;
    PressCounter* target = nullptr;
    int beeps = 0;
};

TEST_F(Form, KeysPickAnItemOfAStandalonePopupAndTypedTextStaysInTheMenu)
{
    TTBRootItem root;
    add(root, "&Cut");
    TTBCustomItem* copy = add(root, "C&opy");
    add(root, "Paste");
    inLoop([] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);  // no such accelerator
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(root.PopupAt(300, 300, false, 0, true, false), copy);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(openPopup(), nullptr);

    // An accelerator alone carries out its item.
    inLoop([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_O); });
    EXPECT_EQ(root.PopupAt(300, 300, false, 0, true, false), copy);
    // Escape ends the popup without a choice.
    inLoop([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(root.PopupAt(300, 300, false, 0, true, false), nullptr);
    EXPECT_EQ(edit->text(), QString());
}

// A key that picked an item and is still held when the loop ends: its repeats and its release
// stay with the menu; the next press of it is the user's again.
TEST_F(Form, AKeyHeldPastTheEndOfTheMenuTypesNothing)
{
    TTBRootItem root;
    add(root, "&Cut");
    TTBCustomItem* copy = add(root, "C&opy");
    inLoop([] { QTest::keyPress(QApplication::focusWidget(), Qt::Key_O); });
    EXPECT_EQ(root.PopupAt(300, 300, false, 0, true, false), copy);
    const auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent e(type, Qt::Key_O, Qt::NoModifier, QStringLiteral("o"), repeat);
        QApplication::sendEvent(edit, &e);
    };
    send(QEvent::KeyPress, true);
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(edit->text(), QString());
    send(QEvent::KeyPress, false);
    EXPECT_EQ(edit->text(), QStringLiteral("o"));
}

// The status line follows the selection while the menu is tracked and is cleared after.
TEST_F(Form, TheApplicationHintShowsTheSelectedItemsLongHint)
{
    struct Tips : QObject {
        QStringList seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::StatusTip)
                seen << static_cast<QStatusTipEvent*>(e)->tip();
            return false;
        }
    } tips;
    form.installEventFilter(&tips);
    TTBRootItem root;
    add(root, "&Cut")->SetHint(QStringLiteral("Cut|Moves the selection to the clipboard"));
    add(root, "&Paste")->SetHint(QStringLiteral("Inserts the clipboard"));
    inLoop([] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(root.PopupAt(300, 300, false, 0, true, false), nullptr);
    form.removeEventFilter(&tips);
    EXPECT_EQ(tips.seen, QStringList({QStringLiteral("Moves the selection to the clipboard"),
                                      QStringLiteral("Inserts the clipboard"), QString()}));
}

// Resting on an item that shows hints brings up its tool tip; moving to one that does not,
// or a key, takes it away.
TEST_F(Form, ToolTipsFollowThePointerWhileTheMenuIsOpen)
{
    TTBRootItem root;
    TTBCustomItem* cut = add(root, "&Cut");
    cut->SetHint(QStringLiteral("Cut out|Moves the selection to the clipboard"));
    cut->SetOptions(TTBItemOptions{tboShowHint});
    add(root, "&Paste")->SetHint(QStringLiteral("Paste in"));
    QString first;
    bool goneOnAnotherItem = false, backAgain = false, goneOnAKey = false;
    inLoop([&] {
        TTBPopupWindow* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        const auto over = [&](int i) {
            const gui::TRect& b = popup->View()->Viewers(i)->BoundsRect;
            return popup->clientToWindow(QPoint(b.Left + 4, b.Top + 3));
        };
        QTest::mouseMove(popup, over(0));
        if (testsupport::waitUntil([] { return QToolTip::isVisible(); }))
            first = QToolTip::text();
        QTest::mouseMove(popup, over(1));
        goneOnAnotherItem = testsupport::waitUntil([] { return !QToolTip::isVisible(); });
        QTest::mouseMove(popup, over(0));
        backAgain = testsupport::waitUntil([] { return QToolTip::isVisible(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        goneOnAKey = testsupport::waitUntil([] { return !QToolTip::isVisible(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(root.Popup(300, 300, false), nullptr);
    EXPECT_EQ(first, QStringLiteral("Cut out"));
    EXPECT_TRUE(goneOnAnotherItem);
    EXPECT_TRUE(backAgain);
    EXPECT_TRUE(goneOnAKey);
}

TEST_F(Form, AClickOnAnItemRunsItAfterTheLoop)
{
    TTBRootItem root;
    add(root, "One");
    TTBCustomItem* two = add(root, "Two");
    int clicks = 0;
    two->OnClick = [&](TTBCustomItem*) { ++clicks; };
    inLoop([&] {
        TTBPopupWindow* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        TTBItemViewer* v = popup->View()->Viewers(1);
        const QPoint at = popup->clientToWindow(QPoint(v->BoundsRect.Left + 4, v->BoundsRect.Top + 3));
        QTest::mouseMove(popup, at);
        QTest::mouseClick(popup, Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(root.Popup(300, 300, false), two);
    EXPECT_EQ(clicks, 0);  // a deferred click
    ASSERT_TRUE(testsupport::waitUntil([&] { return clicks == 1; }));
}

TEST_F(Form, APressOnAnotherWidgetEndsThePopupAndReachesThatWidget)
{
    TTBRootItem root;
    add(root, "One");
    inLoop([&] { QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 20)); });
    EXPECT_EQ(root.Popup(300, 300, false), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return target->presses == 1; }));
}

TEST_F(Form, AnotherGrabOrAModalDialogEndsTheLoop)
{
    TTBRootItem root;
    add(root, "One");
    inLoop([&] {
        target->grabMouse();
        QTest::mouseMove(&form, QPoint(5, 5));
    });
    EXPECT_EQ(root.Popup(300, 300, false), nullptr);
    target->releaseMouse();

    QDialog dialog(&form);
    dialog.setWindowModality(Qt::ApplicationModal);
    inLoop([&] { dialog.show(); });
    EXPECT_EQ(root.Popup(300, 300, false), nullptr);
    EXPECT_EQ(openPopup(), nullptr);
    dialog.hide();
}

// A submenu whose opening fails.
class Failing : public TTBSubmenuItem {
public:
    void FirePopup(TTBCustomItem*, bool) override { throw gui::Exception(QStringLiteral("popup failed")); }
};

TEST_F(Form, AnExceptionInsideTheLoopReachesTheCallerWithTheCaptureReleased)
{
    TTBRootItem root;
    TTBCustomItem* sub = add(root, "&Sub", new Failing);
    add(*sub, "Inner");
    inLoop([] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    });
    bool thrown = false;
    try {
        root.Popup(300, 300, false);
    } catch (const gui::Exception& e) {
        thrown = true;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(openPopup(), nullptr);
    }
    EXPECT_TRUE(thrown);
}

TEST_F(Form, TheRightButtonsReleaseThatOpenedAPopupIsIgnored)
{
    TTBRootItem root;
    add(root, "One");
    inLoop([&] {
        // The release that belongs to the press which opened the menu, outside the menu.
        QTest::mouseRelease(&form, Qt::RightButton, {}, QPoint(150, 100));
        QTimer::singleShot(0, qApp, [&] {
            ASSERT_NE(openPopup(), nullptr);
            QTest::mousePress(openPopup(), Qt::RightButton, {}, QPoint(1, 1));
            QTest::mouseRelease(&form, Qt::RightButton, {}, QPoint(150, 100));
        });
    });
    EXPECT_EQ(root.Popup(300, 300, true), nullptr);
    EXPECT_EQ(openPopup(), nullptr);
}

TEST_F(Form, WithTheLeftButtonHeldKeysDoNothing)
{
    TTBRootItem root;
    add(root, "&One");
    TTBCustomItem* two = add(root, "&Two");
    inLoop([&] {
        TTBPopupWindow* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        const QPoint blank(1, 1);  // the frame: no item
        QTest::mousePress(popup, Qt::LeftButton, {}, blank);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O);
        QTest::mouseRelease(popup, Qt::LeftButton, {}, blank);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
    });
    EXPECT_EQ(root.PopupAt(300, 300, false, 0, true, false), two);

    // F1 still asks for help, with the selected item's context.
    two->SetHelpContext(42);
    std::vector<int> contexts;
    gui::setHelpContextHandler([&](int context) { contexts.push_back(context); });
    inLoop([&] {
        TTBPopupWindow* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        TTBItemViewer* v = popup->View()->Viewers(1);
        const QPoint at = popup->clientToWindow(QPoint(v->BoundsRect.Left + 4, v->BoundsRect.Top + 3));
        QTest::mouseMove(popup, at);
        QTest::mousePress(popup, Qt::LeftButton, {}, at);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QTest::mouseRelease(popup, Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(root.PopupAt(300, 300, false, 0, true, false), nullptr);
    gui::setHelpContextHandler(nullptr);
    EXPECT_EQ(contexts, std::vector<int>{42});
}

// A menu bar: Alt-style tracking entered with the selection carried out at once.
TEST_F(Form, AMenuBarOpensItsMenuAndEndsOnAPressOnItsEmptyPart)
{
    TTBRootItem bar;
    TTBCustomItem* file = add(bar, "&File", new TTBSubmenuItem);
    add(*file, "&New");
    TTBCustomItem* open = add(*file, "&Open");
    add(bar, "&Edit", new TTBSubmenuItem);
    tbtest::HostWindow host(&bar, true, nullptr, &form);
    host.view->Style |= vstMenuBar;
    host.autoSize = false;
    host.setGeometry(0, 0, 200, 22);
    host.show();
    host.view->ValidatePositions();
    host.view->Select(host.view->Viewers(0));
    inLoop([] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    int clicks = 0;
    open->OnClick = [&](TTBCustomItem*) { ++clicks; };
    EXPECT_EQ(host.view->EnterModalLoop(2), open);
    EXPECT_FALSE(host.view->State & vsTracking);
    ASSERT_TRUE(testsupport::waitUntil([&] { return clicks == 1; }));

    host.view->Select(host.view->Viewers(0));
    inLoop([&] {
        ASSERT_NE(openPopup(), nullptr);
        QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(190, 10));
    });
    EXPECT_EQ(host.view->EnterModalLoop(2), nullptr);
    EXPECT_EQ(openPopup(), nullptr);
}

// A popup window that records its notices.
class Recording : public TTBPopupWindow {
public:
    using TTBPopupWindow::TTBPopupWindow;
    std::intptr_t PopupNotify(std::intptr_t what) override
    {
        notices->push_back(int(what));
        return what == pnAboutToAnimate ? answer : 0;
    }
    std::vector<int>* notices = nullptr;
    std::intptr_t answer = 0;
};

class RecordingItem : public TTBRootItem {
public:
    TTBPopupWindow* PopupWindowClass(gui::Component* owner, TTBView* parentView, TTBCustomItem* item,
                                     bool customizing) override
    {
        auto* w = new Recording(owner, parentView, item, customizing);
        w->notices = &notices;
        w->answer = answer;
        return w;
    }
    std::vector<int> notices;
    std::intptr_t answer = 0;
};

TEST(PopupWindow, NoticesAroundShowing)
{
    gui::reserveMessages();
    struct Case {
        const char* name;
        bool animation, fade, selectFirst;
        std::intptr_t answer;
        std::vector<int> want;
    } cases[] = {
        {"animation off", false, true, false, 0, {3}},
        {"fade", true, true, false, 0, {1, 2}},
        {"a subclass shows at once", true, true, false, 1, {1, 3}},
        {"opened by keyboard", true, true, true, 0, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::FakeSystemSettings settings;
        settings->MenuAnimation = c.animation;
        settings->MenuFade = c.fade;
        RecordingItem root;
        root.answer = c.answer;
        add(root, "One");
        std::unique_ptr<gui::Window> w(root.CreateItemPopup(nullptr, nullptr, false, c.selectFirst, false, {50, 50}, 0));
        ASSERT_TRUE(testsupport::waitUntil([&] { return root.notices.size() >= c.want.size(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(root.notices, c.want);
        // WM_CLOSE leaves it open.
        w->close();
        EXPECT_TRUE(w->isVisible());
    }
}

TEST(PopupWindow, MenusOfATrackedMenuBarAfterTheFirstDoNotAnimate)
{
    gui::reserveMessages();
    gui::FakeSystemSettings settings;
    settings->MenuAnimation = true;
    settings->MenuFade = true;
    TTBRootItem bar;
    auto* first = new RecordingItem;
    auto* second = new RecordingItem;
    add(bar, "&A", first);
    add(bar, "&B", second);
    add(*first, "x");
    add(*second, "y");
    for (TTBCustomItem* i : {static_cast<TTBCustomItem*>(first), static_cast<TTBCustomItem*>(second)})
        i->SetItemStyle(i->ItemStyle() | tbisHasSubmenu);
    tbtest::HostWindow host(&bar, true);
    host.show();
    host.view->ValidatePositions();
    host.view->State |= vsTracking;
    host.view->Select(host.view->Viewers(0), true);
    host.view->OpenChildPopup(false);
    host.view->Select(host.view->Viewers(1), true);
    host.view->OpenChildPopup(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first->notices.empty() && !second->notices.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(first->notices.front(), 1);
    EXPECT_EQ(second->notices, (std::vector<int>{3}));
    host.view->CloseChildPopups();
    host.view->State &= ~vsTracking;
}

gui::TColor pixelOf(gui::Window& w, int x, int y)
{
    QImage surface = gui::Canvas::makeSurface(w.size(), 1);
    gui::Canvas canvas(surface);
    w.PrintTo(canvas, gui::PRF_NONCLIENT | gui::PRF_CLIENT | gui::PRF_ERASEBKGND);
    return gui::fromQRgb(surface.pixel(x, y));
}

TEST(PopupWindow, FrameFlatAndRaised)
{
    TTBRootItem root;
    add(root, "One");
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat" : "raised");
        gui::FakeSystemSettings settings;
        settings->FlatMenus = flat;
        settings->MenuAnimation = false;
        TTBPopupWindow w(nullptr, nullptr, &root, false);
        w.View()->ValidatePositions();
        const int r = w.width() - 1, b = w.height() - 1;
        const auto rgb = [](gui::TColor c) { return gui::ColorToRGB(c); };
        struct Probe {
            int x, y;
            gui::TColor want;
        };
        const std::vector<Probe> probes =
            flat ? std::vector<Probe>{{0, 0, gui::clBtnShadow}, {r, b, gui::clBtnShadow}, {1, 1, gui::clMenu},
                                      {2, 2, gui::clMenu}, {r - 2, b - 2, gui::clMenu}}
                 : std::vector<Probe>{{0, 0, gui::cl3DLight},     {1, 1, gui::clBtnHighlight}, {2, 2, gui::clBtnFace},
                                      {r, b, gui::cl3DDkShadow},  {r - 1, b - 1, gui::clBtnShadow},
                                      {r - 2, b - 2, gui::clBtnFace}};
        for (const Probe& p : probes)
            EXPECT_EQ(rgb(pixelOf(w, p.x, p.y)), rgb(p.want)) << p.x << "," << p.y;
    }
}

TEST(PopupWindow, ScrollArrowsOfALongMenu)
{
    gui::FakeMonitors screens({{gui::Rect(0, 0, 400, 200), gui::Rect(0, 0, 400, 200)}});
    gui::FakeSystemSettings settings;
    settings->MenuAnimation = false;
    TTBRootItem root;
    for (int i = 0; i < 40; ++i)
        add(root, "Item");
    std::unique_ptr<gui::Window> w(root.CreateItemPopup(nullptr, nullptr, false, false, false, {10, 10}, 0));
    auto* popup = static_cast<TTBPopupWindow*>(w.get());
    EXPECT_LE(popup->height(), 200);
    ASSERT_TRUE(popup->View()->ShowScrollDown());
    EXPECT_FALSE(popup->View()->ShowScrollUp());
    const gui::TRect client = popup->ClientBounds();
    const int cx = client.Left + client.Width() / 2, cy = client.Bottom - 19 + 19 / 2 - 1;
    const auto rgb = [](gui::TColor c) { return gui::ColorToRGB(c); };
    const gui::TColor text = rgb(gui::clMenuText), back = rgb(gui::clMenu);
    struct Probe {
        int dx, dy;
        gui::TColor want;
    } probes[] = {{-3, 0, text}, {3, 0, text}, {0, 3, text}, {0, 1, text}, {-4, 0, back}, {4, 0, back},
                  {0, 4, back},  {-3, 1, back}, {-2, 1, text}, {0, -1, back}};
    for (const Probe& p : probes)
        EXPECT_EQ(rgb(pixelOf(*popup, cx + p.dx, cy + p.dy)), p.want) << p.dx << "," << p.dy;
}

} // namespace
} // namespace toolbar
