// A view driven by direct calls: accelerators, keys, hover delays and scroll bands on a
// virtual clock, the wheel, where inserted items go, and what recent-file items ask.
#include "platform/gui/SystemSettings.h"
#include "platform/gui/core/Clock.h"
#include "tests/toolbar/ViewTestItems.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace toolbar {
namespace {

using namespace std::chrono_literals;
using tbtest::FixedItem;
using tbtest::HostWindow;
using tbtest::PopupItem;

class Views : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetWindowFromPoint([this](QPoint) { return under; });
    }
    void TearDown() override { SetWindowFromPoint(nullptr); }
    QWidget* under = nullptr;
};

TTBCustomItem* add(TTBCustomItem& parent, const char16_t* caption, bool enabled = true)
{
    auto* item = new TTBCustomItem;
    item->SetCaption(QString::fromUtf16(caption));
    item->SetEnabled(enabled);
    parent.AppendItem(item);
    return item;
}

TEST_F(Views, Accelerators)
{
    TTBRootItem root;
    add(root, u"&Save");
    add(root, u"&Send");
    TTBCustomItem* open = add(root, u"&Open");
    add(root, u"Print");
    add(root, u"&Quit", false);
    add(root, u"Paste");
    add(root, u"&\u00C9migr\u00E9");
    HostWindow host(&root, false);
    TTBView& view = *host.view;
    view.ValidatePositions();
    struct Case {
        const char16_t* key;
        int start;
        int want;
        bool unique;
    } cases[] = {
        {u"s", -1, 0, false}, {u"S", 0, 1, false}, {u"s", 1, 0, false}, {u"o", -1, 2, true},
        {u"p", -1, 3, true},  {u"p", 3, 5, true},  {u"q", -1, 4, true}, {u"\u00E9", -1, 6, true},
        {u"z", -1, -1, false}, {u" ", -1, -1, false},
    };
    for (const Case& c : cases) {
        bool unique = !c.unique;
        TTBItemViewer* got = view.FindAccelerator(c.start < 0 ? nullptr : view.Viewers(c.start),
                                                  QString::fromUtf16(c.key), unique, false);
        EXPECT_EQ(got ? got->IndexInView() : -1, c.want) << QString::fromUtf16(c.key).toStdString() << c.start;
        EXPECT_EQ(unique, c.unique) << QString::fromUtf16(c.key).toStdString() << c.start;
    }
    bool unique = false;
    EXPECT_EQ(view.FindAccelerator(nullptr, QStringLiteral("q"), unique, true), nullptr) << "enabled only";

    // What the loop does with a typed character: select; carry out only a unique hit.
    const auto type = [&](const char* key) {
        view.DoneActionData = {};
        bool u = false;
        if (TTBItemViewer* v = view.FindAccelerator(view.Selected(), QString::fromLatin1(key), u, false)) {
            view.Select(v);
            if (u)
                view.ExecuteSelected(true);
        }
    };
    type("s");
    EXPECT_EQ(view.Selected()->IndexInView(), 0);
    EXPECT_EQ(view.DoneActionData.DoneAction, tbdaNone) << "two explicit matches select only";
    type("o");
    EXPECT_EQ(view.DoneActionData.DoneAction, tbdaClickItem);
    EXPECT_EQ(view.DoneActionData.ClickItem, open);
    EXPECT_TRUE(view.DoneActionData.Sound) << "clicked in a popup";
    type("q");
    EXPECT_EQ(view.Selected()->IndexInView(), 4);
    EXPECT_EQ(view.DoneActionData.DoneAction, tbdaCancel) << "a disabled unique match ends without a click";
    EXPECT_EQ(view.DoneActionData.ClickItem, nullptr);
}

// A menu bar with File > (Open, Recent > (a, b), Exit) as toolbar views and popups.
struct MenuBar {
    MenuBar()
    {
        file = new PopupItem("&File");
        root.AppendItem(file);
        add(*file, u"&Open");
        recent = new PopupItem("&Recent");
        file->AppendItem(recent);
        add(*recent, u"a");
        add(*recent, u"b");
        exit = add(*file, u"E&xit");
        edit = new PopupItem("&Edit");
        root.AppendItem(edit);
        add(*edit, u"Cu&t");
        bar = std::make_unique<HostWindow>(&root, true);
        bar->view->Style |= vstMenuBar;
        bar->view->ValidatePositions();
    }
    ~MenuBar() { bar.reset(); }
    TTBView& view() { return *bar->view; }
    TTBView* popupView(PopupItem* item) { return item->popup ? item->popup->view.get() : nullptr; }
    TTBRootItem root;
    PopupItem* file;
    PopupItem* recent;
    PopupItem* edit;
    TTBCustomItem* exit;
    std::unique_ptr<HostWindow> bar;
};

TEST_F(Views, KeysWalkAndEscapeGoesOneLevelBack)
{
    MenuBar m;
    TTBView& bar = m.view();
    bar.Select(bar.Viewers(0));
    int key = gui::VK_DOWN;
    bar.ViewKeyDown(key, 0);
    EXPECT_EQ(key, 0);
    ASSERT_NE(m.popupView(m.file), nullptr) << "Down in a horizontal bar opens the menu";
    EXPECT_TRUE(m.file->calls.back().selectFirst);
    EXPECT_FALSE(m.file->calls.back().asSubmenu);
    TTBView* filePopup = m.popupView(m.file);
    EXPECT_EQ(filePopup->Selected()->Item()->Caption(), QStringLiteral("&Open"));

    key = gui::VK_DOWN;
    filePopup->ViewKeyDown(key, 0);
    EXPECT_EQ(filePopup->Selected()->Item(), m.recent);
    key = gui::VK_RIGHT;
    filePopup->ViewKeyDown(key, 0);
    ASSERT_NE(m.popupView(m.recent), nullptr) << "Right opens the submenu";
    EXPECT_TRUE(m.recent->calls.back().asSubmenu);
    TTBView* recentPopup = m.popupView(m.recent);

    key = gui::VK_END;
    recentPopup->ViewKeyDown(key, 0);
    EXPECT_EQ(recentPopup->Selected()->Item()->Caption(), QStringLiteral("b"));
    key = gui::VK_HOME;
    recentPopup->ViewKeyDown(key, 0);
    EXPECT_EQ(recentPopup->Selected()->Item()->Caption(), QStringLiteral("a"));

    key = gui::VK_ESCAPE;
    recentPopup->ViewKeyDown(key, 0);
    EXPECT_EQ(m.popupView(m.recent), nullptr) << "Escape closes only the second level";
    ASSERT_NE(m.popupView(m.file), nullptr);
    EXPECT_EQ(bar.DoneActionData.DoneAction, tbdaNone);

    key = gui::VK_RIGHT; // on Recent: opens it again
    filePopup->ViewKeyDown(key, 0);
    ASSERT_NE(m.popupView(m.recent), nullptr);
    key = gui::VK_LEFT; // deeper than the first level: back one
    m.popupView(m.recent)->ViewKeyDown(key, 0);
    EXPECT_EQ(m.popupView(m.recent), nullptr);

    key = gui::VK_LEFT; // first-level popup: the bar's previous item
    filePopup->ViewKeyDown(key, 0);
    EXPECT_EQ(bar.Selected()->Item(), m.edit) << "wraps round to Edit";

    bar.CloseChildPopups();
    key = gui::VK_ESCAPE;
    bar.ViewKeyDown(key, 0);
    EXPECT_EQ(bar.DoneActionData.DoneAction, tbdaCancel) << "Escape in the root ends the loop";
}

TEST_F(Views, HoverOpensAndClosesAfterTheDelay)
{
    gui::VirtualClock clock;
    MenuBar m;
    TTBView& bar = m.view();
    bar.SetClock(clock);
    bar.Select(bar.Viewers(0));
    bar.OpenChildPopup(false);
    TTBView* filePopup = m.popupView(m.file);
    ASSERT_NE(filePopup, nullptr);
    EXPECT_EQ(&filePopup->clock(), &clock);

    filePopup->Select(filePopup->Viewers(1), true); // the mouse rests on Recent
    EXPECT_TRUE(filePopup->TimerRunning(tiOpen));
    clock.advance(399ms);
    EXPECT_EQ(m.popupView(m.recent), nullptr);
    clock.advance(1ms);
    ASSERT_NE(m.popupView(m.recent), nullptr) << "opens after the menu show delay";
    EXPECT_FALSE(m.recent->calls.back().selectFirst);

    filePopup->Select(filePopup->Viewers(2), true); // moves on to Exit
    EXPECT_NE(m.popupView(m.recent), nullptr) << "not closed at once";
    clock.advance(399ms);
    EXPECT_NE(m.popupView(m.recent), nullptr);
    clock.advance(1ms);
    EXPECT_EQ(m.popupView(m.recent), nullptr) << "closed after the same delay";
    EXPECT_FALSE(filePopup->TimerRunning(tiClose));
}

struct TallPopup {
    explicit TallPopup(gui::Clock& clock)
    {
        for (int i = 0; i < 45; ++i)
            root.AppendItem(new FixedItem(100, 20, "m"));
        host = std::make_unique<HostWindow>(&root, false);
        host->view->SetClock(clock);
        host->view->MaxHeight = 768;
        host->view->RecalcPositions();
    }
    ~TallPopup() { host.reset(); }
    TTBRootItem root;
    std::unique_ptr<HostWindow> host;
};

TEST_F(Views, ScrollBandsScrollEveryHundredMilliseconds)
{
    gui::VirtualClock clock;
    TallPopup p(clock);
    TTBView& view = *p.host->view;
    under = p.host.get();
    view.HandleMouseMove(p.host->mapToGlobal(QPoint(50, 760)), true);
    EXPECT_TRUE(view.TimerRunning(tiScrollDown));
    clock.advance(99ms);
    EXPECT_EQ(view.ScrollOffset(), 0);
    clock.advance(1ms);
    EXPECT_EQ(view.ScrollOffset(), 11);
    clock.advance(100ms);
    EXPECT_EQ(view.ScrollOffset(), 31);
    clock.advance(1000ms);
    EXPECT_EQ(view.ScrollOffset(), 900 - 768) << "stops at the end";
    EXPECT_FALSE(view.ShowScrollDown());
    clock.advance(200ms);
    EXPECT_FALSE(view.TimerRunning(tiScrollDown)) << "nothing left to scroll: the band stops";

    view.HandleMouseMove(p.host->mapToGlobal(QPoint(50, 5)), true);
    EXPECT_TRUE(view.TimerRunning(tiScrollUp));
    view.HandleMouseMove(p.host->mapToGlobal(QPoint(50, 300)), true);
    EXPECT_FALSE(view.TimerRunning(tiScrollUp)) << "leaving the band stops it";
}

TEST_F(Views, TheWheelScrollsByLinesAndDrains)
{
    gui::VirtualClock clock;
    struct Case {
        int lines;
        std::vector<int> deltas;
        int wantOffset;
    } cases[] = {
        {3, {-120}, 3 * 20 - 9},        // three lines: three items
        {3, {-40, -40, -40}, 3 * 20 - 9}, // fine-grained deltas add up to the same
        {1, {-120, 120}, 1},              // up brings the nearest item to the band's edge
        {0, {-120, -120}, 0},             // no lines: nothing
        {500, {-1, -1}, 31},              // beyond 120 counts as 120: one item per unit, no more
    };
    for (const Case& c : cases) {
        gui::FakeSystemSettings settings;
        settings->WheelScrollLines = c.lines;
        TallPopup p(clock);
        TTBView& view = *p.host->view;
        for (int d : c.deltas)
            view.ViewMouseWheel(d, 0, 0);
        EXPECT_EQ(view.ScrollOffset(), c.wantOffset) << c.lines;
        EXPECT_EQ(view.WheelAccumulator(), 0) << c.lines << ": the accumulator drains";
    }
}

TEST_F(Views, InsertedItemsLandInTheirGroupAndBeforeTheChevron)
{
    TTBRootItem root;
    add(root, u"A");
    auto* group = new TTBCustomItem;
    group->SetCaption(QStringLiteral("G"));
    group->SetItemStyle(group->ItemStyle() | tbisEmbeddedGroup);
    root.AppendItem(group);
    add(*group, u"g1");
    add(*group, u"g2");
    add(root, u"B");
    HostWindow host(&root, true);
    TTBCustomItem chevron;
    chevron.SetCaption(QStringLiteral(">>"));
    host.view->Chevron = &chevron;
    host.view->RecreateAllViewers();
    const auto order = [&] {
        QStringList s;
        for (TTBItemViewer* v : host.view->ViewerList())
            s << v->Item()->Caption() + QString::number(v->GroupLevel);
        return s.join(u' ');
    };
    EXPECT_EQ(order(), QStringLiteral("A0 G0 g11 g21 B0 >>0"));
    auto* gx = new TTBCustomItem;
    gx->SetCaption(QStringLiteral("gx"));
    group->InsertItem(1, gx);
    EXPECT_EQ(order(), QStringLiteral("A0 G0 g11 gx1 g21 B0 >>0")) << "before its next sibling";
    add(*group, u"gz");
    EXPECT_EQ(order(), QStringLiteral("A0 G0 g11 gx1 g21 gz1 B0 >>0")) << "at the end of the group's run";
    add(root, u"C");
    EXPECT_EQ(order(), QStringLiteral("A0 G0 g11 gx1 g21 gz1 B0 C0 >>0")) << "before the chevron";
    group->RemoveItem(gx);
    delete gx;
    EXPECT_EQ(order(), QStringLiteral("A0 G0 g11 g21 gz1 B0 C0 >>0"));
    host.view->ValidatePositions();
    EXPECT_FALSE(host.view->Viewers(1)->Show) << "an embedded group takes no space itself";
    EXPECT_TRUE(host.view->Viewers(2)->Show);
}

TEST_F(Views, OnSelectGivesTheViewerAndItsIndex)
{
    TTBRootItem root;
    add(root, u"first");
    TTBCustomItem* recent = add(root, u"recent.wav");
    std::vector<std::pair<int, bool>> seen;
    recent->OnSelect = [&](TTBCustomItem*, TTBItemViewer* v, bool selecting) { seen.emplace_back(v->IndexInView(), selecting); };
    HostWindow host(&root, false);
    host.view->ValidatePositions();
    host.view->Select(host.view->Viewers(1));
    host.view->Select(host.view->Viewers(0));
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
}

} // namespace
} // namespace toolbar
