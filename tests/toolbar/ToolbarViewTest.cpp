// A toolbar's view and chevron without a dock: squeezed to a length, the last items go behind
// a 12-pixel chevron whose popup shows exactly them; owners that are no toolbar are refused.
#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/Window.h"
#include "platform/gui/core/Messages.h"
#include "tests/toolbar/ViewTestItems.h"
#include "toolbar/Popup.h"
#include "toolbar/ToolbarView.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>
#include <vector>

namespace toolbar {
namespace {

// The smallest toolbar: a window with a root, a chevron linked to it and a toolbar view.
class MiniToolbar final : public gui::ComponentOf<gui::Window>, public IToolbarViewHost {
public:
    MiniToolbar() : gui::ComponentOf<gui::Window>(nullptr)
    {
        gui::setControlColor(this, gui::clBtnFace);
        Chevron = std::make_unique<TTBChevronItem>(this);
        Chevron->SetLinkSubitems(&Root);
        View = std::make_unique<TTBToolbarView>(this, &Root, this);
    }
    ~MiniToolbar() override
    {
        View.reset();
        Chevron.reset();
    }
    TTBView* ToolbarView() const override { return View.get(); }
    TTBCustomItem* ToolbarChevronItem() const override { return Chevron.get(); }
    void ViewSizeToContent(gui::TPoint base, int w, int h) override
    {
        BaseSize = base;
        resize(w, h);
    }
    QFont ToolbarViewFont() const override { return font(); }
    void BeginViewPositions() override { ++Depth; }
    void EndViewPositions() override { --Depth; }
    void AdjustViewTotal(gui::TPoint& total) override { total.Y = std::max(total.Y, RowThickness); }
    void ViewPositionsInvalidated() override { ++Invalidations; }

    TTBRootItem Root;
    std::unique_ptr<TTBChevronItem> Chevron;
    std::unique_ptr<TTBToolbarView> View;
    gui::TPoint BaseSize;
    int RowThickness = 0;
    int Depth = 0;
    int Invalidations = 0;

protected:
    void PaintClient(gui::Canvas& canvas) override { View->DrawAllItems(canvas); }
};

std::vector<tbtest::FixedItem*> fill(MiniToolbar& bar, int n, int width = 30)
{
    std::vector<tbtest::FixedItem*> items;
    for (int i = 0; i < n; ++i) {
        auto* item = new tbtest::FixedItem(width, 22);
        item->SetCaption(QStringLiteral("B%1").arg(i));
        bar.Root.AppendItem(item);
        items.push_back(item);
    }
    // As a form loads them: priorities in display order.
    bar.View->RecreateAllViewers();
    return items;
}

std::vector<int> shownIndexes(TTBView& v, bool offEdge)
{
    std::vector<int> out;
    for (int i = 0; i < v.ViewerCount(); ++i) {
        TTBItemViewer* viewer = v.Viewers(i);
        if (dynamic_cast<TTBChevronItem*>(viewer->Item()))
            continue;
        if (offEdge ? viewer->OffEdge : viewer->Show)
            out.push_back(i);
    }
    return out;
}

TTBItemViewer* chevronViewer(TTBView& v)
{
    for (int i = 0; i < v.ViewerCount(); ++i)
        if (dynamic_cast<TTBChevronItem*>(v.Viewers(i)->Item()))
            return v.Viewers(i);
    return nullptr;
}

TEST(ToolbarView, SqueezedItemsGoFromTheEndBehindTheChevron)
{
    struct Case {
        const char* name;
        int chevronOffset;
        std::vector<int> shown;
        bool chevron;
    } cases[] = {
        {"room for all", 0, {0, 1, 2, 3, 4}, false},
        {"exactly the base length", 150, {0, 1, 2, 3, 4}, false},
        {"one pixel short", 149, {0, 1, 2, 3}, true},
        {"half", 80, {0, 1}, true},
        {"never the last item", 5, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniToolbar bar;
        fill(bar, 5);
        bar.View->ChevronSize = 12;
        bar.View->ChevronOffset = c.chevronOffset;
        bar.View->InvalidatePositions();
        bar.View->ValidatePositions();
        EXPECT_EQ(shownIndexes(*bar.View, false), c.shown);
        EXPECT_EQ(bar.Depth, 0);
        TTBItemViewer* chevron = chevronViewer(*bar.View);
        ASSERT_NE(chevron, nullptr);
        EXPECT_EQ(chevron->Show, c.chevron);
        if (c.chevron) {
            EXPECT_EQ(chevron->BoundsRect.Width(), 12);
            EXPECT_LE(chevron->BoundsRect.Right, std::max(c.chevronOffset, 12 + 30));
        }
    }
}

TEST(ToolbarView, TheChevronPopupListsExactlyTheHiddenItems)
{
    gui::reserveMessages();
    MiniToolbar bar;
    const auto items = fill(bar, 6);
    bar.View->ChevronSize = 12;
    bar.View->ChevronOffset = 100;  // 88 for items: two of six fit
    bar.show();
    bar.View->InvalidatePositions();
    bar.View->ValidatePositions();
    ASSERT_EQ(shownIndexes(*bar.View, true), (std::vector<int>{2, 3, 4, 5}));
    TTBItemViewer* chevron = chevronViewer(*bar.View);
    ASSERT_TRUE(chevron && chevron->Show);

    // The view keeps the popup as its open one and closes it.
    QPointer<gui::Window> popup = bar.Chevron->CreateItemPopup(bar.View.get(), chevron, false, false, false, {}, 0);
    auto* window = dynamic_cast<TTBPopupWindow*>(popup.data());
    ASSERT_NE(window, nullptr);
    TTBView* v = window->View();
    v->ValidatePositions();
    std::vector<TTBCustomItem*> listed;
    for (int i = 0; i < v->ViewerCount(); ++i)
        if (v->Viewers(i)->Show)
            listed.push_back(v->Viewers(i)->Item());
    EXPECT_EQ(listed, (std::vector<TTBCustomItem*>{items[2], items[3], items[4], items[5]}));
    bar.View->CloseChildPopups();
    EXPECT_TRUE(popup.isNull());
}

TEST(ToolbarView, AToolbarGrowsToItsRowAndRecordsItsBaseSize)
{
    MiniToolbar bar;
    fill(bar, 3);
    bar.RowThickness = 40;
    bar.View->InvalidatePositions();
    bar.View->ValidatePositions();
    EXPECT_EQ(bar.BaseSize, (gui::TPoint{90, 22}));
    EXPECT_EQ(bar.size(), QSize(90, 40));
    const int before = bar.Invalidations;
    bar.Root.AppendItem(new tbtest::FixedItem(30, 22));
    EXPECT_GT(bar.Invalidations, before);
}

TEST(ToolbarView, OwnersThatAreNoToolbarAreRefused)
{
    TTBRootItem root;
    gui::Window window;
    TTBRootItem notAToolbar;
    EXPECT_THROW(TTBToolbarView(&notAToolbar, &root, &window), gui::Exception);
    EXPECT_THROW(TTBChevronItem{&notAToolbar}, gui::Exception);
    EXPECT_THROW(TTBChevronItem{nullptr}, gui::Exception);
}

TEST(Chevron, CaptionAndHint)
{
    MiniToolbar bar;
    EXPECT_EQ(bar.Chevron->Hint(), QStringLiteral("More Buttons|"));
    EXPECT_EQ(bar.Chevron->Caption(), QStringLiteral("More Buttons"));
    EXPECT_EQ(ChevronCaptionOf(QStringLiteral("Save && &Load|Saves")), QStringLiteral("Save &&&& &&Load"));
    EXPECT_TRUE(bar.Chevron->ItemStyle() & tbisHasSubmenu);
    EXPECT_TRUE(bar.Chevron->ItemStyle() & tbisNoAutoOpen);
}

// The glyph: two right angles, in the text colour; disabled, embossed in highlight and shadow.
TEST(Chevron, GlyphPixels)
{
    MiniToolbar bar;
    fill(bar, 1);
    TTBItemViewer* chevron = chevronViewer(*bar.View);
    ASSERT_NE(chevron, nullptr);
    const auto paint = [&](bool enabled) {
        bar.Chevron->SetEnabled(enabled);
        QImage surface = gui::Canvas::makeSurface(QSize(12, 22), 1);
        surface.fill(Qt::white);
        gui::Canvas canvas(surface);
        chevron->PaintItem(canvas, gui::Rect(0, 0, 12, 22), false, false, false);
        return surface;
    };
    const QImage on = paint(true);
    const QRgb text = gui::toQColor(gui::clBtnText).rgb();
    // Row 0 is 11001100 from x = 2, y = 4.
    const int row0[8] = {1, 1, 0, 0, 1, 1, 0, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(on.pixel(2 + x, 4) == text, row0[x] == 1) << x;
    EXPECT_EQ(on.pixel(4, 6), text);     // row 2: 00110011
    EXPECT_NE(on.pixel(2, 9), text);     // rows 5 to 7 are blank
    const QImage off = paint(false);
    EXPECT_EQ(off.pixel(2, 4), gui::toQColor(gui::clBtnShadow).rgb());
    // One pixel lower the highlight shows where the shadow's next row leaves a gap.
    EXPECT_EQ(off.pixel(2, 5), gui::toQColor(gui::clBtnHighlight).rgb());
}

} // namespace
} // namespace toolbar
