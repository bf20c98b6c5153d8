// The four looks through the themed bars: a split button measures the look's arrow part
// (12 against the classic 11) and a drop-down popup keeps the look's border around its items.
#include "platform/gui/Canvas.h"
#include "tests/support/Wait.h"
#include "tests/themes/ThemedFixtures.h"
#include "themes/AluminumTheme.h"
#include "themes/GlyphList.h"
#include "themes/Nexus.h"
#include "themes/OfficeXPTheme.h"
#include "themes/Shadows.h"
#include "themes/StripesTheme.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedPopup.h"
#include "themes/ThemedToolbar.h"
#include "themes/Themes.h"
#include "themes/core/Brushed.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace themes {
namespace {

using themedtest::Form;


class LooksInBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        initialize();
        SetPopupShadowFactory([](const TRect&, const TRect&, QWidget*) { return std::unique_ptr<PopupShadowSet>(); });
        const themedtest::FormWithBar made;
        form = made.form;
        bar = made.bar;
        split = new TTBKSubmenuItem(form);
        split->SetCaption(QStringLiteral("Undo"));
        split->SetDropdownCombo(true);
        split->AppendItem(new TTBKItem(form));
        plain = new TTBKItem(form);
        plain->SetCaption(QStringLiteral("Undo"));
        menu = themedtest::menuOfItems(form, QStringLiteral("&File"), 3);
        for (toolbar::TTBCustomItem* item : std::initializer_list<toolbar::TTBCustomItem*>{split, plain, menu})
            bar->Items()->AppendItem(item);
        form->show();
        ASSERT_TRUE(testsupport::waitUntil([this] { return form->isVisible(); }));
    }
    void TearDown() override
    {
        themedtest::freeForm(form);
        SetPopupShadowFactory(nullptr);
        shutdown();
    }
    toolbar::TTBItemViewer* viewerOf(toolbar::TTBCustomItem* item) { return themedtest::viewerOf(bar->View(), item); }
    static void paintToolbarBackground()
    {
        QImage surface = Canvas::makeSurface(QSize(20, 10), 1);
        Canvas canvas(surface);
        const TRect r = gui::Rect(0, 0, 20, 10);
        CurrentTheme()->DrawBackground(canvas, {}, r, r, CurrentTheme()->ViewBackColor(vkToolbar), false, vkToolbar);
    }
    int width(toolbar::TTBCustomItem* item)
    {
        const toolbar::TTBItemViewer* v = viewerOf(item);
        return v ? v->BoundsRect.Width() : -1;
    }

    Form* form = nullptr;
    TTBKToolbar* bar = nullptr;
    TTBKSubmenuItem* split = nullptr;
    TTBKItem* plain = nullptr;
    TTBKSubmenuItem* menu = nullptr;
};

TEST_F(LooksInBars, SplitButtonsAndPopupBordersFollowTheLook)
{
    struct Look {
        const char* name;
        int arrowPart;
        TPoint popupBorder;
    };
    const Look looks[] = {
        {"Default", 11, {3, 3}}, {"Stripes", 12, {3, 3}}, {"OfficeXP", 12, {1, 2}}, {"Aluminum", 12, {2, 2}}};
    int classicSplit = 0;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        ASSERT_TRUE(SelectCurrentTheme(QString::fromLatin1(look.name)));
        // Every look gives toolbar items the same margins, so only the arrow part differs.
        EXPECT_EQ(width(split) - width(plain), look.arrowPart);
        if (classicSplit == 0)
            classicSplit = width(split);
        else
            EXPECT_EQ(width(split), classicSplit + 1);

        auto* w = menu->CreateItemPopup(bar->View(), viewerOf(menu), false, true, false, {0, 0}, 0);
        std::unique_ptr<TTBKPopupWindow> popup(dynamic_cast<TTBKPopupWindow*>(w));
        ASSERT_NE(popup, nullptr);
        const TRect client = popup->ClientBounds();
        EXPECT_EQ(client.Left, look.popupBorder.X);
        EXPECT_EQ(client.Top, look.popupBorder.Y);
        EXPECT_EQ(popup->width() - client.Width(), 2 * look.popupBorder.X);
        EXPECT_EQ(popup->height() - client.Height(), 2 * look.popupBorder.Y);
        // The look paints the whole frame: no pixel of its outer ring keeps the start colour.
        QImage surface = Canvas::makeSurface(popup->size(), 1);
        surface.fill(qRgb(1, 2, 3));
        {
            Canvas canvas(surface);
            popup->PrintTo(canvas, gui::PRF_NONCLIENT | gui::PRF_CLIENT | gui::PRF_ERASEBKGND);
        }
        for (int x = 0; x < popup->width(); ++x) {
            EXPECT_NE(surface.pixel(x, 0), qRgb(1, 2, 3)) << x;
            EXPECT_NE(surface.pixel(x, popup->height() - 1), qRgb(1, 2, 3)) << x;
        }
        for (int y = 0; y < popup->height(); ++y) {
            EXPECT_NE(surface.pixel(0, y), qRgb(1, 2, 3)) << y;
            EXPECT_NE(surface.pixel(popup->width() - 1, y), qRgb(1, 2, 3)) << y;
        }
    }
}

TEST_F(LooksInBars, AHundredSwitchesFreeEveryLooksResources)
{
    const int lists = TbkGlyphList::Live();
    const QStringList looks{QStringLiteral("Stripes"), QStringLiteral("OfficeXP"), QStringLiteral("Aluminum"),
                            QStringLiteral("Default")};
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(SelectCurrentTheme(looks[i % looks.size()]));
        // A toolbar's background painted in each look, so the metal's texture cache fills.
        paintToolbarBackground();
    }
    ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("Default")));
    EXPECT_EQ(TTBKStripesTheme::InstanceCount(), 0);
    EXPECT_EQ(TTBKOfficeXPTheme::InstanceCount(), 0);
    EXPECT_EQ(TTBKAluminumTheme::InstanceCount(), 0);
    EXPECT_EQ(TbkGlyphList::Live(), lists);
    EXPECT_EQ(BrushedSlotCount(), 0);
    // A look in use holds its resources.
    ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("Aluminum")));
    paintToolbarBackground();
    EXPECT_EQ(TTBKAluminumTheme::InstanceCount(), 1);
    EXPECT_EQ(TbkGlyphList::Live(), lists + 1);
    EXPECT_GT(BrushedSlotCount(), 0);
}

} // namespace
} // namespace themes
