#pragma once
// A probe look for the themed classes: the Default look with metrics, margins, borders and
// colours of its own (so hand arithmetic shows which value went where), recording every
// painting call with its rectangle and record. The fixture starts the theme layer with it
// current and ends it after each case.
#include "themes/DefaultTheme.h"
#include "themes/Nexus.h"
#include "themes/ThemeManager.h"
#include "themes/Themes.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedToolbar.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace themedtest {

using themes::ItemDrawInfo;
using themes::TColor;
using themes::TPoint;
using themes::TRect;

struct Call {
    std::string Op;
    TRect Rect;
    ItemDrawInfo Info;
    QString Text;
    bool Flag = false; // Horizontal of a separator, Transparent of a background, Rotated of a caption
    TColor Color = 0;
    themes::FloatingFrameInfo Floating;
    themes::PopupFrameInfo Popup;
    themes::ToolbarFrameInfo Toolbar;
};

struct ProbeSettings {
    std::map<int, int> IntMetrics{{10, 12}, {20, 9}, {21, 2}, {32, 3}, {33, 4}, {34, 5}, {35, -1}, {50, 7}};
    std::map<int, bool> BoolMetrics{{1, true}};
    themes::EdgeMargins MenuMargins{1, 2, 3, 4};
    TPoint PopupBorder{4, 5};
    TPoint FloatingBorder{5, 6};
    TPoint FixedFloatingBorder{7, 8};
    int ShadowKind = 2;
    TColor ToolbarBack = gui::RGB(0x20, 0x40, 0x60);
    TColor FloatingBack = gui::RGB(0x22, 0x44, 0x66);
    TColor PopupBack = gui::RGB(0x80, 0x10, 0x10);
    TColor ToolBoxBack = gui::RGB(0x10, 0x80, 0x10);
    TPoint ImageOffset{-1, -1};
};

inline ProbeSettings& probe()
{
    static ProbeSettings s;
    return s;
}

inline std::vector<Call>& calls()
{
    static std::vector<Call> c;
    return c;
}

inline std::vector<Call> callsOf(const std::string& op)
{
    std::vector<Call> out;
    for (const Call& c : calls())
        if (c.Op == op)
            out.push_back(c);
    return out;
}

class ProbeTheme : public themes::TTBKDefaultTheme {
public:
    using themes::TTBKDefaultTheme::TTBKDefaultTheme;

    static void record(const std::string& op, const TRect& r, const ItemDrawInfo& info = {}, bool flag = false)
    {
        Call c;
        c.Op = op;
        c.Rect = r;
        c.Info = info;
        c.Flag = flag;
        calls().push_back(c);
    }

    TPoint ImageOffset(themes::Canvas&, const ItemDrawInfo&, const themes::ImageList*) override
    {
        return probe().ImageOffset;
    }
    void MarginsFor(int MarginId, themes::EdgeMargins& Margins) override
    {
        if (MarginId == 2)
            Margins = probe().MenuMargins;
        else
            themes::TTBKDefaultTheme::MarginsFor(MarginId, Margins);
    }
    int PopupShadowKind() override { return probe().ShadowKind; }
    TPoint ViewBorderSize(std::uint32_t kind) override
    {
        if (themes::IsViewKind(kind, themes::vkAnyToolbar) && themes::IsViewKind(kind, themes::vkFloating))
            return themes::IsViewKind(kind, themes::vkResizable) ? probe().FloatingBorder : probe().FixedFloatingBorder;
        if (themes::IsViewKind(kind, themes::vkAnyPopup))
            return probe().PopupBorder;
        return themes::TTBKDefaultTheme::ViewBorderSize(kind);
    }
    TColor ViewBackColor(std::uint32_t kind) override
    {
        if (themes::IsViewKind(kind, themes::vkAnyToolbar))
            return themes::IsViewKind(kind, themes::vkFloating) ? probe().FloatingBack : probe().ToolbarBack;
        if (themes::IsViewKind(kind, themes::vkToolBoxPopup))
            return probe().ToolBoxBack;
        if (themes::IsViewKind(kind, themes::vkAnyPopup))
            return probe().PopupBack;
        return themes::TTBKDefaultTheme::ViewBackColor(kind);
    }
    void DrawBackground(themes::Canvas& canvas, const TRect& DockRect, const TRect& Rect, const TRect& ClipRect,
                        TColor Color, bool Transparent, std::uint32_t ViewKind) override
    {
        ItemDrawInfo info;
        info.ViewKind = ViewKind;
        record("DrawBackground", Rect, info, Transparent);
        calls().back().Color = Color;
        themes::TTBKDefaultTheme::DrawBackground(canvas, DockRect, Rect, ClipRect, Color, Transparent, ViewKind);
    }
    void DrawButton(themes::Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override
    {
        record("DrawButton", Rect, Info);
        themes::TTBKDefaultTheme::DrawButton(canvas, Rect, Info);
    }
    void DrawItemCaption(themes::Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, const QString& Caption,
                         unsigned Format, bool Rotated) override
    {
        record("DrawItemCaption", Rect, Info, Rotated);
        calls().back().Text = Caption;
        calls().back().Color = canvas.textColor();
        themes::TTBKDefaultTheme::DrawItemCaption(canvas, Rect, Info, Caption, Format, Rotated);
    }
    void DrawCheckMark(themes::Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override
    {
        record("DrawCheckMark", Rect, Info);
        themes::TTBKDefaultTheme::DrawCheckMark(canvas, Rect, Info);
    }
    void DrawChevron(themes::Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override
    {
        record("DrawChevron", Rect, Info);
        themes::TTBKDefaultTheme::DrawChevron(canvas, Rect, Info);
    }
    void DrawDropDownArrow(themes::Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override
    {
        record("DrawDropDownArrow", Rect, Info);
        themes::TTBKDefaultTheme::DrawDropDownArrow(canvas, Rect, Info);
    }
    void DrawFloatingFrame(themes::Canvas& canvas, const TRect& Rect, const themes::FloatingFrameInfo& Info) override
    {
        record("DrawFloatingFrame", Rect);
        calls().back().Floating = Info;
        themes::TTBKDefaultTheme::DrawFloatingFrame(canvas, Rect, Info);
    }
    void DrawItemImage(themes::Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                       const themes::ImageList* Images, int ImageIndex) override
    {
        record("DrawItemImage", Rect, Info);
        themes::TTBKDefaultTheme::DrawItemImage(canvas, Rect, Info, Images, ImageIndex);
    }
    void DrawMenuItem(themes::Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override
    {
        record("DrawMenuItem", Rect, Info);
        themes::TTBKDefaultTheme::DrawMenuItem(canvas, Rect, Info);
    }
    void DrawMenuItemFrame(themes::Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override
    {
        record("DrawMenuItemFrame", Rect, Info);
        themes::TTBKDefaultTheme::DrawMenuItemFrame(canvas, Rect, Info);
    }
    void DrawPopupFrame(themes::Canvas& canvas, const TRect& Rect, const themes::PopupFrameInfo& Info) override
    {
        record("DrawPopupFrame", Rect);
        calls().back().Popup = Info;
        themes::TTBKDefaultTheme::DrawPopupFrame(canvas, Rect, Info);
    }
    void DrawSeparator(themes::Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, bool Horizontal,
                       bool LineBreak) override
    {
        record("DrawSeparator", Rect, Info, Horizontal);
        themes::TTBKDefaultTheme::DrawSeparator(canvas, Rect, Info, Horizontal, LineBreak);
    }
    void DrawToolbarFrame(themes::Canvas& canvas, const TRect& Rect, const themes::ToolbarFrameInfo& Info) override
    {
        record("DrawToolbarFrame", Rect);
        calls().back().Toolbar = Info;
        calls().back().Color = canvas.brushColor();
        themes::TTBKDefaultTheme::DrawToolbarFrame(canvas, Rect, Info);
    }
    void DrawDockBackground(themes::Canvas& canvas, const TRect& Rect, const TRect& ClipRect, int Side) override
    {
        record("DrawDockBackground", Rect);
        calls().back().Color = Side;
        themes::TTBKDefaultTheme::DrawDockBackground(canvas, Rect, ClipRect, Side);
    }
    int IntMetric(int Id) override
    {
        const auto it = probe().IntMetrics.find(Id);
        return it == probe().IntMetrics.end() ? themes::TTBKDefaultTheme::IntMetric(Id) : it->second;
    }
    bool BoolMetric(int Id) override
    {
        const auto it = probe().BoolMetrics.find(Id);
        return it != probe().BoolMetrics.end() && it->second;
    }
};

using Form = gui::ComponentOf<QWidget>;

// A form at (100, 100, 500, 300), not yet shown, with a toolbar at its top left.
struct FormWithBar {
    Form* form = new Form(nullptr);
    themes::TTBKToolbar* bar = nullptr;

    FormWithBar()
    {
        form->setGeometry(100, 100, 500, 300);
        bar = new themes::TTBKToolbar(form);
        bar->setParent(form);
        bar->move(0, 0);
    }
};

// Frees a form with all it owns, its deferred deletes included.
inline void freeForm(Form*& form)
{
    if (form)
        form->Free();
    form = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A submenu item Caption holding Count items "Item 0", "Item 1", ..., all owned by Owner.
inline themes::TTBKSubmenuItem* menuOfItems(gui::Component* Owner, const QString& Caption, int Count)
{
    auto* menu = new themes::TTBKSubmenuItem(Owner);
    menu->SetCaption(Caption);
    for (int i = 0; i < Count; ++i) {
        auto* child = new themes::TTBKItem(Owner);
        child->SetCaption(QStringLiteral("Item %1").arg(i));
        menu->AppendItem(child);
    }
    return menu;
}

// The viewer of Item on View, positions made valid first; null when it has none.
inline toolbar::TTBItemViewer* viewerOf(toolbar::TTBView* View, const toolbar::TTBCustomItem* Item)
{
    View->ValidatePositions();
    for (toolbar::TTBItemViewer* v : View->ViewerList())
        if (v->Item() == Item)
            return v;
    return nullptr;
}

// Window printed whole (frame, client, background) on a fresh surface at ratio 1, the probe's
// calls recorded from empty.
template <class W>
QImage printedWhole(W& Window)
{
    QImage surface = gui::Canvas::makeSurface(Window.size(), 1);
    gui::Canvas canvas(surface);
    calls().clear();
    Window.PrintTo(canvas, gui::PRF_NONCLIENT | gui::PRF_CLIENT | gui::PRF_ERASEBKGND);
    return surface;
}

// The theme layer started as a program starts it, with the probe look current.
class ThemedFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        probe() = ProbeSettings{};
        themes::initialize();
        themes::AddThemeClass(QStringLiteral("Probe"), themes::ThemeClassOf<ProbeTheme>());
        ASSERT_TRUE(themes::SelectCurrentTheme(QStringLiteral("Probe")));
        calls().clear();
    }
    void TearDown() override
    {
        themes::shutdown();
        calls().clear();
    }
};

} // namespace themedtest
