// Layout of fixed-size viewers: separators, the chevron, wrapping and line-break bands,
// a popup taller than its monitor, toolbar-size rows in a popup, same width.
#include "tests/toolbar/ViewTestItems.h"

#include <gtest/gtest.h>

#include <memory>

namespace toolbar {
namespace {

using gui::Rect;
using tbtest::FixedItem;
using tbtest::HostWindow;

struct Built {
    TTBRootItem root;
    std::unique_ptr<HostWindow> host;
    std::vector<TTBCustomItem*> items;
    // "A40x22" a fixed item, "|" a separator, "T30x25" a toolbar-size item.
    Built(const std::vector<std::string>& layout, bool toolbar, bool priority = false)
    {
        for (const std::string& s : layout) {
            TTBCustomItem* item;
            if (s == "|") {
                item = new TTBSeparatorItem;
            } else {
                int w = 0, h = 0;
                std::sscanf(s.c_str() + 1, "%dx%d", &w, &h);
                item = new FixedItem(w, h, s.substr(0, 1).c_str());
                if (s[0] == 'T')
                    item->SetOptions({tboToolbarStyle, tboToolbarSize});
                if (s[0] == 'S')
                    item->SetOptions({tboImageAboveCaption, tboSameWidth});
            }
            root.AppendItem(item);
            items.push_back(item);
        }
        host = std::make_unique<HostWindow>(&root, toolbar, nullptr, nullptr, priority);
    }
    TTBView& view() { return *host->view; }
    TTBItemViewer* v(int i) { return host->view->Viewers(i); }
    std::string shown()
    {
        std::string s;
        for (int i = 0; i < view().ViewerCount(); ++i)
            s += v(i)->Show ? '1' : (v(i)->OffEdge ? 'o' : (v(i)->Clipped ? 'c' : '0'));
        return s;
    }
};

TEST(Layout, NothingShownIs23By22)
{
    for (bool toolbar : {true, false}) {
        Built b({}, toolbar);
        const TTBLayoutResult r = b.view().LayoutViewers(false, tbvoHorizontal, 0, 0, 0);
        EXPECT_EQ(r.BaseSize, (gui::TPoint{23, 22}));
        EXPECT_EQ(r.TotalSize, (gui::TPoint{23, 22}));
    }
    Built hidden({"A40x22"}, true);
    hidden.items[0]->SetVisible(false);
    EXPECT_EQ(hidden.view().LayoutViewers(false, tbvoHorizontal, 0, 0, 0).BaseSize, (gui::TPoint{23, 22}));
}

TEST(Layout, SeparatorsCollapse)
{
    Built b({"|", "A20x22", "|", "|", "B20x22", "|"}, true);
    b.view().ValidatePositions();
    EXPECT_EQ(b.shown(), "011010");
    EXPECT_EQ(b.v(1)->BoundsRect, Rect(0, 0, 20, 22));
    EXPECT_EQ(b.v(2)->BoundsRect, Rect(20, 0, 26, 22)) << "a separator takes the line's height";
    EXPECT_EQ(b.v(4)->BoundsRect, Rect(26, 0, 46, 22));
    EXPECT_EQ(b.view().BaseSize, (gui::TPoint{46, 22}));
    EXPECT_EQ(b.host->size(), QSize(46, 22));
}

TEST(Layout, ChevronHidesByPriorityButNeverTheLastItem)
{
    Built b({"A50x22", "B50x22", "|", "C50x22", "D50x22", "E50x22"}, true, true);
    TTBCustomItem chevron;
    b.host->view->Chevron = &chevron;
    b.view().RecreateAllViewers();
    ASSERT_EQ(b.view().ViewerCount(), 7);
    b.view().ChevronOffset = 200;
    b.view().ChevronSize = 12;
    b.view().RecalcPositions();
    EXPECT_EQ(b.shown(), "1111oo1") << "D and E, the last of the priority list, go";
    EXPECT_EQ(b.v(6)->BoundsRect, Rect(188, 0, 200, 22)) << "the chevron sits where the room ends";
    EXPECT_TRUE(chevron.Enabled());

    b.view().MakePriority(b.v(5)); // E first now
    b.view().RecalcPositions();
    EXPECT_EQ(b.shown(), "111oo11");

    b.view().ChevronOffset = 30;
    b.view().RecalcPositions();
    EXPECT_EQ(b.shown(), "oo0oo11") << "only the highest-priority item stays, and no separator before it";
    int shownItems = 0;
    for (int i = 0; i < 6; ++i)
        shownItems += b.v(i)->Show;
    EXPECT_EQ(shownItems, 1);
    EXPECT_TRUE(b.v(5)->Show);
}

TEST(Layout, WrapAndLineBreakBands)
{
    {
        Built b({"A40x22", "B40x22", "C40x22", "D40x22"}, true);
        b.view().Orientation = tbvoFloating;
        b.view().WrapOffset = 104;
        b.view().RecalcPositions();
        EXPECT_EQ(b.v(0)->BoundsRect, Rect(4, 2, 44, 24));
        EXPECT_EQ(b.v(2)->BoundsRect, Rect(4, 24, 44, 46)) << "C passes the wrap length: a new line";
        EXPECT_EQ(b.v(3)->BoundsRect, Rect(44, 24, 84, 46));
        EXPECT_EQ(b.view().WrappedLines, 2);
        EXPECT_EQ(b.host->size(), QSize(104, 47));
    }
    {
        Built b({"A40x22", "B40x22", "|", "C40x22", "D40x22"}, true);
        b.view().Orientation = tbvoFloating;
        b.view().WrapOffset = 104;
        b.view().RecalcPositions();
        EXPECT_EQ(b.v(1)->BoundsRect, Rect(44, 2, 84, 24));
        EXPECT_TRUE(b.v(2)->State & tbvsLineSep) << "the group after it does not fit";
        EXPECT_EQ(b.v(2)->BoundsRect, Rect(0, 24, 104, 30)) << "a 6-pixel band across the toolbar";
        EXPECT_EQ(b.v(3)->BoundsRect, Rect(4, 30, 44, 52));
        EXPECT_EQ(b.v(4)->BoundsRect, Rect(44, 30, 84, 52));
        EXPECT_EQ(b.host->size(), QSize(104, 53));
    }
}

TEST(Layout, APopupTallerThanItsMonitorScrolls)
{
    std::vector<std::string> rows(45, "M100x20");
    Built b(rows, false);
    b.view().MaxHeight = 768;
    b.view().RecalcPositions();
    EXPECT_FALSE(b.view().ShowScrollUp());
    EXPECT_TRUE(b.view().ShowScrollDown());
    EXPECT_EQ(b.host->size(), QSize(100, 768));
    EXPECT_TRUE(b.v(36)->Show);
    EXPECT_EQ(b.v(36)->BoundsRect, Rect(0, 720, 100, 740));
    EXPECT_TRUE(b.v(37)->Clipped) << "under the down band";
    EXPECT_FALSE(b.v(37)->Show);
    b.view().Scroll(true);
    EXPECT_EQ(b.view().ScrollOffset(), 11);
    EXPECT_TRUE(b.view().ShowScrollUp());
    EXPECT_TRUE(b.v(1)->Clipped) << "under the up band";
    EXPECT_EQ(b.v(37)->BoundsRect, Rect(0, 729, 100, 749));
    EXPECT_TRUE(b.v(37)->Show);
}

TEST(Layout, ToolbarSizeItemsInAPopupShareARow)
{
    Built b({"T30x25", "T30x25", "M100x20", "M80x20"}, false);
    b.view().RecalcPositions();
    EXPECT_EQ(b.v(0)->BoundsRect, Rect(0, 0, 30, 25));
    EXPECT_EQ(b.v(1)->BoundsRect, Rect(30, 0, 60, 25));
    EXPECT_EQ(b.v(2)->BoundsRect, Rect(0, 25, 100, 45)) << "the next menu item starts a new row at the left";
    EXPECT_EQ(b.v(3)->BoundsRect, Rect(0, 45, 100, 65)) << "menu rows take the widest width";
}

TEST(Layout, SameWidthItemsTakeTheWidest)
{
    Built b({"S30x40", "S50x40", "A20x22"}, true);
    b.view().RecalcPositions();
    EXPECT_EQ(b.v(0)->BoundsRect.Width(), 50);
    EXPECT_EQ(b.v(1)->BoundsRect.Width(), 50);
    EXPECT_EQ(b.v(2)->BoundsRect, Rect(100, 9, 120, 31)) << "centred across the line";
}

} // namespace
} // namespace toolbar
