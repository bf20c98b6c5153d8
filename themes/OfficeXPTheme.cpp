#include "themes/OfficeXPTheme.h"

#include "platform/gui/SystemSettings.h"
#include "themes/DefaultTheme.h"
#include "themes/Drawing.h"
#include "themes/Glyphs.h"
#include "themes/ItemRules.h"
#include "themes/ThemeManager.h"
#include "themes/ThemeShorthand.h"
#include "themes/core/Colors.h"
#include "toolbar/PaintingHelpers.h"

namespace themes {

using namespace gui;

namespace {

using shorthand::B;
using shorthand::C;
using shorthand::shrunk;

bool hoveredUnchecked(const ItemDrawInfo& i)
{
    return i.Enabled && i.HoverKind != 0 && !i.Checked && (!i.Pushed || i.SubmenuOpen);
}

} // namespace

namespace {

LookTable officeTable()
{
    LookTable t;
    t.Margins = {{{2, 2, 2, 2}, {1, 1, 3, 3}, {1, 3, 1, 1}}};
    t.PopupShadowKind = 2;
    t.IntMetrics = {{10, 12}, {20, 8}, {21, 3}, {32, 5}, {33, 3}, {34, 3}, {35, 3}, {50, 6}};
    t.TrueBoolMetrics = {1, 7};
    return t;
}

} // namespace

TTBKOfficeXPTheme::TTBKOfficeXPTheme(const QString& AName) : TTBKTheme(AName, officeTable())
{
    if (ThemeManager)
        ThemeManager->AddThemeNotify(this);
    TTBKOfficeXPTheme::BuildColors();
}

TTBKOfficeXPTheme::~TTBKOfficeXPTheme()
{
    if (ThemeManager)
        ThemeManager->RemoveThemeNotify(this);
}

void TTBKOfficeXPTheme::Dispatch(gui::MessageEvent& Message)
{
    if (Message.Msg() == WM_THEME_NOTICE && Message.WParam == ThemeNoticeRebuildColors)
        BuildColors();
}

void TTBKOfficeXPTheme::BuildColors()
{
    MenuBarFace = clBtnFace;
    if (LowColorDisplay) {
        ToolbarFace = clBtnFace;
        PopupFace = DockPanelFace = clWindow;
        PopupFrame = GripColor = clBtnText;
        ToolbarSeparator = MenuSeparator = clBtnShadow;
        FloatingActive = FloatingInactive = {clBtnShadow, clBtnShadow, clBtnHighlight};
        DockPanelActive = {clBtnShadow, clBtnFace, clBtnText};
        DockPanelInactive = {clBtnShadow, clBtnFace, clBtnText};
        States.SetLowColor();
        States.OpaqueFill = ToolbarFace;
        States.OpaqueFrame = clBtnShadow;
        return;
    }
    ToolbarFace = B(clWindow, clBtnFace, 165);
    PopupFace = DockPanelFace = B(clBtnFace, clWindow, 143);
    PopupFrame = C(B(clBtnText, clBtnShadow, 20), PopupFace, 100);
    GripColor = C(B(clBtnShadow, clWindow, 75), ToolbarFace, 85);
    ToolbarSeparator = MenuSeparator = C(B(clBtnShadow, clWindow, 70), ToolbarFace, 50);
    const TColor hotFill = C(B(clHighlight, clWindow, 30), ToolbarFace, 50);
    const TColor gray = B(clBtnShadow, clWindow, 90);

    const TColor border = C(B(clBtnText, clBtnShadow, 15), ToolbarFace, 120);
    const TColor inactiveText = C(gray, clBtnFace, 120);
    FloatingActive = {border, ColorToRGB(clBtnShadow), C(clBtnHighlight, clBtnShadow, 180)};
    FloatingInactive = {border, ColorToRGB(clBtnFace), inactiveText};
    DockPanelActive = {ColorToRGB(clBtnShadow), ColorToRGB(clBtnFace), ColorToRGB(clBtnText)};
    DockPanelInactive = {ColorToRGB(clBtnShadow), ColorToRGB(clBtnFace), inactiveText};

    const TColor text = C(clBtnText, ToolbarFace, 180);
    const TColor h6 = C(B(clHighlight, clWindow, 50), ToolbarFace, 30);
    const TColor highlight = ColorToRGB(clHighlight);
    States.Toolbar = {{
        {clNone, text, clNone},
        {clNone, C(gray, ToolbarFace, 80), clNone},
        {C(B(clHighlight, B(clBtnFace, clWindow, 50), 10), ToolbarFace, 5), text, highlight},
        {B(clHighlight, clWindow, 50), ColorToRGB(clHighlightText), highlight},
        {hotFill, C(clMenuText, hotFill, 180), C(clHighlight, ToolbarFace, 100)},
        {hotFill, gray, highlight},
        {h6, C(clHighlightText, h6, 180), C(clHighlight, h6, 100)},
        {ToolbarFace, text, PopupFrame},
    }};
    States.Popup = PopupStatesOver(PopupFace, States.Toolbar[tsHot], highlight);
    States.OpaqueFill = ToolbarFace;
    States.OpaqueFrame = clBtnShadow;
}

int TTBKOfficeXPTheme::InstanceCount()
{
    return SharedByInstances<Resources>::Count();
}

const gui::ImageList* TTBKOfficeXPTheme::SharedGlyphs()
{
    const Resources* r = SharedByInstances<Resources>::Shared();
    return r ? &r->Glyphs.Images() : nullptr;
}

TPoint TTBKOfficeXPTheme::ImageOffset(Canvas&, const ItemDrawInfo& Info, const ImageList*)
{
    return hoveredUnchecked(Info) ? TPoint{-1, -1} : TPoint{0, 0};
}

TColor TTBKOfficeXPTheme::ItemBackColor(const ItemDrawInfo& Info)
{
    const TColor fill = States.Lookup(Info, false).Fill;
    return fill == clNone ? ViewBackColor(Info.ViewKind) : fill;
}

TColor TTBKOfficeXPTheme::ItemTextColor(const ItemDrawInfo& Info)
{
    return States.Lookup(Info, false).Text;
}

TColor TTBKOfficeXPTheme::ImageBackColor(const ItemDrawInfo& Info)
{
    const TColor fill = States.Lookup(Info, true).Fill;
    return fill == clNone ? ViewBackColor(Info.ViewKind) : fill;
}

ViewFaces TTBKOfficeXPTheme::Faces()
{
    ViewFaces f = StateTableViewFaces(MenuBarFace, ToolbarFace, PopupFace, DockPanelFace, clBtnFace);
    f.PopupMenuBorder = {1, 2};
    return f;
}

void TTBKOfficeXPTheme::ViewMarginsFor(std::uint32_t, EdgeMargins& Margins)
{
    Margins = {};
}

void TTBKOfficeXPTheme::DrawBackground(Canvas& canvas, const TRect&, const TRect& Rect, const TRect& ClipRect,
                                       TColor Color, bool Transparent, std::uint32_t)
{
    TRect r;
    if (!Transparent && IntersectRect(r, Rect, ClipRect))
        FillRectColor(canvas, r, Color);
}

void TTBKOfficeXPTheme::DrawButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    TRect r = Rect;
    if (Info.SplitPart == 3)
        --r.Left;
    if ((Info.ItemFlags & ifDesigning) && !Info.Checked) {
        FrameRectColor(canvas, r, MixColorNearest(clBtnShadow, clBtnFace, 100), false);
    } else {
        const StateColors c = States.Lookup(Info, true);
        FrameRectColor(canvas, r, c.Frame, true);
        if (Info.SplitPart == 2 && Info.SubmenuOpen)
            ++r.Right;
        FillRectColor(canvas, r, c.Fill);
    }
    if (Info.SplitPart == 3)
        DrawDropDownArrow(canvas, Rect, Info);
}

void TTBKOfficeXPTheme::DrawItemCaption(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                        const QString& Caption, unsigned Format, bool Rotated)
{
    const TColor color = canvas.textColor() == clNone ? ItemTextColor(Info) : canvas.textColor();
    canvas.save();
    canvas.setTextBackground(clNone);
    canvas.setTextColor(color);
    TRect r = Rect;
    if (Rotated)
        toolbar::DrawVerticalText(canvas, Caption, r, Format);
    else
        canvas.drawText(Caption, r, Format);
    canvas.restore();
}

void TTBKOfficeXPTheme::DrawCheckMark(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    PaintStateCheckMark(canvas, Rect, Info.ItemFlags & ifRadio, States.Lookup(Info, true).Text, ToolbarFace);
}

void TTBKOfficeXPTheme::DrawChevron(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    DrawButton(canvas, Rect, Info);
    const TRect box = ChevronGlyphBox(Rect, Info.Vertical);
    if (Info.Vertical)
        PaintPatternCentered(canvas, box, 5, 8, ChevronVertPattern, ItemTextColor(Info));
    else
        PaintPatternCentered(canvas, box, 8, 5, ChevronHorzPattern, ItemTextColor(Info));
}

void TTBKOfficeXPTheme::DrawDropDownArrow(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    PaintStateDropDownArrow(canvas, Rect, Info.Vertical, ItemTextColor(Info));
}

void TTBKOfficeXPTheme::DrawItemImage(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                      const ImageList* Images, int ImageIndex)
{
    if (!Images)
        return;
    const int b = ColorBrightness(ImageBackColor(Info));
    if (!Info.Enabled) {
        if (b < 80)
            PaintGlyphSilhouette(canvas, Rect, *Images, ImageIndex, clBtnShadow);
        else
            PaintGlyphDarkening(canvas, Rect, *Images, ImageIndex, 0);
        return;
    }
    if (hoveredUnchecked(Info)) {
        PaintGlyphDarkening(canvas, Rect, *Images, ImageIndex, 1);
        PaintGlyphDarkening(canvas, Moved(Rect, 1, 1), *Images, ImageIndex, 1);
        PaintGlyphBrightened(canvas, Moved(Rect, -1, -1), *Images, ImageIndex, b < 80);
    } else if (!Info.Checked && !Info.Pushed && b > 79 && !WhiteButtonFace && !LowColorDisplay) {
        PaintGlyphTinted(canvas, Rect, *Images, ImageIndex, 178, clWindow);
    } else {
        PaintGlyphBrightened(canvas, Rect, *Images, ImageIndex, b < 80);
    }
}

void TTBKOfficeXPTheme::DrawControlFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    const StateColors c = States.Lookup(Info, false);
    TRect r = Rect;
    FrameRectColor(canvas, r, c.Frame, true);
    FillRectColor(canvas, r, c.Fill);
}

void TTBKOfficeXPTheme::DrawMenuItemFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    if (!IsViewKind(Info.ViewKind, vkToolBoxPopup))
        FillRectColor(canvas, gui::Rect(Rect.Left, Rect.Top, Rect.Left + Info.MenuImageColumn + 2, Rect.Bottom),
                      ToolbarFace);
    DrawControlFrame(canvas, gui::Rect(Rect.Left + 1, Rect.Top, Rect.Right - 1, Rect.Bottom), Info);
}

void TTBKOfficeXPTheme::DrawMenuItem(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    DrawMenuItemFrame(canvas, Rect, Info);
    const TColor a = ItemTextColor(Info);
    const int w = systemSettings().MenuCheckWidth;
    if (Info.ItemFlags & ifSplit) {
        const TColor line = !Info.Enabled ? a : Info.HoverKind == 2 ? States.Lookup(Info, false).Frame : MenuSeparator;
        const int x = Rect.Right - w - 1;
        DrawLineColor(canvas, x, Rect.Top + 1, x, Rect.Bottom - 1, line);
    }
    if (Info.ItemFlags & ifSubmenu) {
        const int y = Rect.Bottom / 2, x = Rect.Right - (2 * w) / 3;
        FillTriangle(canvas, {x - 1, y - 3}, {x - 1, y + 3}, {x + 2, y}, a);
    }
    if (Info.Checked && Info.Enabled) {
        const StateColors c = States.Lookup(Info, true);
        TRect box = shrunk(gui::Rect(Rect.Left + 1, Rect.Top, Rect.Left + 1 + Info.MenuImageColumn, Rect.Bottom), 1);
        FrameRectColor(canvas, box, c.Frame, true);
        FillRectColor(canvas, box, c.Fill);
    }
}

void TTBKOfficeXPTheme::DrawPopupFrame(Canvas& canvas, const TRect& Rect, const PopupFrameInfo& Info)
{
    canvas.save();
    const TRect client = gui::Rect(Rect.Left + Info.BorderSize.X, Rect.Top + Info.BorderSize.Y,
                                   Rect.Right - Info.BorderSize.X, Rect.Bottom - Info.BorderSize.Y);
    if (Info.BorderSize.X > 0 && Info.BorderSize.Y > 0 && !IsRectEmpty(client))
        canvas.excludeClip(client);
    TRect r = Rect;
    FrameRectColor(canvas, r, PopupFrame, true);
    FillRectColor(canvas, r, PopupFace);
    canvas.restore();

    TRect seam;
    if (PopupSeamRect(Rect, Info.ParentRect, seam))
        FillRectColor(canvas, seam, ToolbarFace);
}

void TTBKOfficeXPTheme::DrawSeparator(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, bool Horizontal,
                                      bool)
{
    if (!Horizontal) {
        if (Info.Enabled) {
            const int x = (Rect.Left + Rect.Right) / 2;
            DrawLineColor(canvas, x, Rect.Top, x, Rect.Bottom, ToolbarSeparator);
        }
        return;
    }
    int left = Rect.Left;
    TColor color = ToolbarSeparator;
    if (!ToolbarStyle(Info) && !IsViewKind(Info.ViewKind, vkToolBoxPopup)) {
        FillRectColor(canvas, gui::Rect(Rect.Left, Rect.Top, Rect.Left + Info.MenuImageColumn + 2, Rect.Bottom),
                      ToolbarFace);
        left = Rect.Left + Info.MenuImageColumn + 9;
        color = MenuSeparator;
    }
    if (Info.Enabled) {
        const int y = (Rect.Top + Rect.Bottom) / 2;
        DrawLineColor(canvas, left, y, Rect.Right, y, color);
    }
}

void TTBKOfficeXPTheme::DrawToolbarFrame(Canvas& canvas, const TRect& Rect, const ToolbarFrameInfo& Info)
{
    TRect r = Rect;
    const TColor brush = canvas.brushColor();
    if (Info.BorderStyle == 1) {
        const int face = ColorBrightness(clBtnFace);
        if ((!LowColorDisplay && face >= 50 && face <= 254) || IsViewKind(Info.ViewKind, vkMenuBar)) {
            // A box with its corners cut by one pixel, inclusive of its right and bottom edges.
            const int l = r.Left + 1, t = r.Top + 1, rr = r.Right - 2, b = r.Bottom - 2;
            const TPoint box[] = {{l + 1, t},  {rr - 1, t}, {rr, t + 1}, {rr, b - 1},
                                  {rr - 1, b}, {l + 1, b},  {l, b - 1},  {l, t + 1}};
            PolygonColor(canvas, box, brush, brush);
            r = gui::Rect(l + 1, t + 1, rr, b);
        } else {
            const TColor ink = States.Toolbar[tsDisabled].Text;
            canvas.save();
            for (const TRect corner :
                 {gui::Rect(r.Left, r.Top, r.Left + 1, r.Top + 1), gui::Rect(r.Right - 1, r.Top, r.Right, r.Top + 1),
                  gui::Rect(r.Left, r.Bottom - 1, r.Left + 1, r.Bottom),
                  gui::Rect(r.Right - 1, r.Bottom - 1, r.Right, r.Bottom)})
                canvas.excludeClip(corner);
            canvas.excludeClip(shrunk(r, 1));
            FillRectChecker(canvas, r, ToolbarFace, ink);
            canvas.restore();
            InflateRect(r, -1, -1);
            FillRectColor(canvas, r, brush);
        }
    } else {
        InflateRect(r, -1, -1);
    }
    InflateRect(r, -1, -1);

    const bool close = Info.CloseButtonState & 1;
    const int g = ToolbarGripSize(Info);
    if (Info.DragAllowed && Info.DragHandleStyle != dhNone && g > 0) {
        const int offset = close ? 5 : (Info.DragHandleStyle == dhDouble ? 2 : 1);
        const int cut = close ? g - 1 : 0;
        if (Info.Vertical) {
            // The strip runs across the top, away from the close button at the right.
            const int y = r.Top + offset;
            for (int x = r.Left + 3; x < r.Right - cut - 3; x += 2)
                DrawLineColor(canvas, x, y, x, y + 3, GripColor);
        } else {
            const int x = r.Left + offset;
            for (int y = r.Top + cut + 3; y < r.Bottom - 3; y += 2)
                DrawLineColor(canvas, x, y, x + 3, y, GripColor);
        }
    }
    if (close) {
        TRect button = DockedCloseButtonRect(Info);
        const int state = (Info.CloseButtonState & 4) ? tsPushed : (Info.CloseButtonState & 2) ? tsHot : tsNormal;
        const StateColors c = States.Toolbar[std::size_t(state)];
        FrameRectColor(canvas, button, c.Frame, true);
        FillRectColor(canvas, button, c.Fill);
        PaintPatternCentered(canvas, button, 8, 7, CloseCross8x7, c.Text);
    }
}

void TTBKOfficeXPTheme::DrawFloatingFrame(Canvas& canvas, const TRect& Rect, const FloatingFrameInfo& Info)
{
    const bool panel = IsViewKind(Info.ViewKind, vkDockPanel);
    const FloatingColors& colors =
        panel ? (Info.Active ? DockPanelActive : DockPanelInactive) : (Info.Active ? FloatingActive : FloatingInactive);
    const TColor effective = canvas.brushColor() == clNone ? Info.EffectiveColor : canvas.brushColor();
    const TRect client = gui::Bounds(Rect.Left + Info.FloatingBorderSize.X, Rect.Top + Info.FloatingBorderSize.Y,
                                     Info.ClientWidth, Info.ClientHeight);
    if (Info.RedrawPart & 1) {
        canvas.save();
        canvas.excludeClip(client);
        FillRectColor(canvas, Rect, colors.Border);
        canvas.restore();
        // The client's outline one pixel out, its corners cut (only the lower ones of a panel).
        const int l = client.Left - 1, t = client.Top - 1, r = client.Right, b = client.Bottom;
        if (panel) {
            const TPoint outline[] = {{l, t}, {r, t}, {r, b - 1}, {r - 1, b}, {l + 1, b}, {l, b - 1}, {l, t}};
            PolylineColor(canvas, outline, effective);
        } else {
            const TPoint outline[] = {{l + 1, t}, {r - 1, t}, {r, t + 1}, {r, b - 1}, {r - 1, b},
                                      {l + 1, b}, {l, b - 1}, {l, t + 1}, {l + 1, t}};
            PolylineColor(canvas, outline, effective);
        }
    }
    if (!Info.ShowCaption)
        return;
    const int h = systemSettings().SmallCaptionHeight;
    const TRect band = gui::Bounds(client.Left, client.Top, Info.ClientWidth, h);
    const TRect square = gui::Rect(band.Right - (h - 1), band.Top, band.Right, band.Bottom - 1);
    const bool closeShown = Info.CloseButtonState & 1;
    if (Info.RedrawPart & 2) {
        FillRectColor(canvas, gui::Rect(band.Left, band.Bottom - 1, band.Right, band.Bottom), effective);
        TRect fill = gui::Rect(band.Left, band.Top, band.Right, band.Bottom - 1);
        if (closeShown && (Info.RedrawPart & 4))
            fill.Right = square.Left;
        FillRectColor(canvas, fill, colors.CaptionFill);
        if (closeShown)
            fill.Right = std::min(fill.Right, square.Left);
        TRect text = shrunk(fill, 2);
        DrawCaptionText(canvas, text, Info.Caption, colors.CaptionText,
                        DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (closeShown && (Info.RedrawPart & 4)) {
        FillRectColor(canvas, gui::Rect(square.Left, band.Bottom - 1, square.Right, band.Bottom), effective);
        FillRectColor(canvas, square, colors.CaptionFill);
        const int state = !Info.Active                  ? tsDisabled
                          : (Info.CloseButtonState & 4) ? tsPushed
                          : (Info.CloseButtonState & 2) ? tsHot
                                                        : tsNormal;
        const StateColors c = States.Toolbar[std::size_t(state)];
        TRect button = square;
        FrameRectColor(canvas, button, c.Frame, true);
        const bool filled = FillRectColor(canvas, button, c.Fill);
        PaintGlyphMonoCentered(canvas, square, FShared->Glyphs.Images(), tgClose, filled ? c.Text : colors.CaptionText);
    }
}

void TTBKOfficeXPTheme::DrawDockBackground(Canvas&, const TRect&, const TRect&, int)
{
    // Docks keep their own colour in this look.
}

void TTBKOfficeXPTheme::DrawEditFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                      const EditFrameInfo& Edit)
{
    const StateColors c = States.Toolbar[std::size_t(Edit.Hot ? tsHot : Info.Enabled ? tsNormal : tsDisabled)];
    TRect r = Rect;
    FrameRectColor(canvas, r, c.Frame == clNone ? ToolbarFace : c.Frame, true);
    FillRectColor(canvas, r, clWindow);
    DrawEditButtons(*this, canvas, r, systemSettings().MenuCheckWidth, Info, Edit);
}

void TTBKOfficeXPTheme::DrawEditButton(Canvas& canvas, const TRect& Rect, const EditButtonInfo& Button,
                                       const ItemDrawInfo& Info)
{
    const ItemDrawInfo i = EditButtonItem(Info, Button);
    DrawButton(canvas, Rect, i);
    DirectionArrow(canvas, Rect, Button.Kind == 2 ? 1 : 2, States.Lookup(i, true).Text);
}

void TTBKOfficeXPTheme::DrawDockPanelFrame(Canvas& canvas, const TRect& Rect, const DockPanelInfo& Panel)
{
    const FloatingColors& colors = Panel.Active ? DockPanelActive : DockPanelInactive;
    TRect r = Rect;
    FrameRectColor(canvas, r, colors.Border, true);
    for (const TPoint p : {TPoint{Rect.Left, Rect.Top}, TPoint{Rect.Right - 1, Rect.Top},
                           TPoint{Rect.Left, Rect.Bottom - 1}, TPoint{Rect.Right - 1, Rect.Bottom - 1}})
        canvas.setPixel(p.X, p.Y, colors.CaptionFill);
    const int h = systemSettings().SmallCaptionHeight;
    const TRect band = gui::Rect(r.Left, r.Top, r.Right, r.Top + h);
    FillRectColor(canvas, band, colors.CaptionFill);
    TRect text = gui::Rect(band.Left + 2, band.Top, band.Right - (Panel.CloseButton ? h : 0), band.Bottom);
    DrawCaptionText(canvas, text, Panel.Caption, colors.CaptionText,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (Panel.CloseButton)
        PaintGlyphMonoCentered(canvas, gui::Rect(band.Right - h, band.Top, band.Right, band.Bottom),
                               FShared->Glyphs.Images(), tgClose, colors.CaptionText);
}

void TTBKOfficeXPTheme::DrawMDIButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int ButtonKind)
{
    // 0 minimise, 1 restore, 2 close, 3 maximise (no glyph).
    DrawButton(canvas, Rect, Info);
    static constexpr int Glyph[] = {tgMinimize, tgRestore, tgClose};
    if (ButtonKind >= 0 && ButtonKind < 3)
        PaintGlyphMonoCentered(canvas, Rect, FShared->Glyphs.Images(), Glyph[ButtonKind],
                               States.Lookup(Info, true).Text);
}

void TTBKOfficeXPTheme::DrawScrollButton(Canvas& canvas, const TRect& Rect, bool Pressed, int Direction)
{
    const StateColors& pushed = States.Toolbar[tsPushed];
    TRect r = Rect;
    FrameRectColor(canvas, r, Pressed ? pushed.Frame : clBtnShadow, true);
    FillRectColor(canvas, r, Pressed ? pushed.Fill : clBtnFace);
    DirectionArrow(canvas, Rect, Direction, Pressed ? pushed.Text : clBtnText);
}

void TTBKOfficeXPTheme::DrawToggleControl(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int Flags,
                                          int Kind)
{
    const int s = 13;
    const int x = (Rect.Left + Rect.Right - s) / 2, y = (Rect.Top + Rect.Bottom - s) / 2;
    StateColors c = States.Lookup(Info, true);
    if (c.Frame == clNone)
        c.Frame = Info.Enabled ? States.Toolbar[tsNormal].Text : States.Toolbar[tsDisabled].Text;
    if (c.Fill == clNone)
        c.Fill = clWindow;
    if (Kind == 2) {
        RoundRectColor(canvas, x, y, x + s, y + s, s, s, c.Frame, c.Fill);
        if (Flags & 1)
            RoundRectColor(canvas, x + 4, y + 4, x + 9, y + 9, 5, 5, c.Text, c.Text);
        return;
    }
    TRect box = gui::Bounds(x, y, s, s);
    FrameRectColor(canvas, box, c.Frame, true);
    FillRectColor(canvas, box, c.Fill);
    if (Flags & 1) {
        ItemDrawInfo check = Info;
        check.ItemFlags &= ~ifRadio;
        DrawCheckMark(canvas, box, check);
    }
}

void TTBKOfficeXPTheme::DrawStatusBarPart(Canvas& canvas, const TRect& Rect, int Part)
{
    // 0 background, 1 and 2 panes, 3 size grip.
    switch (Part) {
    case 0:
        FillRectColor(canvas, Rect, clBtnFace);
        break;
    case 1:
    case 2: {
        TRect r = Rect;
        FrameRectColor(canvas, r, ToolbarSeparator, false);
        break;
    }
    case 3:
        for (int i = 0; i < 3; ++i) {
            const int o = 4 * i + 1;
            DrawLineColor(canvas, Rect.Right - 1, Rect.Bottom - 1 - o, Rect.Right - o - 1, Rect.Bottom - 1, GripColor);
        }
        break;
    default:
        break;
    }
}

} // namespace themes
