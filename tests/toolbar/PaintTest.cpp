// Pixel probes of the classic painting: check mark, radio dot, etched separator, pushed and
// checked buttons with the dither, a combo's arrow part, the submenu arrow, the disabled
// emboss and vertical captions. The toolbar_scale2 binary runs them at a ratio of 2, where
// every logical pixel must be a whole 2 x 2 block.
#include "platform/gui/QtColor.h"
#include "tests/toolbar/ViewTestItems.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/View.h"
#include "toolbar/core/SortAndCaptions.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace toolbar {
namespace {

using gui::TColor;
using tbtest::HostWindow;

int ratio()
{
    return qRound(qApp->devicePixelRatio());
}

// Paints a view's items the way its window does.
struct Painted {
    Painted(TTBCustomItem* root, bool toolbar, TTBViewOrientation o = tbvoHorizontal)
    {
        host = std::make_unique<HostWindow>(root, toolbar);
        host->view->Orientation = o;
        host->view->RecalcPositions();
    }
    void paint()
    {
        surface = gui::Canvas::makeSurface(host->size(), ratio());
        gui::Canvas canvas(surface);
        canvas.fillRect(gui::Rect(0, 0, host->width(), host->height()), gui::controlColor(host.get()));
        host->view->DrawAllItems(canvas);
    }
    // The colour of a logical pixel, checked to be one whole block (text, drawn at device
    // resolution, is read by its first device pixel only).
    TColor at(int x, int y, bool whole = true) const
    {
        const int r = ratio();
        const QRgb first = surface.pixel(x * r, y * r);
        for (int dy = 0; dy < (whole ? r : 0); ++dy)
            for (int dx = 0; dx < r; ++dx)
                EXPECT_EQ(surface.pixel(x * r + dx, y * r + dy), first) << "pixel " << x << "," << y << " is not whole";
        return gui::fromQRgb(first);
    }
    gui::TRect bounds(int i) const { return host->view->Viewers(i)->BoundsRect; }
    std::unique_ptr<HostWindow> host;
    QImage surface;
};

template <typename T = TTBCustomItem>
T* append(TTBCustomItem& root, const char* caption)
{
    auto* item = new T;
    item->SetCaption(QString::fromLatin1(caption));
    root.AppendItem(item);
    return item;
}

TColor rgb(TColor c)
{
    return gui::ColorToRGB(c);
}

TEST(ClassicPaint, CheckMarkAndRadioDotInAMenu)
{
    TTBRootItem root;
    append(root, "Check")->SetChecked(true);
    auto* radio = append(root, "Radio");
    radio->SetRadioItem(true);
    radio->SetChecked(true);
    Painted p(&root, false);
    p.paint();

    const gui::TRect b = p.bounds(0);
    const int rh = b.Height();
    EXPECT_EQ(rh, QFontMetrics(ToolbarFont()).height() + 4);
    // The image column is square and sunken; the check sits one pixel down and right.
    EXPECT_EQ(p.at(b.Left, b.Top), rgb(gui::clBtnShadow));
    EXPECT_EQ(p.at(b.Left + rh - 1, b.Top + rh - 1), rgb(gui::clBtnHighlight));
    const int cx = b.Left + 1 + rh / 2, cy = b.Top + 1 + rh / 2;
    const int ox = cx - 2, oy = cy + 1;
    EXPECT_EQ(p.at(ox - 2, oy - 2), rgb(gui::clBtnText));
    EXPECT_EQ(p.at(ox - 1, oy - 1), rgb(gui::clBtnText));
    EXPECT_EQ(p.at(ox, oy), rgb(gui::clBtnText));
    EXPECT_EQ(p.at(ox + 3, oy - 3), rgb(gui::clBtnText));
    EXPECT_EQ(p.at(ox, oy + 2), rgb(gui::clBtnHighlight)) << "the light edge under the tick";
    EXPECT_EQ(p.at(ox + 5, oy - 4), rgb(gui::clBtnHighlight));
    // The dither inside the well: button face and highlight alternate.
    const TColor d1 = p.at(b.Left + 2, b.Top + rh - 3), d2 = p.at(b.Left + 3, b.Top + rh - 3);
    EXPECT_NE(d1, d2);
    EXPECT_TRUE((d1 == rgb(gui::clBtnFace) && d2 == rgb(gui::clBtnHighlight))
                || (d2 == rgb(gui::clBtnFace) && d1 == rgb(gui::clBtnHighlight)));

    const gui::TRect r = p.bounds(1);
    const int rx = r.Left + 1 + rh / 2, ry = r.Top + 1 + rh / 2;
    EXPECT_EQ(p.at(rx, ry), rgb(gui::clBtnText));
    EXPECT_EQ(p.at(rx + 2, ry), rgb(gui::clBtnText));
    EXPECT_EQ(p.at(rx - 3, ry), rgb(gui::clBtnHighlight)) << "the light ring round the dot";
    EXPECT_NE(p.at(rx - 2, ry - 2), rgb(gui::clBtnText)) << "the dot's corners are round";
}

TEST(ClassicPaint, EtchedSeparatorAndSubmenuArrow)
{
    TTBRootItem root;
    append(root, "Above");
    root.AppendItem(new TTBSeparatorItem);
    append<TTBSubmenuItem>(root, "More");
    Painted p(&root, false);
    p.paint();
    const gui::TRect s = p.bounds(1);
    EXPECT_EQ(s.Height(), DivRoundUp(2 * QFontMetrics(ToolbarFont()).height(), 3));
    const int y = s.Top + s.Height() / 2 - 1;
    EXPECT_EQ(p.at(s.Left + 12, y), rgb(gui::clBtnShadow));
    EXPECT_EQ(p.at(s.Left + 12, y + 1), rgb(gui::clBtnHighlight));
    EXPECT_EQ(p.at(s.Right - 13, y), rgb(gui::clBtnShadow));
    EXPECT_EQ(p.at(s.Left + 11, y), rgb(gui::clMenu)) << "inset 12 pixels";
    EXPECT_EQ(p.at(s.Right - 12, y), rgb(gui::clMenu));

    const gui::TRect m = p.bounds(2);
    const int boxTop = m.Top + (m.Height() - 13) / 2;
    EXPECT_EQ(p.at(m.Right - 13 + 4, boxTop + 6), rgb(gui::clMenuText)) << "the arrow's base";
    EXPECT_EQ(p.at(m.Right - 13 + 7, boxTop + 6), rgb(gui::clMenuText)) << "its tip";
    EXPECT_EQ(p.at(m.Right - 13 + 7, boxTop + 5), rgb(gui::clMenu));
}

TEST(ClassicPaint, ToolbarButtonsRaisedPushedAndChecked)
{
    TTBRootItem root;
    for (const char* c : {"Hot", "Down", "On"})
        append(root, c);
    root.ItemAt(2)->SetChecked(true);
    Painted p(&root, true);
    TTBView& view = *p.host->view;

    view.Select(view.Viewers(0));
    p.paint();
    gui::TRect b = p.bounds(0);
    EXPECT_EQ(p.at(b.Left, b.Top), rgb(gui::clBtnHighlight)) << "raised under the mouse";
    EXPECT_EQ(p.at(b.Right - 1, b.Bottom - 1), rgb(gui::clBtnShadow));

    view.Select(view.Viewers(1));
    view.SetPressActive(true);
    view.SetMouseOverSelected(true);
    p.paint();
    b = p.bounds(1);
    EXPECT_EQ(p.at(b.Left, b.Top), rgb(gui::clBtnShadow)) << "sunken while pressed";
    EXPECT_EQ(p.at(b.Right - 1, b.Bottom - 1), rgb(gui::clBtnHighlight));

    b = p.bounds(2);
    EXPECT_EQ(p.at(b.Left, b.Top), rgb(gui::clBtnShadow)) << "checked: sunken";
    // The dither starts at the item's own corner: face where x + y is even.
    EXPECT_EQ(p.at(b.Left + 1, b.Top + 1), rgb(gui::clBtnFace));
    EXPECT_EQ(p.at(b.Left + 2, b.Top + 1), rgb(gui::clBtnHighlight));
    EXPECT_EQ(p.at(b.Left + 1, b.Bottom - 2), (b.Height() % 2 == 1) ? rgb(gui::clBtnFace) : rgb(gui::clBtnHighlight));
}

TEST(ClassicPaint, ComboArrowPart)
{
    TTBRootItem root;
    append<TTBSubmenuItem>(root, "Undo")->SetDropdownCombo(true);
    Painted p(&root, true);
    TTBView& view = *p.host->view;
    view.Select(view.Viewers(0));
    p.paint();
    const gui::TRect b = p.bounds(0);
    const int w = b.Width(), h = b.Height();
    EXPECT_EQ(p.at(b.Left + w - 11, b.Top), rgb(gui::clBtnHighlight)) << "the arrow part's own raised frame";
    EXPECT_EQ(p.at(b.Left + w - 12, b.Bottom - 1), rgb(gui::clBtnShadow)) << "the button part ends before it";
    EXPECT_EQ(p.at(b.Right - 1, b.Bottom - 1), rgb(gui::clBtnShadow));
    const int ax = b.Left + w - 11 + 9 / 2, ay = b.Top + h / 2;
    EXPECT_EQ(p.at(ax, ay - 1), rgb(gui::clBtnText)) << "the triangle's top row";
    EXPECT_EQ(p.at(ax - 2, ay - 1), rgb(gui::clBtnText));
    EXPECT_EQ(p.at(ax, ay + 1), rgb(gui::clBtnText)) << "its point";
    EXPECT_NE(p.at(ax - 1, ay + 1), rgb(gui::clBtnText));
    // The arrow part opens the popup; the rest is the button.
    TTBItemViewer* v = view.Viewers(0);
    EXPECT_TRUE(v->PointInButtonPart(w - 12, 2));
    EXPECT_FALSE(v->PointInButtonPart(w - 11, 2));
}

TEST(ClassicPaint, DisabledEmbossAndVerticalText)
{
    TTBRootItem root;
    append(root, "HHH")->SetEnabled(false);
    Painted p(&root, true);
    p.paint();
    const gui::TRect b = p.bounds(0);
    int shadow = 0, light = 0, dark = 0;
    for (int y = b.Top; y < b.Bottom; ++y)
        for (int x = b.Left; x < b.Right; ++x) {
            const TColor c = p.at(x, y, false);
            shadow += c == rgb(gui::clBtnShadow);
            light += c == rgb(gui::clBtnHighlight);
            dark += c == rgb(gui::clBtnText);
        }
    EXPECT_GT(shadow, 5);
    EXPECT_GT(light, 5) << "the light copy one pixel down and right";
    EXPECT_EQ(dark, 0);

    TTBRootItem vroot;
    append(vroot, "Playback");
    Painted v(&vroot, true, tbvoVertical);
    v.paint();
    const gui::TRect vb = v.bounds(0);
    EXPECT_GT(vb.Height(), vb.Width()) << "measured turned";
    gui::TRect ink{1 << 20, 1 << 20, -1, -1};
    for (int y = vb.Top; y < vb.Bottom; ++y)
        for (int x = vb.Left; x < vb.Right; ++x)
            if (qGray(gui::toQRgb(v.at(x, y, false))) < 100) {
                ink.Left = std::min(ink.Left, x);
                ink.Top = std::min(ink.Top, y);
                ink.Right = std::max(ink.Right, x + 1);
                ink.Bottom = std::max(ink.Bottom, y + 1);
            }
    ASSERT_GT(ink.Right, ink.Left);
    EXPECT_GT(ink.Height(), 2 * ink.Width()) << "the caption runs downward";
}

TEST(DragFrame, InvertedFramesUndoThemselves)
{
    const auto fresh = [] {
        QImage s = gui::Canvas::makeSurface(QSize(20, 20), ratio());
        return s;
    };
    QImage moved = fresh(), direct = fresh();
    const gui::TRect a = gui::Rect(2, 2, 12, 12), b = gui::Rect(4, 5, 14, 15);
    {
        gui::Canvas c(moved);
        DrawHalftoneInvertRect(c, &a, nullptr, {2, 2}, {0, 0});
        EXPECT_EQ(c.pixel(2, 2), gui::clWhite) << "the halftone's clear bit";
        EXPECT_EQ(c.pixel(3, 2), gui::clBlack);
        EXPECT_EQ(c.pixel(6, 6), gui::clWhite) << "inside the band nothing changes";
        DrawHalftoneInvertRect(c, &b, &a, {2, 2}, {2, 2}); // the frame moves
    }
    {
        gui::Canvas c(direct);
        DrawHalftoneInvertRect(c, &b, nullptr, {2, 2}, {0, 0});
    }
    EXPECT_EQ(moved, direct) << "moving inverts only what changed";
    {
        gui::Canvas c(moved);
        DrawHalftoneInvertRect(c, nullptr, &b, {0, 0}, {2, 2});
    }
    EXPECT_EQ(moved, fresh()) << "drawing a frame twice erases it";
}

} // namespace
} // namespace toolbar
