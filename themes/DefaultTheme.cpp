#include "themes/DefaultTheme.h"

#include "platform/gui/Caption.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/SystemSettings.h"
#include "themes/Drawing.h"
#include "themes/Glyphs.h"
#include "themes/ItemRules.h"
#include "themes/ThemeManager.h"
#include "themes/core/Colors.h"
#include "toolbar/PaintingHelpers.h"

#include <memory>

namespace themes {

using namespace gui;

namespace {

std::unique_ptr<QFont>& captionFont()
{
    static std::unique_ptr<QFont> font;
    return font;
}

// Drawn once one pixel right and down in button highlight, then in place in button shadow.
template <typename F>
void emboss(F draw)
{
    draw(1, clBtnHighlight);
    draw(0, clBtnShadow);
}

TRect moved(TRect r, int d)
{
    OffsetRect(r, d, d);
    return r;
}

constexpr Pattern8x8 CloseCross{{0x00, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0x00, 0x00}};

void arrowPolygon(Canvas& canvas, int x, int y, int direction, TColor color)
{
    // direction 0 up, 1 down, 2 left, 3 right; three pixels deep
    TPoint pts[3];
    switch (direction) {
    case 0:
        pts[0] = {x - 2, y + 1}, pts[1] = {x + 2, y + 1}, pts[2] = {x, y - 1};
        break;
    case 1:
        pts[0] = {x - 2, y - 1}, pts[1] = {x + 2, y - 1}, pts[2] = {x, y + 1};
        break;
    case 2:
        pts[0] = {x + 1, y - 2}, pts[1] = {x + 1, y + 2}, pts[2] = {x - 1, y};
        break;
    default:
        pts[0] = {x - 1, y - 2}, pts[1] = {x - 1, y + 2}, pts[2] = {x + 1, y};
        break;
    }
    PolygonColor(canvas, pts, color, color);
}

} // namespace

const QFont& SmallCaptionFont()
{
    if (!captionFont())
        CreateSmallCaptionFont();
    return *captionFont();
}

void CreateSmallCaptionFont()
{
    captionFont() = std::make_unique<QFont>(partFont(QStringLiteral("Tahoma"), 8));
}

void FreeSmallCaptionFont()
{
    captionFont().reset();
}

void DrawCaptionText(Canvas& canvas, TRect Rect, const QString& Text, TColor Color, unsigned Format)
{
    canvas.save();
    canvas.setFont(SmallCaptionFont());
    canvas.setTextColor(Color);
    canvas.setTextBackground(clNone);
    canvas.drawText(Text, Rect, Format);
    canvas.restore();
}

void DrawEditButtons(TTBKTheme& Theme, Canvas& canvas, const TRect& Inner, int Width, const ItemDrawInfo& Info,
                     const EditFrameInfo& Edit)
{
    const TRect button = gui::Rect(Inner.Right - Width, Inner.Top, Inner.Right, Inner.Bottom);
    if (Edit.ButtonKind == 1) {
        Theme.DrawEditButton(canvas, button, EditButtonInfo{1, Edit.Hot ? 1 : 0}, Info);
    } else if (Edit.ButtonKind == 2) {
        const int mid = (button.Top + button.Bottom) / 2;
        Theme.DrawEditButton(canvas, gui::Rect(button.Left, button.Top, button.Right, mid), EditButtonInfo{2, 0}, Info);
        Theme.DrawEditButton(canvas, gui::Rect(button.Left, mid, button.Right, button.Bottom), EditButtonInfo{3, 0},
                             Info);
    }
}

LookTable DefaultLookTable()
{
    LookTable t;
    t.Margins = {{{2, 2, 2, 2}, {0, 0, 2, 2}, {1, 3, 1, 1}}};
    t.PopupShadowKind = 1;
    t.IntMetrics = {{10, 11}, {20, 8}, {21, 3}, {32, 1}, {33, 2}, {34, 2}, {50, 6}, {60, 2}};
    t.VisualStylesMetric = 5;
    return t;
}

TTBKDefaultTheme::TTBKDefaultTheme(const QString& AName, LookTable ATable) : TTBKTheme(AName, std::move(ATable))
{
    if (ThemeManager)
        ThemeManager->AddThemeNotify(this);
    TTBKDefaultTheme::BuildColors();
}

TTBKDefaultTheme::~TTBKDefaultTheme()
{
    if (ThemeManager)
        ThemeManager->RemoveThemeNotify(this);
}

void TTBKDefaultTheme::Dispatch(gui::MessageEvent& Message)
{
    if (Message.Msg() == WM_THEME_NOTICE && Message.WParam == ThemeNoticeRebuildColors)
        BuildColors();
}

void TTBKDefaultTheme::BuildColors()
{
    ToolbarFace = clBtnFace;
    ToolbarText = clBtnText;
    StatusBarFace = clBtnFace;
    DockPanelFace = MixColorNearest(ToolbarFace, clWindow, 64);
}

TPoint TTBKDefaultTheme::ImageOffset(Canvas&, const ItemDrawInfo& Info, const ImageList*)
{
    return (Info.Pushed || Info.Checked) ? TPoint{1, 1} : TPoint{0, 0};
}

TColor TTBKDefaultTheme::ItemBackColor(const ItemDrawInfo& Info)
{
    if (PopupMenuItem(Info) && Info.HoverKind != 0)
        return clHighlight;
    return ViewBackColor(Info.ViewKind);
}

ItemTexts TTBKDefaultTheme::Texts()
{
    ItemTexts t;
    t.MenuItem = MenuTextColor;
    t.MenuBarReadsAsMenu = FlatMenusInEffect;
    return t;
}

TColor TTBKDefaultTheme::ItemTextColor(const ItemDrawInfo& Info)
{
    const ItemTexts t = Texts();
    if (!Info.Enabled)
        return !ToolbarStyle(Info) && Info.HoverKind == 1 ? t.DisabledKeyboardMenuItem : t.Disabled;
    const bool inactiveMenuBar = MenuBarKind(Info) && !(Info.ItemFlags & ifAppActive);
    if (!ToolbarStyle(Info) || (MenuBarKind(Info) && t.MenuBarReadsAsMenu)) {
        if (Info.HoverKind != 0)
            return t.HotMenuItem;
        return inactiveMenuBar ? t.InactiveMenuBar : t.MenuItem;
    }
    return inactiveMenuBar ? t.InactiveMenuBar : t.Button;
}

TColor TTBKDefaultTheme::ImageBackColor(const ItemDrawInfo& Info)
{
    if (MenuBarKind(Info) && FlatMenusInEffect && Info.HoverKind != 0)
        return clHighlight;
    if ((IsViewKind(Info.ViewKind, vkChevronPopup) && FlatMenusInEffect) ||
        (PopupMenuItem(Info) && FlatMenusInEffect && Info.HoverKind != 0))
        return ToolbarFace;
    return ViewBackColor(Info.ViewKind);
}

ViewFaces TTBKDefaultTheme::Faces()
{
    ViewFaces f;
    f.MenuBar = f.Toolbar = f.ToolBoxPopup = f.OtherPopup = ToolbarFace;
    f.PopupMenu = f.ChevronPopup = MenuBackColor;
    f.DockPanel = DockPanelFace;
    f.StatusBar = StatusBarFace;
    return f;
}

void TTBKDefaultTheme::ViewMarginsFor(std::uint32_t ViewKind, EdgeMargins& Margins)
{
    if (IsViewKind(ViewKind, vkAnyToolbar | vkFloating))
        Margins = {4, 4, 2, 1};
    else
        Margins = {};
}

void TTBKDefaultTheme::DrawBackground(Canvas& canvas, const TRect&, const TRect& Rect, const TRect& ClipRect,
                                      TColor Color, bool Transparent, std::uint32_t)
{
    TRect r;
    if (!Transparent && IntersectRect(r, Rect, ClipRect))
        FillRectColor(canvas, r, Color);
}

void TTBKDefaultTheme::DrawButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    const bool hot = HotItem(Info);
    const bool active = (Info.Pushed || Info.Checked) && Info.Enabled;
    if (MenuBarKind(Info) && FlatMenusInEffect) {
        if (active || hot)
            FillRectColor(canvas, Rect, clHighlight);
        return;
    }
    TRect r = Rect;
    if (Info.SplitPart == 3)
        r.Right -= 2;
    if (FlatMenusInEffect && (active || hot))
        FillRectColor(canvas, r, ToolbarFace);
    if (IsViewKind(Info.ViewKind, vkAnyToolbar | vkOpaqueItems)) {
        unsigned flags = BF_RECT | BF_MIDDLE | BF_ADJUST;
        if (!(hot && Info.Enabled && !Info.Pushed && !Info.Checked))
            flags |= BF_FLAT;
        if (Info.SplitPart == 2 && !hot && !Info.Pushed)
            ++r.Right;
        canvas.drawEdge(r, EDGE_RAISED, flags);
        if (Info.Checked && Info.Enabled && Info.HoverKind == 0)
            FillRectChecker(canvas, r, ToolbarFace, clBtnHighlight);
    } else if (active) {
        canvas.drawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        if (Info.Checked && !Info.Pushed && Info.HoverKind == 0)
            FillRectChecker(canvas, r, ToolbarFace, clBtnHighlight);
    } else if (hot || (Info.ItemFlags & ifDesigning)) {
        TRect e = r;
        canvas.drawEdge(e, BDR_RAISEDINNER, BF_RECT);
    }
    if (Info.SplitPart == 3)
        DrawDropDownArrow(canvas, r, Info);
}

void TTBKDefaultTheme::DrawItemCaption(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                       const QString& Caption, unsigned Format, bool Rotated)
{
    const TColor color = canvas.textColor() == clNone ? ItemTextColor(Info) : canvas.textColor();
    canvas.save();
    canvas.setTextBackground(clNone);
    const auto text = [&](const TRect& r, TColor c) {
        canvas.setTextColor(c);
        if (Rotated) {
            toolbar::DrawVerticalText(canvas, Caption, r, Format);
        } else {
            TRect t = r;
            canvas.drawText(Caption, t, Format);
        }
    };
    TRect r = Rect;
    const bool keyboardDisabledMenuItem = !ToolbarStyle(Info) && !Info.Enabled && Info.HoverKind == 1;
    if (!keyboardDisabledMenuItem) {
        if (Info.Enabled && ToolbarStyle(Info) && (Info.Pushed || Info.Checked) &&
            !(MenuBarKind(Info) && FlatMenusInEffect))
            OffsetRect(r, 1, 1);
        if (!Info.Enabled) {
            emboss([&](int d, TColor c) { text(moved(r, d), c); });
            canvas.restore();
            return;
        }
    }
    text(r, color);
    canvas.restore();
}

void TTBKDefaultTheme::DrawCheckMark(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    const int x0 = (Rect.Left + Rect.Right) / 2 - 1;
    const int y0 = (Rect.Top + Rect.Bottom) / 2 + 1;
    const TColor c = Info.Enabled ? clBtnText : clGrayText;
    if (Info.ItemFlags & ifRadio) {
        RoundRectColor(canvas, x0 - 2, y0 - 4, x0 + 4, y0 + 2, 2, 2, MixColor(c, clBtnHighlight, 128), clNone);
        RoundRectColor(canvas, x0 - 2, y0 - 4, x0 + 4, y0 + 2, 6, 6, c, c);
        if (Info.Enabled)
            RoundRectColor(canvas, x0 - 3, y0 - 5, x0 + 5, y0 + 3, 6, 6, clBtnHighlight, clNone);
        return;
    }
    const TPoint check[] = {{x0 - 2, y0 - 2}, {x0, y0},         {x0 + 4, y0 - 4}, {x0 + 4, y0 - 3},
                            {x0, y0 + 1},     {x0 - 2, y0 - 1}, {x0 - 2, y0 - 2}};
    PolylineColor(canvas, check, c);
    if (Info.Enabled) {
        const TPoint light[] = {{x0 - 3, y0 - 2}, {x0 - 3, y0 - 1}, {x0, y0 + 2}, {x0 + 5, y0 - 3}, {x0 + 5, y0 - 5}};
        PolylineColor(canvas, light, clBtnHighlight);
    }
}

void TTBKDefaultTheme::DrawChevron(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    DrawButton(canvas, Rect, Info);
    TRect box = ChevronGlyphBox(Rect, Info.Vertical);
    if (Info.Pushed)
        OffsetRect(box, 1, 1);
    const int w = Info.Vertical ? 5 : 8, h = Info.Vertical ? 8 : 5;
    const Pattern8x8& glyph = Info.Vertical ? ChevronVertPattern : ChevronHorzPattern;
    if (Info.Enabled)
        PaintPatternCentered(canvas, box, w, h, glyph, clBtnText);
    else
        emboss([&](int d, TColor c) { PaintPatternCentered(canvas, moved(box, d), w, h, glyph, c); });
}

void TTBKDefaultTheme::DrawEditFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                     const EditFrameInfo& Edit)
{
    DrawControlFrame(canvas, Rect, Info);
    TRect inner = Rect;
    const int m = IntMetric(60);
    InflateRect(inner, -m, -m);
    FillRectColor(canvas, inner, Info.Enabled ? clWindow : clBtnFace);
    DrawEditButtons(*this, canvas, inner, systemSettings().MenuCheckWidth + 2, Info, Edit);
}

void TTBKDefaultTheme::DrawEditButton(Canvas& canvas, const TRect& Rect, const EditButtonInfo& Button,
                                      const ItemDrawInfo& Info)
{
    TRect r = Rect;
    canvas.drawEdge(r, Button.State == 2 ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    const int d = Button.State == 2 ? 1 : 0;
    const int x = (r.Left + r.Right) / 2 + d, y = (r.Top + r.Bottom) / 2 + d;
    const int direction = Button.Kind == 2 ? 0 : 1;
    if (Info.Enabled)
        arrowPolygon(canvas, x, y, direction, clBtnText);
    else
        emboss([&](int o, TColor c) { arrowPolygon(canvas, x + o, y + o, direction, c); });
}

void TTBKDefaultTheme::DrawDockBackground(Canvas&, const TRect&, const TRect&, int)
{
    // Only the visual-style look paints docks.
}

void TTBKDefaultTheme::DrawDockPanelFrame(Canvas& canvas, const TRect& Rect, const DockPanelInfo& Panel)
{
    TRect r = Rect;
    canvas.drawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    const int h = systemSettings().SmallCaptionHeight;
    TRect band = gui::Rect(r.Left, r.Top, r.Right, r.Top + h);
    FillRectColor(canvas, band, DockPanelFace);
    DrawCaptionText(canvas, gui::Rect(band.Left + 2, band.Top, band.Right - (Panel.CloseButton ? h : 0), band.Bottom),
                    Panel.Caption, clBtnText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_HIDEPREFIX);
    if (Panel.CloseButton) {
        TRect close = gui::Rect(band.Right - h, band.Top, band.Right, band.Bottom);
        InflateRect(close, -1, -1);
        DrawFrameControl(canvas, close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    }
}

void TTBKDefaultTheme::DrawDropDownArrow(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    int x = (Rect.Left + Rect.Right) / 2;
    int y = (Rect.Top + Rect.Bottom) / 2 - 1;
    if ((Info.Pushed || Info.Checked) && Info.SplitPart != 3) {
        ++x;
        ++y;
    }
    const auto arrow = [&](int d, TColor c) {
        if (Info.Vertical) {
            const TPoint pts[] = {{x + d, y + 2 + d}, {x + d, y - 2 + d}, {x - 2 + d, y + d}};
            PolygonColor(canvas, pts, c, c);
        } else {
            const TPoint pts[] = {{x - 2 + d, y + d}, {x + 2 + d, y + d}, {x + d, y + 2 + d}};
            PolygonColor(canvas, pts, c, c);
        }
    };
    if (Info.Enabled)
        arrow(0, ToolbarStyle(Info) ? MenuTextColor : clBtnText);
    else
        emboss(arrow);
}

void TTBKDefaultTheme::DrawFloatingFrame(Canvas& canvas, const TRect& Rect, const FloatingFrameInfo& Info)
{
    if (Info.RedrawPart & 1) {
        TRect inner = Rect;
        InflateRect(inner, -Info.FloatingBorderSize.X, -Info.FloatingBorderSize.Y);
        canvas.save();
        canvas.excludeClip(inner);
        TRect r = Rect;
        canvas.drawEdge(r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        canvas.restore();
    }
    if (!Info.ShowCaption)
        return;
    const bool close = Info.CloseButtonState & 1;
    const bool gradient = systemSettings().GradientCaptions;
    TRect closeBox = FloatingCloseButtonRect(Info, true);
    if (Info.RedrawPart & 2) {
        const TRect caption = FloatingCaptionRect(Info, true, true);
        unsigned flags = DC_SMALLCAP | DC_TEXT;
        if (Info.Active)
            flags |= DC_ACTIVE;
        if (gradient)
            flags |= DC_GRADIENT;
        DrawCaption(canvas, caption, Info.Caption, SmallCaptionFont(), flags);
        const TRect full = FloatingCaptionRect(Info, true, false);
        FillRectColor(canvas, gui::Rect(full.Left, full.Bottom, full.Right, full.Bottom + 1), clBtnFace);
        // The square at the right end carries on the caption's background.
        const TColor back = Info.Active ? (gradient ? clGradientActiveCaption : clActiveCaption)
                                        : (gradient ? clGradientInactiveCaption : clInactiveCaption);
        FillRectColor(canvas, closeBox, back);
    }
    if (close && (Info.RedrawPart & 4)) {
        InflateRect(closeBox, -1, -1);
        DrawFrameControl(canvas, closeBox, DFC_CAPTION,
                         DFCS_CAPTIONCLOSE | ((Info.CloseButtonState & 4) ? DFCS_PUSHED : 0));
    }
}

void TTBKDefaultTheme::DrawControlFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    TRect r = Rect;
    if (Info.Enabled && Info.HoverKind != 0) {
        canvas.drawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        canvas.drawEdge(r, BDR_SUNKENINNER, BF_RECT);
    } else {
        FrameRectColor(canvas, r, ToolbarFace, true);
        FrameRectColor(canvas, r, ToolbarFace, false);
    }
}

void TTBKDefaultTheme::DrawItemImage(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                     const ImageList* Images, int ImageIndex)
{
    if (!Images)
        return;
    TRect r = Rect;
    if (Info.Pushed || Info.Checked)
        OffsetRect(r, 1, 1);
    const bool popupItem = PopupMenuItem(Info);
    if ((popupItem && !FlatMenusInEffect) || (!popupItem && !VisualStylesInUse)) {
        Images->Draw(canvas, r.Left, r.Top, ImageIndex, Info.Enabled);
        return;
    }
    const bool dark = !popupItem && IsBrightnessBelow(ImageBackColor(Info), 100);
    if (!Info.Enabled) {
        PaintGlyphDarkening(canvas, r, *Images, ImageIndex, 0);
    } else if (!Info.Checked && !Info.Pushed && Info.HoverKind == 0 && !dark && !WhiteButtonFace && !LowColorDisplay) {
        PaintGlyphTinted(canvas, r, *Images, ImageIndex, 178, clWindow);
    } else {
        PaintGlyphBrightened(canvas, r, *Images, ImageIndex, dark);
    }
}

void TTBKDefaultTheme::DrawMDIButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int ButtonKind)
{
    // 0 minimise, 1 restore, 2 close.
    const unsigned pushed = Info.Pushed ? DFCS_PUSHED : 0;
    if (ButtonKind == 2) {
        DrawFrameControl(canvas, Rect, DFC_CAPTION, DFCS_CAPTIONCLOSE | pushed);
        return;
    }
    TRect r = Rect;
    canvas.drawEdge(r, Info.Pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    const int d = Info.Pushed ? 1 : 0;
    const int x = (r.Left + r.Right) / 2 - 3 + d, y = (r.Top + r.Bottom) / 2 - 3 + d;
    if (ButtonKind == 0) {
        FillRectColor(canvas, gui::Rect(x, y + 5, x + 6, y + 7), clBtnText);
    } else {
        TRect back = gui::Rect(x + 2, y, x + 8, y + 5), front = gui::Rect(x, y + 2, x + 6, y + 7);
        FrameRectColor(canvas, back, clBtnText, false);
        FillRectColor(canvas, gui::Rect(back.Left, back.Top + 1, back.Right, back.Top + 2), clBtnText);
        FillRectColor(canvas, front, clBtnFace);
        FrameRectColor(canvas, front, clBtnText, false);
        FillRectColor(canvas, gui::Rect(front.Left, front.Top + 1, front.Right, front.Top + 2), clBtnText);
    }
}

void TTBKDefaultTheme::DrawMenuItem(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    const bool column = Info.ImageWidth > 0 || Info.Checked;
    const int w = systemSettings().MenuCheckWidth;
    const bool split = Info.ItemFlags & ifSplit;
    TRect h = Rect;
    if (column)
        h.Left += IntMetric(32) + Info.MenuImageColumn;
    if (split && Info.Enabled)
        h.Right -= w;
    DrawMenuItemFrame(canvas, h, Info);

    if (split) {
        TRect arrow = gui::Rect(Rect.Right - w, Rect.Top, Rect.Right, Rect.Bottom);
        if (Info.Enabled && Info.HoverKind != 0) {
            canvas.drawEdge(arrow, BDR_SUNKENOUTER, BF_RECT);
        } else {
            --arrow.Left;
            canvas.drawEdge(arrow, HotItem(Info) ? BDR_SUNKENOUTER : EDGE_ETCHED, BF_LEFT);
        }
    }
    if (Info.ItemFlags & ifSubmenu) {
        const int y = Rect.Bottom / 2;
        const int x = Rect.Right - (2 * w) / 3 - 2;
        const auto triangle = [&](int d, TColor c) {
            const TPoint pts[] = {{x + d, y - 3 + d}, {x + d, y + 3 + d}, {x + 3 + d, y + d}};
            PolygonColor(canvas, pts, c, c);
        };
        if (Info.Enabled) {
            triangle(0, (Info.HoverKind == 0 || split) ? MenuTextColor : clHighlightText);
        } else {
            if (Info.HoverKind != 1)
                triangle(1, clBtnHighlight);
            triangle(0, clBtnShadow);
        }
    }
    if (Info.Enabled && column && (Info.HoverKind != 0 || Info.Checked)) {
        const TRect imageColumn = gui::Rect(Rect.Left, Rect.Top, Rect.Left + Info.MenuImageColumn, Rect.Bottom);
        if (FlatMenusInEffect)
            FillRectColor(canvas, imageColumn, ToolbarFace);
        DrawButton(canvas, imageColumn, Info);
    }
}

void TTBKDefaultTheme::DrawMenuItemFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    if (HotItem(Info))
        FillRectColor(canvas, Rect, clHighlight);
}

void TTBKDefaultTheme::DrawScrollButton(Canvas& canvas, const TRect& Rect, bool Pressed, int Direction)
{
    TRect r = Rect;
    canvas.drawEdge(r, Pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    const int d = Pressed ? 1 : 0;
    arrowPolygon(canvas, (r.Left + r.Right) / 2 + d, (r.Top + r.Bottom) / 2 + d, Direction, clBtnText);
}

void TTBKDefaultTheme::DrawPopupFrame(Canvas& canvas, const TRect& Rect, const PopupFrameInfo& Info)
{
    TRect r = Rect;
    if (IsViewKind(Info.ViewKind, vkControlHost)) {
        FrameRectColor(canvas, r, clWindowFrame, true);
        FrameRectColor(canvas, r, clWindow, true);
        FrameRectColor(canvas, r, clWindow, true);
        return;
    }
    const bool toolBox = IsViewKind(Info.ViewKind, vkToolBoxPopup);
    if (!FlatMenusInEffect || toolBox) {
        canvas.drawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        FrameRectColor(canvas, r, toolBox ? ToolbarFace : MenuBackColor, true);
        return;
    }
    FrameRectColor(canvas, r, clBtnShadow, true);
    FrameRectColor(canvas, r, MenuBackColor, true);
    FrameRectColor(canvas, r, MenuBackColor, true);
}

void TTBKDefaultTheme::DrawSeparator(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, bool Horizontal,
                                     bool LineBreak)
{
    if (!Info.Enabled)
        return;
    const int inset = LineBreak ? (IsViewKind(Info.ViewKind, vkFloating) ? 1 : 4) : 0;
    TRect r = Rect;
    if (Horizontal) {
        r.Top = (r.Top + r.Bottom) / 2 - 1;
        const int side = ToolbarStyle(Info) ? inset : 12;
        r.Left += side;
        r.Right -= side;
        canvas.drawEdge(r, EDGE_ETCHED, BF_TOP);
    } else {
        r.Left = (r.Left + r.Right) / 2 - 1;
        r.Top += inset;
        r.Bottom -= inset;
        canvas.drawEdge(r, EDGE_ETCHED, BF_LEFT);
    }
}

void TTBKDefaultTheme::DrawToolbarFrame(Canvas& canvas, const TRect& Rect, const ToolbarFrameInfo& Info)
{
    TRect r = Rect;
    canvas.fillRect(r);
    if (Info.BorderStyle == 1)
        canvas.drawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    if (Info.DragAllowed && Info.DragHandleStyle != dhNone) {
        const int g = ToolbarGripSize(Info);
        const bool close = Info.CloseButtonState & 1;
        const int start = Info.DragHandleStyle == dhDouble ? (close ? 3 : 2) : (close ? 5 : 2);
        const int bars = Info.DragHandleStyle == dhDouble ? 2 : 1;
        for (int i = 0; i < bars; ++i) {
            const int at = start + 3 * i;
            TRect bar;
            if (Info.Vertical) {
                bar = gui::Rect(r.Left + 1, r.Top + at, r.Right - 1, r.Top + at + 3);
                if (close)
                    bar.Right -= g - 2;
            } else {
                bar = gui::Rect(r.Left + at, r.Top + 1, r.Left + at + 3, r.Bottom - 1);
                if (close)
                    bar.Top += g - 2;
            }
            if (IsRectEmpty(bar))
                continue;
            TRect e = bar;
            canvas.drawEdge(e, BDR_RAISEDINNER, BF_RECT);
            canvas.setPixel(bar.Left, bar.Bottom - 1, clBtnHighlight);
        }
    }
    if (Info.CloseButtonState & 1) {
        TRect button = DockedCloseButtonRect(Info);
        button.Bottom -= 2;
        if (Info.Vertical)
            button.Right -= 2;
        else
            button.Left += 2;
        const bool pressed = Info.CloseButtonState & 4;
        if (pressed) {
            TRect e = button;
            canvas.drawEdge(e, BDR_SUNKENOUTER, BF_RECT);
        } else if (Info.CloseButtonState & 2) {
            TRect e = button;
            canvas.drawEdge(e, BDR_RAISEDINNER, BF_RECT);
        }
        PaintPatternCentered(canvas, moved(button, pressed ? 1 : 0), 7, 7, CloseCross, clBtnText);
    }
}

void TTBKDefaultTheme::DrawToggleControl(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int Flags,
                                         int Kind)
{
    // Flags bit 0: checked. Kind 1 check box, 2 radio button; a 13 x 13 glyph centred.
    const int s = 13;
    const int x = (Rect.Left + Rect.Right - s) / 2, y = (Rect.Top + Rect.Bottom - s) / 2;
    const TColor face = Info.Enabled ? clWindow : clBtnFace;
    const TColor mark = Info.Enabled ? clBtnText : clGrayText;
    if (Kind == 2) {
        RoundRectColor(canvas, x, y, x + s, y + s, s, s, clBtnShadow, face);
        RoundRectColor(canvas, x + 1, y + 1, x + s - 1, y + s - 1, s - 2, s - 2, cl3DDkShadow, face);
        if (Flags & 1)
            RoundRectColor(canvas, x + 4, y + 4, x + 9, y + 9, 4, 4, mark, mark);
        return;
    }
    TRect r = gui::Bounds(x, y, s, s);
    canvas.drawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRectColor(canvas, r, face);
    if (Flags & 1) {
        ItemDrawInfo check = Info;
        check.ItemFlags &= ~ifRadio;
        check.Enabled = true;
        const int x0 = (r.Left + r.Right) / 2 - 1, y0 = (r.Top + r.Bottom) / 2 + 1;
        const TPoint pts[] = {{x0 - 2, y0 - 2}, {x0, y0},         {x0 + 4, y0 - 4}, {x0 + 4, y0 - 3},
                              {x0, y0 + 1},     {x0 - 2, y0 - 1}, {x0 - 2, y0 - 2}};
        PolylineColor(canvas, pts, mark);
    }
}

void TTBKDefaultTheme::DrawStatusBarPart(Canvas& canvas, const TRect& Rect, int Part)
{
    // 0 background, 1 pane, 2 size grip.
    switch (Part) {
    case 0:
        FillRectColor(canvas, Rect, StatusBarFace);
        break;
    case 1: {
        TRect r = Rect;
        canvas.drawEdge(r, BDR_SUNKENOUTER, BF_RECT);
        break;
    }
    default:
        for (int i = 0; i < 3; ++i) {
            const int o = 4 * i + 1;
            DrawLineColor(canvas, Rect.Right - 1, Rect.Bottom - 1 - o - 2, Rect.Right - o - 3, Rect.Bottom - 1,
                          clBtnHighlight);
            DrawLineColor(canvas, Rect.Right - 1, Rect.Bottom - 1 - o - 1, Rect.Right - o - 2, Rect.Bottom - 1,
                          clBtnShadow);
            DrawLineColor(canvas, Rect.Right - 1, Rect.Bottom - 1 - o, Rect.Right - o - 1, Rect.Bottom - 1,
                          clBtnShadow);
        }
        break;
    }
}

} // namespace themes
