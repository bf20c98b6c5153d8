// Toolbars in a form's docks, offscreen: a full-size menu bar wraps as the form narrows, a
// chevron toolbar squeezed by its row puts its last items behind the chevron, a floating
// wrap toolbar's sizes, and the menu bar's keys and shortcuts from anywhere in the form.
#include "tests/toolbar/DockFixtures.h"
#include "tests/toolbar/ViewTestItems.h"
#include "toolbar/ModalHandler.h"
#include "toolbar/Popup.h"
#include "toolbar/Toolbar.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace toolbar {
namespace {

using tbtest::DockForm;
using tbtest::FixedItem;

std::vector<FixedItem*> fill(TTBCustomToolbar& bar, int n, int width, int height = 22)
{
    std::vector<FixedItem*> items;
    bar.BeginUpdate();
    for (int i = 0; i < n; ++i) {
        auto* item = new FixedItem(width, height);
        item->SetCaption(QStringLiteral("I%1").arg(i));
        bar.Items()->AppendItem(item);
        items.push_back(item);
    }
    bar.View()->RecreateAllViewers();
    bar.EndUpdate();
    return items;
}

std::vector<TTBCustomItem*> shownItems(TTBView& v)
{
    std::vector<TTBCustomItem*> out;
    for (int i = 0; i < v.ViewerCount(); ++i)
        if (v.Viewers(i)->Show && !dynamic_cast<TTBChevronItem*>(v.Viewers(i)->Item()))
            out.push_back(v.Viewers(i)->Item());
    return out;
}

TTBItemViewer* chevronOf(TTBView& v)
{
    for (int i = 0; i < v.ViewerCount(); ++i)
        if (dynamic_cast<TTBChevronItem*>(v.Viewers(i)->Item()))
            return v.Viewers(i);
    return nullptr;
}

class Toolbars : public DockForm {
protected:
    TTBCustomToolbar* addToolbar(TTBDock* dock, int n, int width, int row = 0)
    {
        auto* bar = new TTBCustomToolbar(form);
        bar->SetName(QStringLiteral("TB%1").arg(++count));
        fill(*bar, n, width);
        bar->SetDockRow(row);
        bar->SetParent(dock);
        return bar;
    }
    int count = 0;
};

TEST_F(Toolbars, AFullSizeMenuBarWrapsAsTheFormNarrows)
{
    TTBCustomToolbar* bar = addToolbar(top, 10, 40);
    bar->SetMenuBar(true);
    EXPECT_TRUE(bar->FullSize());
    EXPECT_EQ(bar->ShrinkMode(), tbsmWrap);
    EXPECT_FALSE(bar->CloseButton());
    EXPECT_TRUE(bar->ProcessShortCuts());
    const int oneLine = top->height();
    EXPECT_EQ(bar->WrappedLines, 1);
    form->resize(250, 400);
    ASSERT_TRUE(testsupport::waitUntil([&] { return top->height() > oneLine; }));
    EXPECT_GE(bar->WrappedLines, 2);
    EXPECT_EQ(shownItems(*bar->View()).size(), 10u);
    EXPECT_LE(bar->geometry().right(), top->width());
    form->resize(600, 400);
    ASSERT_TRUE(testsupport::waitUntil([&] { return top->height() == oneLine; }));
}

TEST_F(Toolbars, ASqueezedChevronToolbarHidesItsLastItemsBehindTheChevron)
{
    TTBCustomToolbar* first = addToolbar(top, 5, 40);
    TTBCustomToolbar* second = addToolbar(top, 8, 30);
    const std::vector<TTBCustomItem*> all = shownItems(*second->View());
    ASSERT_EQ(all.size(), 8u);
    form->resize(first->width() + 150, 400);
    ASSERT_TRUE(testsupport::waitUntil([&] { return shownItems(*second->View()).size() < 8; }));
    const std::vector<TTBCustomItem*> shown = shownItems(*second->View());
    // The first items stay, in order; the chevron is 12 pixels at the end.
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), all.begin()));
    TTBItemViewer* chevron = chevronOf(*second->View());
    ASSERT_TRUE(chevron && chevron->Show);
    EXPECT_EQ(chevron->BoundsRect.Width(), 12);
    EXPECT_EQ(first->y(), second->y());

    QPointer<gui::Window> popup =
        second->ToolbarChevron()->CreateItemPopup(second->View(), chevron, false, false, false, {}, 0);
    auto* window = dynamic_cast<TTBPopupWindow*>(popup.data());
    ASSERT_NE(window, nullptr);
    window->View()->ValidatePositions();
    const std::vector<TTBCustomItem*> listed = shownItems(*window->View());
    EXPECT_EQ(listed, std::vector<TTBCustomItem*>(all.begin() + long(shown.size()), all.end()));
    second->View()->CloseChildPopups();

    // Narrower than both minimum lengths: the row wraps, one toolbar a row (which one goes
    // first is the dock's sort order's, as both ask for the same place).
    const int oneRow = top->height();
    form->resize(60, 400);
    ASSERT_TRUE(testsupport::waitUntil([&] { return first->y() != second->y(); }));
    EXPECT_GT(top->height(), oneRow);
}

TEST_F(Toolbars, ItemsAddedToADockedToolbarAllShow)
{
    auto* bar = new TTBCustomToolbar(form);
    bar->SetParent(top);
    for (int i = 0; i < 6; ++i)
        bar->Items()->AppendItem(new FixedItem(30, 22));
    EXPECT_EQ(shownItems(*bar->View()).size(), 6u);
    EXPECT_GE(bar->ClientBounds().Width(), 180);
    EXPECT_FALSE(chevronOf(*bar->View())->Show);
}

TEST_F(Toolbars, AToolbarFilledWhileItsFormIsHiddenShowsItsItemsOnceShown)
{
    form->hide();
    auto* bar = new TTBCustomToolbar(form);
    bar->SetParent(top);
    for (int i = 0; i < 6; ++i)
        bar->Items()->AppendItem(new FixedItem(30, 22));
    form->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return bar->isVisible(); }));
    EXPECT_GE(bar->ClientBounds().Width(), 180);
    // The ring (border and grip) is all that is left around the client area.
    EXPECT_LT(bar->width() - bar->ClientBounds().Width(), 20);
    EXPECT_EQ(shownItems(*bar->View()).size(), 6u);
}

TEST_F(Toolbars, TheFloatingSizesOfAWrapToolbar)
{
    TTBCustomToolbar* bar = addToolbar(top, 5, 20);
    bar->SetShrinkMode(tbsmWrap);
    bar->SetFloating(true);
    std::vector<TTBFloatingSize> sizes;
    bar->GetFloatingSizes(sizes);
    // Floating margins 4 + 4 across and 2 + 1 down.
    const std::vector<TTBFloatingSize> want = {{108, 25, 1}, {68, 47, 2}, {48, 69, 3}, {28, 113, 5}};
    EXPECT_EQ(sizes, want);
    EXPECT_EQ(bar->FloatRightX(), 0);
    bar->SetFloatRightX(48);
    EXPECT_EQ(bar->View()->WrappedLines, 3);
    EXPECT_EQ(bar->size(), QSize(48, 69));
}

class MenuBarKeys : public Toolbars {
protected:
    void SetUp() override
    {
        Toolbars::SetUp();
        AddKeyMenuUser();
        SetMenuBeep([this] { ++beeps; });
        menuBar = new TTBCustomToolbar(form);
        menuBar->SetName(QStringLiteral("MenuBar"));
        file = new TTBSubmenuItem;
        file->SetCaption(QStringLiteral("&File"));
        menuBar->Items()->AppendItem(file);
        open = new TTBCustomItem;
        open->SetCaption(QStringLiteral("&Open"));
        open->SetShortCut(gui::ShortCut('O', false, true, false));
        file->AppendItem(open);
        auto* edit = new TTBSubmenuItem;
        edit->SetCaption(QStringLiteral("&Edit"));
        menuBar->Items()->AppendItem(edit);
        menuBar->SetMenuBar(true);
        menuBar->SetParent(top);
        line = new QLineEdit(form);
        line->setGeometry(20, 200, 100, 24);
        line->show();
        line->setFocus();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == line; }));
        open->OnClick = [this](TTBCustomItem*) { ++opens; };
    }
    void TearDown() override
    {
        SetMenuBeep(nullptr);
        RemoveKeyMenuUser();
        Toolbars::TearDown();
    }
    static TTBPopupWindow* openPopup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<TTBPopupWindow*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }
    // Runs step from a timer once ready holds: the menu loop is a nested event loop.
    void when(std::function<bool()> ready, std::function<void()> step)
    {
        auto* timer = new QTimer(form);
        QObject::connect(timer, &QTimer::timeout, [timer, ready = std::move(ready), step = std::move(step)] {
            if (!ready())
                return;
            timer->stop();
            timer->deleteLater();
            step();
        });
        timer->start(5);
    }
    bool tracking() const { return menuBar->View()->State & vsTracking; }

    TTBCustomToolbar* menuBar = nullptr;
    TTBSubmenuItem* file = nullptr;
    TTBCustomItem* open = nullptr;
    QLineEdit* line = nullptr;
    int beeps = 0;
    int opens = 0;
};

TEST_F(MenuBarKeys, AltFOpensFileAndEnterRunsTheCommand)
{
    bool sawPopup = false;
    when([] { return openPopup() != nullptr; }, [&] {
        TTBPopupWindow* p = openPopup();
        sawPopup = p && p->View()->ParentItem() == file;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(line, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(sawPopup);
    ASSERT_TRUE(testsupport::waitUntil([&] { return opens == 1; }));
    EXPECT_EQ(line->text(), QString());
    EXPECT_EQ(beeps, 0);
}

TEST_F(MenuBarKeys, AnAltTapSelectsTheBarAndASecondLeavesIt)
{
    bool entered = false;
    when([this] { return tracking(); }, [&] {
        entered = true;
        EXPECT_EQ(menuBar->View()->Selected(), menuBar->View()->Viewers(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    });
    QTest::keyClick(line, Qt::Key_Alt);
    EXPECT_TRUE(entered);
    EXPECT_FALSE(menuBar->View()->State & vsTracking);
    EXPECT_EQ(openPopup(), nullptr);
    // The second tap's release came after the loop: it must not open the bar again.
    EXPECT_FALSE(menuBar->View()->State & vsTracking);
    EXPECT_EQ(menuBar->View()->Selected(), nullptr);
}

TEST_F(MenuBarKeys, F10SelectsTheBar)
{
    bool entered = false;
    when([this] { return tracking(); }, [&] {
        entered = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(line, Qt::Key_F10);
    EXPECT_TRUE(entered);
    EXPECT_FALSE(tracking());
    EXPECT_EQ(beeps, 0);
}

TEST_F(MenuBarKeys, AnUnmatchedAltLetterBeepsOnce)
{
    QTest::keyClick(line, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(line->text(), QString());
}

TEST_F(MenuBarKeys, AShortCutRunsWithTheFocusInAnotherControl)
{
    QTest::keyClick(line, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] { return opens == 1; }));
    // Shortcuts of items not shown still run.
    open->SetVisible(false);
    QTest::keyClick(line, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] { return opens == 2; }));
}

} // namespace
} // namespace toolbar
