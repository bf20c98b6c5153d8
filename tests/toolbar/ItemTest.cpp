// The item tree: operations and what the views hear, options, radio groups, shortcut text
// and search, deferred clicks, control items and actions.
#include "platform/gui/core/Event.h"
#include "tests/toolbar/ViewHost.h"
#include "toolbar/Action.h"
#include "toolbar/Item.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace toolbar {
namespace {

// Records every notification an item sends.
struct Log {
    std::vector<std::string> lines;
    static void proc(void* object, TTBCustomItem*, bool relayed, TTBCustomItem* item, int index, TTBItemChangedAction code)
    {
        static const char* names[] = {"Inserted", "Deleting", "LinkChanged", "BeginUpdate", "EndUpdate",
                                      "Changed", "ChangedNeedsResize", "ViewerClassChanged", "NameChanged",
                                      "SubMenuImagesChanged"};
        std::string s = names[code];
        if (index >= 0)
            s += "(" + std::to_string(index) + ")";
        if (item)
            s += ":" + item->Caption().toStdString();
        if (relayed)
            s += " relayed";
        static_cast<Log*>(object)->lines.push_back(s);
    }
};

std::unique_ptr<TTBCustomItem> makeItem(const char* caption)
{
    auto item = std::make_unique<TTBCustomItem>();
    item->SetCaption(QString::fromLatin1(caption));
    return item;
}

TTBCustomItem* add(TTBCustomItem& parent, const char* caption, gui::TShortCut sc = 0)
{
    auto* item = new TTBCustomItem;
    item->SetCaption(QString::fromLatin1(caption));
    item->SetShortCut(sc);
    parent.AppendItem(item);
    return item;
}

class ItemTree : public ::testing::Test {
protected:
    void SetUp() override { root.RegisterNotification(&Log::proc, &log); }
    void TearDown() override { root.UnregisterNotification(&Log::proc, &log); }
    std::vector<std::string> take() { return std::exchange(log.lines, {}); }
    TTBRootItem root;
    Log log;
};

TEST_F(ItemTree, OperationsAndTheirNotifications)
{
    TTBCustomItem* a = add(root, "a");
    EXPECT_EQ(take(), (std::vector<std::string>{"BeginUpdate", "Inserted(0):a", "EndUpdate"}));
    add(root, "b");
    take();
    TTBCustomItem* c = new TTBCustomItem;
    c->SetCaption(QStringLiteral("c"));
    root.InsertItem(root.Count(), c); // ChildCount appends
    EXPECT_EQ(root.IndexOfItem(c), 2);
    take();

    auto stray = makeItem("x");
    struct Bad {
        const char* what;
        std::function<void()> op;
        const char* text;
    } bad[] = {
        {"already inserted", [&] { root.InsertItem(0, a); }, "Toolbar item already inserted"},
        {"index ChildCount + 1", [&] { root.InsertItem(root.Count() + 1, stray.get()); }, "Toolbar item index out of range"},
        {"negative index", [&] { root.InsertItem(-1, stray.get()); }, "Toolbar item index out of range"},
        {"ItemAt past the end", [&] { root.ItemAt(3); }, "Toolbar item index out of range"},
        {"move to past the end", [&] { root.MoveItem(0, 3); }, "Toolbar item index out of range"},
        {"remove past the end", [&] { root.RemoveItemAt(7); }, "Toolbar item index out of range"},
    };
    for (const Bad& b : bad) {
        try {
            b.op();
            ADD_FAILURE() << b.what << ": no error";
        } catch (const ETBItemError& e) {
            EXPECT_STREQ(e.what(), b.text) << b.what;
        }
        EXPECT_EQ(root.Count(), 3) << b.what;
        EXPECT_EQ(root.ItemAt(0), a) << b.what;
        EXPECT_EQ(stray->Parent(), nullptr) << b.what;
        EXPECT_TRUE(take().empty()) << b.what << ": the tree is unchanged and nobody hears of it";
    }

    root.MoveItem(1, 1);
    EXPECT_TRUE(take().empty()) << "equal indexes: silent";
    root.MoveItem(0, 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"BeginUpdate", "Deleting(0):a", "BeginUpdate", "Inserted(2):a",
                                                "EndUpdate", "EndUpdate"}));
    root.RemoveItemAt(2);
    EXPECT_EQ(take(), (std::vector<std::string>{"Deleting(2):a"}));
    EXPECT_EQ(a->Parent(), nullptr) << "removed, not freed";
    delete a;
    delete c; // a child frees itself out of its parent
    EXPECT_EQ(take(), (std::vector<std::string>{"Deleting(1):c"}));
}

TEST_F(ItemTree, PropertyWritersAndOptions)
{
    TTBCustomItem* a = add(root, "a");
    take();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> heard;
    } cases[] = {
        {"caption", [&] { a->SetCaption(QStringLiteral("A")); }, {"ChangedNeedsResize:A"}},
        {"same caption", [&] { a->SetCaption(QStringLiteral("A")); }, {}},
        {"checked", [&] { a->SetChecked(true); }, {"Changed:A"}},
        {"enabled", [&] { a->SetEnabled(false); }, {"Changed:A"}},
        {"gains an image", [&] { a->SetImageIndex(2); }, {"ChangedNeedsResize:A"}},
        {"another image", [&] { a->SetImageIndex(3); }, {"Changed:A"}},
        {"hint, shortcut: stored only", [&] { a->SetHint(QStringLiteral("h")); a->SetShortCut(0x4041); }, {}},
        {"a hint option alone", [&] { a->SetOptions({tboShowHint}); }, {}},
        {"a shown option", [&] { a->SetOptions({tboShowHint, tboDefault}); }, {"ChangedNeedsResize:A"}},
        {"visible", [&] { a->SetVisible(false); }, {"ChangedNeedsResize:A"}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(take(), c.heard) << c.what;
    }

    struct Opt {
        TTBItemOptions set, stored;
    } opts[] = {
        {{tboToolbarSize}, {}},
        {{tboToolbarStyle, tboToolbarSize}, {tboToolbarStyle, tboToolbarSize}},
        {{tboSameWidth}, {tboSameWidth}},
    };
    for (const Opt& o : opts) {
        a->SetOptions(o.set);
        EXPECT_EQ(a->Options(), o.stored);
        EXPECT_EQ(a->EffectiveOptions(), o.stored);
    }
    // Children inherit all but tboDefault, less their mask.
    a->SetOptions({tboDefault, tboToolbarStyle, tboImageAboveCaption});
    TTBCustomItem* child = add(*a, "child");
    EXPECT_EQ(child->EffectiveOptions(), (TTBItemOptions{tboToolbarStyle, tboImageAboveCaption}));
    child->SetMaskOptions({tboImageAboveCaption});
    EXPECT_EQ(child->EffectiveOptions(), (TTBItemOptions{tboToolbarStyle}));
    child->SetInheritOptions(false);
    EXPECT_TRUE(child->EffectiveOptions().empty());
}

TEST_F(ItemTree, RadioGroupsByGroupIndex)
{
    TTBCustomItem* items[5];
    const int groups[5] = {3, 3, 0, 4, 3};
    for (int i = 0; i < 5; ++i) {
        items[i] = add(root, "r");
        items[i]->SetGroupIndex(groups[i]);
        items[i]->SetChecked(i != 0);
    }
    // Checking within group 3 unchecked the other 3s as they came.
    EXPECT_EQ((std::vector<bool>{items[0]->Checked(), items[1]->Checked(), items[2]->Checked(), items[3]->Checked(),
                                 items[4]->Checked()}),
              (std::vector<bool>{false, false, true, true, true}));
    items[0]->SetChecked(true);
    EXPECT_EQ((std::vector<bool>{items[0]->Checked(), items[1]->Checked(), items[2]->Checked(), items[3]->Checked(),
                                 items[4]->Checked()}),
              (std::vector<bool>{true, false, true, true, false}));
    items[2]->SetChecked(false);
    items[2]->SetChecked(true); // group 0 unchecks nobody
    EXPECT_TRUE(items[0]->Checked());
    items[2]->SetGroupIndex(4); // joining a group while checked unchecks its members
    EXPECT_FALSE(items[3]->Checked());
}

TEST(ItemText, ShortCutDisplayText)
{
    struct Case {
        const char16_t* caption;
        gui::TShortCut shortCut;
        const char16_t* want;
    } cases[] = {
        {u"Open\tCtrl+O!", 0x4000 | 'P', u"Ctrl+O!"},
        {u"Open\t", 0x4000 | 'P', u"Ctrl+P"},
        {u"Open", 0x4000 | 'P', u"Ctrl+P"},
        {u"Open", 0, u""},
        {u"A\tB\tC", 0, u"B\tC"},
    };
    for (const Case& c : cases) {
        TTBCustomItem item;
        item.SetCaption(QString::fromUtf16(c.caption));
        item.SetShortCut(c.shortCut);
        EXPECT_EQ(item.ShortCutDisplayText(), QString::fromUtf16(c.want)) << item.Caption().toStdString();
    }
}

// A chain of n link hops from the root down to an item bound to Ctrl+K.
struct LinkChain {
    explicit LinkChain(int hops)
    {
        TTBCustomItem* current = &root;
        for (int i = 0; i < hops; ++i) {
            auto* hop = new TTBSubmenuItem;
            current->AppendItem(hop);
            auto target = std::make_unique<TTBRootItem>();
            hop->SetLinkSubitems(target.get());
            current = target.get();
            targets.push_back(std::move(target));
        }
        leaf = add(*current, "leaf", 0x4000 | 'K');
        leaf->OnClick = [this](TTBCustomItem*) { ++clicks; };
    }
    ~LinkChain()
    {
        root.Clear();
        while (!targets.empty())
            targets.pop_back();
    }
    TTBRootItem root;
    std::vector<std::unique_ptr<TTBRootItem>> targets;
    TTBCustomItem* leaf = nullptr;
    int clicks = 0;
};

TEST(ShortCuts, FoundAtTwentyFiveLinkHopsButNotTwentySix)
{
    for (const auto& [hops, found] : std::vector<std::pair<int, bool>>{{0, true}, {25, true}, {26, false}}) {
        LinkChain chain(hops);
        EXPECT_EQ(chain.root.ProcessShortCut(0x4000 | 'K'), found) << hops;
        EXPECT_EQ(chain.clicks, found ? 1 : 0) << hops;
    }
}

TEST(ShortCuts, FoundAgainAfterThePopupHandlerRebuiltTheChildren)
{
    TTBRootItem root;
    auto* file = new TTBSubmenuItem;
    root.AppendItem(file);
    int clicks = 0, popups = 0;
    const auto rebuild = [&] {
        file->Clear();
        add(*file, "one");
        TTBCustomItem* save = add(*file, "save", 0x4000 | 'S');
        save->OnClick = [&](TTBCustomItem*) { ++clicks; };
    };
    rebuild();
    file->OnPopup = [&](TTBCustomItem*, bool) {
        ++popups;
        rebuild();
    };
    EXPECT_TRUE(root.ProcessShortCut(0x4000 | 'S'));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(popups, 1);
    EXPECT_FALSE(root.ProcessShortCut(0x4000 | 'Q'));
}

TEST(ShortCuts, AnItemAPopupHandlerRemovedEndsTheWalk)
{
    TTBRootItem root;
    auto* file = new TTBSubmenuItem;
    root.AppendItem(file);
    TTBCustomItem* gone = add(*file, "gone", 0x4000 | 'G');
    int popups = 0;
    file->OnPopup = [&](TTBCustomItem*, bool) {
        ++popups;
        file->Clear(); // the item the shortcut named no longer exists
    };
    (void)gone;
    EXPECT_FALSE(root.ProcessShortCut(0x4000 | 'G'));
    EXPECT_LE(popups, 2);
    // A disabled target is not carried out either.
    TTBCustomItem* off = add(root, "off", 0x4000 | 'O');
    off->SetEnabled(false);
    int clicks = 0;
    off->OnClick = [&](TTBCustomItem*) { ++clicks; };
    EXPECT_FALSE(root.ProcessShortCut(0x4000 | 'O'));
    EXPECT_EQ(clicks, 0);
}

TEST(DeferredClicks, ADestroyedItemIsNotClickedAndTheSlotsShrinkBack)
{
    TTBRootItem root;
    TTBCustomItem* kept = add(root, "kept");
    TTBCustomItem* doomed = add(root, "doomed");
    int keptClicks = 0, doomedClicks = 0;
    kept->OnClick = [&](TTBCustomItem*) { ++keptClicks; };
    doomed->OnClick = [&](TTBCustomItem*) { ++doomedClicks; };
    PostDeferredClick(kept);
    PostDeferredClick(doomed);
    EXPECT_EQ(DeferredClickSlotCount(), 2);
    EXPECT_EQ(keptClicks, 0) << "nothing runs before the loop unwinds";
    delete doomed;
    EXPECT_EQ(DeferredClickSlotCount(), 2) << "the slot holds the marker";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(keptClicks, 1);
    EXPECT_EQ(doomedClicks, 0);
    EXPECT_EQ(DeferredClickSlotCount(), 0);
}

TEST(DeferredClicks, AThrowingClickReachesTheErrorBoxAndTheViewStaysUsable)
{
    QStringList shown;
    gui::SetExceptionHandler([&](const QString& message) { shown << message; });
    TTBRootItem root;
    TTBCustomItem* bad = add(root, "bad");
    TTBCustomItem* good = add(root, "good");
    int goodClicks = 0;
    bad->OnClick = [](TTBCustomItem*) { throw gui::Exception(QStringLiteral("click failed")); };
    good->OnClick = [&](TTBCustomItem*) { ++goodClicks; };
    tbtest::HostWindow host(&root, false);
    host.view->ValidatePositions();
    PostDeferredClick(bad);
    PostDeferredClick(good);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shown, QStringList{QStringLiteral("click failed")});
    EXPECT_EQ(goodClicks, 1);
    host.view->Select(host.view->Viewers(1));
    EXPECT_EQ(host.view->Selected()->Item(), good);
    gui::SetExceptionHandler(nullptr);
}

TEST(ControlItems, TheControlIsFreedOnce)
{
    // The control's Qt parent is the toolbar's window, its item's owner the form.
    {
        QWidget toolbarWindow;
        gui::ObjectComponent form(nullptr);
        QPointer<QWidget> control = new QWidget(&toolbarWindow);
        auto* item = new TTBControlItem(&form, control);
        EXPECT_EQ(item->Control(), control.data());
        form.DestroyComponents();
        EXPECT_TRUE(control.isNull()) << "the item freed its control";
    } // the window then has nothing left to free twice
    {
        gui::ObjectComponent form(nullptr);
        TTBRootItem root;
        auto* toolbarWindow = new QWidget;
        auto* item = new TTBControlItem(&form, new QWidget(toolbarWindow));
        root.AppendItem(item);
        Log log;
        root.RegisterNotification(&Log::proc, &log);
        delete toolbarWindow; // the control goes first
        EXPECT_EQ(item->Control(), nullptr);
        EXPECT_EQ(log.lines, (std::vector<std::string>{"ChangedNeedsResize:"}));
        root.UnregisterNotification(&Log::proc, &log);
    }
    {
        QPointer<QWidget> control = new QWidget;
        {
            TTBControlItem item(nullptr, control);
            item.SetDontFreeControl(true);
        }
        EXPECT_FALSE(control.isNull());
        delete control.data();
    }
}

TEST(Actions, LinkedValuesFollowTheActionAndAutoCheckStaysWithIt)
{
    TTBAction action;
    action.SetCaption(QStringLiteral("&Play"));
    action.SetAutoCheck(true);
    int executed = 0;
    action.OnExecute = [&](gui::Component*) { ++executed; };
    TTBRootItem root;
    TTBCustomItem* item = add(root, "");
    item->SetAction(&action);
    EXPECT_EQ(item->Caption(), QStringLiteral("&Play"));
    action.SetCaption(QStringLiteral("&Pause"));
    EXPECT_EQ(item->Caption(), QStringLiteral("&Pause"));
    item->ItemClick();
    EXPECT_EQ(executed, 1);
    EXPECT_FALSE(item->Checked()) << "AutoCheck linked to the action: the item does not toggle itself";
    item->SetCaption(QStringLiteral("Own"));
    action.SetCaption(QStringLiteral("Other"));
    EXPECT_EQ(item->Caption(), QStringLiteral("Own")) << "no longer linked";
    int own = 0;
    item->OnClick = [&](TTBCustomItem*) { ++own; };
    item->ItemClick();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(executed, 1) << "an own OnClick runs instead of the action";
}

} // namespace
} // namespace toolbar
