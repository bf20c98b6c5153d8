// What a screen reader sees, in process: the objects of a menu bar, a toolbar and a popup
// menu (roles, names, states, key bindings, the tree), default actions that return before
// the menu loop runs, and objects of a closed menu that are gone. (The events need an active
// bridge: the atspi tests check them.)
#include "platform/gui/core/Messages.h"
#include "tests/support/Wait.h"
#include "tests/toolbar/ViewHost.h"
#include "toolbar/Accessibility.h"
#include "toolbar/Popup.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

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

TTBPopupWindow* openPopup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<TTBPopupWindow*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// An active form with a menu bar (File, Edit) and a toolbar (a button and a drop-down).
class Access : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::reserveMessages();
        InstallAccessibility();

        file = add(menuRoot, "&File", new TTBSubmenuItem);
        add(*file, "&New")->SetShortCut(0x4000 | 'N');
        add(*file, "&Save")->SetEnabled(false);
        add(*file, "", new TTBSeparatorItem);
        add(*file, "&Loop")->SetChecked(true);
        add(menuRoot, "&Edit", new TTBSubmenuItem);
        play = add(barRoot, "&Play");
        auto* effects = static_cast<TTBSubmenuItem*>(add(barRoot, "Effects", new TTBSubmenuItem));
        effects->SetDropdownCombo(true);
        add(*effects, "Echo");

        form.setWindowTitle(QStringLiteral("access"));
        form.setGeometry(20, 20, 300, 100);
        menuBar = std::make_unique<tbtest::HostWindow>(&menuRoot, true, nullptr, &form);
        menuBar->view->Style |= vstMenuBar;
        toolBar = std::make_unique<tbtest::HostWindow>(&barRoot, true, nullptr, &form);
        toolBar->move(0, 40);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == &form; }));
        menuBar->view->ValidatePositions();
        toolBar->view->ValidatePositions();
    }
    void TearDown() override
    {
        toolBar.reset();
        menuBar.reset();
    }

    static QAccessibleInterface* of(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

    TTBRootItem menuRoot, barRoot;
    TTBCustomItem* file = nullptr;
    TTBCustomItem* play = nullptr;
    QWidget form;
    std::unique_ptr<tbtest::HostWindow> menuBar, toolBar;
};

TEST_F(Access, ObjectsOfAMenuBarAToolbarAndAPopup)
{
    QAccessibleInterface* bar = of(menuBar.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::MenuBar);
    EXPECT_EQ(bar->text(QAccessible::Accelerator), AltKeyName());
    EXPECT_EQ(bar->parent(), of(&form));
    ASSERT_EQ(bar->childCount(), 2);
    EXPECT_EQ(of(toolBar.get())->role(), QAccessible::ToolBar);

    std::unique_ptr<gui::Window> popup(file->CreateItemPopup(nullptr, nullptr, false, false, false, gui::Point(50, 50), 0));
    QAccessibleInterface* menu = of(popup.get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    ASSERT_EQ(menu->childCount(), 4);

    struct Case {
        const char* name;
        QAccessibleInterface* object;
        QAccessible::Role role;
        bool hasPopup, disabled, checked;
        QString action;
        QStringList keys;
    };
    const Case cases[] = {
        {"File", bar->child(0), QAccessible::MenuItem, true, false, false, "Open", {"Alt+f"}},
        {"Edit", bar->child(1), QAccessible::MenuItem, true, false, false, "Open", {"Alt+e"}},
        {"Play", of(toolBar.get())->child(0), QAccessible::PushButton, false, false, false, "Press", {"Alt+p"}},
        {"Effects", of(toolBar.get())->child(1), QAccessible::ButtonMenu, true, false, false, "Open", {}},
        {"New", menu->child(0), QAccessible::MenuItem, false, false, false, "Execute", {"n", "Ctrl+N"}},
        {"Save", menu->child(1), QAccessible::MenuItem, false, true, false, "", {}},
        {"", menu->child(2), QAccessible::Separator, false, true, false, "", {}},
        {"Loop", menu->child(3), QAccessible::MenuItem, false, false, true, "Execute", {"l"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.object, nullptr);
        EXPECT_TRUE(c.object->isValid());
        EXPECT_EQ(c.object->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(c.object->role(), c.role);
        const QAccessible::State s = c.object->state();
        EXPECT_EQ(bool(s.hasPopup), c.hasPopup);
        EXPECT_EQ(bool(s.disabled), c.disabled);
        EXPECT_EQ(bool(s.checked), c.checked);
        EXPECT_FALSE(s.invisible);
        QAccessibleActionInterface* actions = c.object->actionInterface();
        ASSERT_NE(actions, nullptr);
        const QStringList names = actions->actionNames();
        EXPECT_EQ(names.value(0) == QAccessibleActionInterface::setFocusAction() ? QString() : names.value(0), c.action);
        EXPECT_EQ(c.action.isEmpty() ? QStringList() : actions->keyBindingsForAction(c.action), c.keys);
        EXPECT_EQ(c.object->parent()->childAt(c.object->rect().center().x(), c.object->rect().center().y()),
                  c.object);
    }
    // The popup opened from no item is named by its window; the parent of each item is its view.
    EXPECT_EQ(menu->child(0)->parent(), menu);
    EXPECT_EQ(menu->indexOfChild(menu->child(3)), 3);
}

// A client's request returns at once; the toolbar button is pressed afterwards.
TEST_F(Access, TheDefaultActionOfAnIdleButtonRunsAfterTheCallReturns)
{
    int clicks = 0;
    play->OnClick = [&](TTBCustomItem*) { ++clicks; };
    QAccessibleInterface* button = of(toolBar.get())->child(0);
    button->actionInterface()->doAction(QStringLiteral("Press"));
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return clicks == 1; }));
    EXPECT_FALSE(toolBar->view->State & vsTracking);
}

// "Open" on File starts tracking later; inside the loop File's action is "Close", which ends
// it, and the popup's objects go with it.
TEST_F(Access, OpeningAndClosingAMenuThroughItsMenuBarItem)
{
    QAccessibleInterface* bar = of(menuBar.get());
    QAccessibleInterface* fileObject = bar->child(0);
    fileObject->actionInterface()->doAction(QStringLiteral("Open"));
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_FALSE(menuBar->view->State & vsTracking);

    QAccessible::Id newId = 0;
    bool inside = false;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        TTBPopupWindow* popup = openPopup();
        if (!popup || inside)
            return;
        inside = true;
        QAccessibleInterface* menu = of(popup);
        EXPECT_EQ(menu->text(QAccessible::Name), QStringLiteral("File"));
        EXPECT_EQ(menu->parent(), fileObject);
        EXPECT_EQ(fileObject->childCount(), 1);
        EXPECT_EQ(fileObject->child(0), menu);
        EXPECT_TRUE(fileObject->state().focused);
        EXPECT_EQ(menu->focusChild(), menu->child(0));
        newId = QAccessible::uniqueId(menu->child(0));
        EXPECT_EQ(fileObject->actionInterface()->actionNames().value(0), QStringLiteral("Close"));
        fileObject->actionInterface()->doAction(QStringLiteral("Close"));
    });
    step.start(5);
    ASSERT_TRUE(testsupport::waitUntil([&] { return inside && !(menuBar->view->State & vsTracking); }));
    step.stop();
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_NE(newId, 0u);
    EXPECT_EQ(QAccessible::accessibleInterface(newId), nullptr);
    EXPECT_TRUE(fileObject->isValid());
    EXPECT_EQ(fileObject->childCount(), 0);
}

// A viewer that goes while a client holds its object: the cache forgets it, and the view's
// object lists what is left.
TEST_F(Access, AnObjectOfARemovedItemIsGone)
{
    QAccessibleInterface* bar = of(menuBar.get());
    const QAccessible::Id editId = QAccessible::uniqueId(bar->child(1));
    delete menuRoot.ItemAt(1);
    EXPECT_EQ(QAccessible::accessibleInterface(editId), nullptr);
    EXPECT_EQ(bar->childCount(), 1);
}

} // namespace
} // namespace toolbar
