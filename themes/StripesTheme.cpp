#include "themes/StripesTheme.h"

#include "platform/gui/QtColor.h"
#include "platform/gui/SystemSettings.h"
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

bool shown(const FloatingFrameInfo& i)
{
    return i.CloseButtonState & 1;
}

using shorthand::shrunk;

// Width or height cut to 4k + 2 and centred in [from, to).
void dotSpan(int from, int to, int& a, int& b)
{
    const int n = to - from;
    const int m = n < 2 ? 0 : ((n - 2) / 4) * 4 + 2;
    a = from + (n - m) / 2;
    b = a + m;
}

} // namespace

void ChamferFrame(Canvas& canvas, const TRect& R, int A, TColor Color, int B)
{
    const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
    const TPoint pts[] = {{l + A, t}, {r - B, t}, {r, t + B}, {r, b - B}, {r - B, b},
                          {l + A, b}, {l, b - A}, {l, t + A}, {l + A, t}};
    PolylineColor(canvas, pts, Color);
}

namespace {

// The classic margins, wider buttons, shadowed popups; no bool metric holds.
LookTable stripesTable()
{
    LookTable t = DefaultLookTable().WithIntMetric(10, 12);
    t.PopupShadowKind = 3;
    t.VisualStylesMetric = 0;
    return t;
}

} // namespace

TTBKStripesTheme::TTBKStripesTheme(const QString& AName) : TTBKDefaultTheme(AName, stripesTable())
{
    TTBKStripesTheme::BuildColors();
}

void TTBKStripesTheme::BuildColors()
{
    TTBKDefaultTheme::BuildColors();
    ToolbarFace = clBtnFace;
    PanelFace = MixColorNearest(clBtnFace, clWindow, 64);
    LineColor = LowColorDisplay ? clBtnShadow : MixColor(clBtnShadow, clBtnFace, 210);
}

int TTBKStripesTheme::InstanceCount()
{
    return SharedByInstances<Resources>::Count();
}

const gui::ImageList* TTBKStripesTheme::SharedGlyphs()
{
    const Resources* r = SharedByInstances<Resources>::Shared();
    return r ? &r->Glyphs.Images() : nullptr;
}

ItemTexts TTBKStripesTheme::Texts()
{
    ItemTexts t;
    t.Disabled = LineColor;
    t.DisabledKeyboardMenuItem = clBtnShadow;
    t.MenuBarReadsAsMenu = true;
    return t;
}

ViewFaces TTBKStripesTheme::Faces()
{
    ViewFaces f = TTBKDefaultTheme::Faces();
    f.MenuBar = f.Toolbar = clBtnFace;
    f.DockPanel = PanelFace;
    f.StatusBar = f.Other = ToolbarFace;
    f.ControlHostBorder = {2, 2};
    return f;
}

void TTBKStripesTheme::DrawBackground(Canvas& canvas, const TRect& DockRect, const TRect& Rect, const TRect& ClipRect,
                                      TColor Color, bool Transparent, std::uint32_t ViewKind)
{
    if (LowColorDisplay) {
        TTBKDefaultTheme::DrawBackground(canvas, DockRect, Rect, ClipRect, Color, Transparent, ViewKind);
        return;
    }
    TRect area;
    if (Transparent || !IntersectRect(area, Rect, ClipRect) || !IntersectRect(area, area, canvas.clipBox()))
        return;
    FillRectColor(canvas, area, Color);
    if (IsViewKind(ViewKind, vkMenuBar) || IsViewKind(ViewKind, vkDockPanel | 1) || OpaqueToolbar(ViewKind) ||
        Color == clNone)
        return;
    const int b = ColorBrightness(Color);
    const TColor light = ShiftColorNearest(Color, b < 200 ? 16 + (200 - b) / 20 : 16);
    const TColor dark = ShiftColorNearest(Color, -16);
    // The phase follows the view's own top, so a partial repaint lands on the same rows.
    int y = Rect.Top + ((area.Top - Rect.Top) / 5) * 5;
    const int bottom = std::min(area.Bottom, Rect.Bottom);
    for (; y < bottom; y += 5) {
        if (y >= area.Top)
            FillRectColor(canvas, gui::Rect(area.Left, y, area.Right, y + 1), dark);
        if (y + 1 >= area.Top && y + 1 < bottom)
            FillRectColor(canvas, gui::Rect(area.Left, y + 1, area.Right, y + 2), light);
    }
}

void TTBKStripesTheme::DrawButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    const bool hot = HotItem(Info);
    const bool active = (Info.Pushed || Info.Checked) && Info.Enabled;
    if (MenuBarKind(Info)) {
        if (active || hot)
            FillRectColor(canvas, Rect, clHighlight);
        return;
    }
    TRect r = Rect;
    int c = 2, b = 2;
    if (Info.SplitPart == 3) {
        --r.Left;
        c = 1;
    } else if (Info.SplitPart == 2) {
        b = 1;
    }
    if (!ToolbarStyle(Info))
        b = c = 1;
    const TRect inside = shrunk(r, 1);
    if (!hot && OpaqueToolbar(Info.ViewKind)) {
        if (Info.Enabled) {
            FillRectColor(canvas, inside, MixColorNearest(clWindow, clBtnFace, 16));
            ChamferFrame(canvas, r, c, MixColorNearest(clWindow, clBtnShadow, 64), b);
        } else {
            ChamferFrame(canvas, r, c, clBtnFace, b);
        }
    }
    if (active) {
        const bool onlyChecked = !Info.Pushed && Info.HoverKind == 0;
        const TColor f =
            onlyChecked ? clWindow : (LowColorDisplay ? clBtnHighlight : MixColor(clBtnHighlight, clBtnFace, 128));
        FillRectChecker(canvas, inside, f, clBtnHighlight);
        FillRectColor(canvas, gui::Rect(inside.Left, inside.Top, inside.Left + 1, inside.Bottom), clBtnFace);
        FillRectColor(canvas, gui::Rect(inside.Left, inside.Top, inside.Right, inside.Top + 1), clBtnFace);
        ChamferFrame(canvas, r, c, clBtnShadow, b);
    } else if (hot || (Info.ItemFlags & ifDesigning)) {
        if (Info.HoverKind != 0)
            FillRectChecker(canvas, inside, clBtnFace,
                            LowColorDisplay ? clBtnFace : MixColor(clBtnHighlight, clBtnFace, 192));
        ChamferFrame(canvas, r, c, LowColorDisplay ? clBtnShadow : MixColor(clBtnShadow, clBtnFace, 192), b);
    }
    if (Info.SplitPart == 3)
        DrawDropDownArrow(canvas, r, Info);
}

void TTBKStripesTheme::DrawItemCaption(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                       const QString& Caption, unsigned Format, bool Rotated)
{
    const TColor color = canvas.textColor() == clNone ? ItemTextColor(Info) : canvas.textColor();
    TRect r = Rect;
    if ((Info.Pushed || Info.Checked) && !MenuBarKind(Info))
        OffsetRect(r, 1, 1);
    canvas.save();
    canvas.setTextBackground(clNone);
    canvas.setTextColor(color);
    if (Rotated)
        toolbar::DrawVerticalText(canvas, Caption, r, Format);
    else
        canvas.drawText(Caption, r, Format);
    canvas.restore();
}

void TTBKStripesTheme::DrawDropDownArrow(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    int x = (Rect.Left + Rect.Right) / 2;
    int y = (Rect.Top + Rect.Bottom) / 2 - 1;
    if (Info.Pushed || Info.Checked) {
        ++x;
        ++y;
    }
    const TColor c = !Info.Enabled ? LineColor : ToolbarStyle(Info) ? clBtnText : clMenuText;
    if (Info.Vertical)
        FillTriangle(canvas, {x, y + 2}, {x, y - 2}, {x - 2, y}, c);
    else
        FillTriangle(canvas, {x - 2, y}, {x + 2, y}, {x, y + 2}, c);
}

void TTBKStripesTheme::DrawItemImage(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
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
    if (Info.Checked || Info.Pushed) {
        PaintGlyphBrightened(canvas, Moved(Rect, 1, 1), *Images, ImageIndex, b < 80);
    } else if (Info.HoverKind != 0) {
        PaintGlyphDarkening(canvas, Moved(Rect, 1, 1), *Images, ImageIndex, 1);
        PaintGlyphDarkening(canvas, Moved(Rect, 2, 2), *Images, ImageIndex, 1);
        PaintGlyphBrightened(canvas, Rect, *Images, ImageIndex, b < 80);
    } else if (b > 79 && !WhiteButtonFace) {
        PaintGlyphFaded(canvas, Rect, *Images, ImageIndex, 200);
    } else {
        PaintGlyphBrightened(canvas, Rect, *Images, ImageIndex, b < 80);
    }
}

void TTBKStripesTheme::DrawMenuItem(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    const int w = systemSettings().MenuCheckWidth;
    const bool column = Info.ImageWidth > 0 || Info.Checked;
    const bool split = Info.ItemFlags & ifSplit;
    TRect h = Rect;
    if (column)
        h.Left += IntMetric(32) + Info.MenuImageColumn;
    if (split && Info.Enabled)
        h.Right -= w + 1;
    DrawMenuItemFrame(canvas, h, Info);

    if (split) {
        const TRect arrow = gui::Rect(Rect.Right - w, Rect.Top, Rect.Right, Rect.Bottom);
        if (Info.Enabled && Info.HoverKind != 0)
            DrawBackground(canvas, {}, arrow, arrow, clHighlight, false, vkPopupMenu);
        else
            FillRectColor(canvas, gui::Rect(arrow.Left - 1, arrow.Top, arrow.Left, arrow.Bottom), LineColor);
    }
    if (Info.ItemFlags & ifSubmenu) {
        const int x = Rect.Right - (2 * w) / 3, y = Rect.Bottom / 2;
        const TColor c = Info.Enabled ? (Info.HoverKind != 0 ? clHighlightText : clMenuText)
                                      : (Info.HoverKind == 1 ? clBtnShadow : LineColor);
        FillTriangle(canvas, {x, y - 3}, {x, y + 3}, {x + 3, y}, c);
    }
    if (column && (Info.HoverKind != 0 || Info.Checked))
        DrawButton(canvas, gui::Rect(Rect.Left, Rect.Top, Rect.Left + Info.MenuImageColumn, Rect.Bottom), Info);
}

void TTBKStripesTheme::DrawMenuItemFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    if (HotItem(Info))
        DrawBackground(canvas, {}, Rect, Rect, clHighlight, false, 0);
}

void TTBKStripesTheme::DrawPopupFrame(Canvas& canvas, const TRect& Rect, const PopupFrameInfo& Info)
{
    TRect r = Rect;
    FrameRectColor(canvas, r, MixColorNearest(clBtnShadow, clBlack, 127), true);
    if (IsViewKind(Info.ViewKind, vkControlHost)) {
        FrameRectColor(canvas, r, clWindow, true);
    } else if (FlatMenusInEffect && !IsViewKind(Info.ViewKind, vkToolBoxPopup)) {
        FrameRectColor(canvas, r, MenuBackColor, true);
        FrameRectColor(canvas, r, MenuBackColor, true);
    } else {
        canvas.drawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        FrameRectColor(canvas, r, ToolbarFace, true);
    }
}

void TTBKStripesTheme::DrawSeparator(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, bool Horizontal, bool)
{
    if (!Info.Enabled)
        return;
    if (Horizontal) {
        const int y = (Rect.Top + Rect.Bottom) / 2;
        DrawLineColor(canvas, Rect.Left + 1, y, Rect.Right - 1, y, LineColor);
    } else {
        const int x = (Rect.Left + Rect.Right) / 2;
        DrawLineColor(canvas, x, Rect.Top + 1, x, Rect.Bottom - 1, LineColor);
    }
}

void TTBKStripesTheme::FillDots(Canvas& canvas, TRect R, TColor V, int Inset)
{
    if (V != clNone)
        FillRectColor(canvas, R, V);
    InflateRect(R, -Inset, -Inset);
    TRect d;
    dotSpan(R.Left, R.Right, d.Left, d.Right);
    dotSpan(R.Top, R.Bottom, d.Top, d.Bottom);
    if (IsRectEmpty(d))
        return;
    if (V == clNone) {
        for (int y = d.Top; y < d.Bottom; y += 4)
            for (int x = d.Left; x < d.Right; x += 4) {
                if (x + 1 < d.Right && y + 1 < d.Bottom)
                    canvas.setPixel(x + 1, y + 1, clBtnHighlight);
                if (x + 2 < d.Right && y + 2 < d.Bottom)
                    canvas.setPixel(x + 2, y + 2, clBtnShadow);
            }
        return;
    }
    Resources& res = *FShared;
    const TColor v = ColorToRGB(V);
    if (res.DotsColor != v) {
        res.Dots.fill(toQRgb(v));
        const QRgb light = toQRgb(MixColorNearest(v, clBtnHighlight, 32));
        const QRgb dark = toQRgb(MixColorNearest(v, clBtnShadow, 64));
        for (const int y : {0, 4})
            for (const int x : {0, 4}) {
                res.Dots.setPixel(x, y, light);
                res.Dots.setPixel(x + 1, y + 1, dark);
            }
        res.DotsColor = v;
    }
    // The pattern starts at the dotted area's top-left.
    QImage tile(d.Width(), d.Height(), QImage::Format_RGB32);
    for (int y = 0; y < tile.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(res.Dots.constScanLine(y & 7));
        for (int x = 0; x < tile.width(); ++x)
            line[x] = src[x & 7];
    }
    canvas.drawImage(d.TopLeft(), tile);
}

void TTBKStripesTheme::DrawToolbarFrame(Canvas& canvas, const TRect& Rect, const ToolbarFrameInfo& Info)
{
    TRect r = Rect;
    if (Info.BorderStyle == 1)
        canvas.drawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    canvas.fillRect(r);
    InflateRect(r, -1, -1);
    const bool close = Info.CloseButtonState & 1;
    const int g = ToolbarGripSize(Info);
    if (Info.DragAllowed && Info.DragHandleStyle != dhNone && g > 0) {
        const TColor line = MixColorNearest(clBtnShadow, clBtnFace, 96);
        TRect rest;
        if (Info.Vertical) {
            FillRectColor(canvas, gui::Rect(r.Left, r.Top + g - 2, r.Right, r.Top + g - 1), line);
            rest = gui::Rect(r.Left, r.Top, r.Right - (close ? g - 1 : 0), r.Top + g - 2);
        } else {
            FillRectColor(canvas, gui::Rect(r.Left + g - 2, r.Top, r.Left + g - 1, r.Bottom), line);
            rest = gui::Rect(r.Left, r.Top + (close ? g - 1 : 0), r.Left + g - 2, r.Bottom);
        }
        InflateRect(rest, -1, -1);
        if (!IsRectEmpty(rest))
            FillDots(canvas, rest, canvas.brushColor(), 1);
    }
    if (close) {
        TRect button = DockedCloseButtonRect(Info);
        if (Info.Vertical)
            OffsetRect(button, 0, -1);
        else
            OffsetRect(button, -1, 0);
        InflateRect(button, -1, -1);
        const bool pressed = Info.CloseButtonState & 4;
        const bool hot = Info.CloseButtonState & 2;
        if (pressed)
            FillRectChecker(canvas, shrunk(button, 1), clBtnHighlight,
                            LowColorDisplay ? clBtnHighlight : MixColor(clBtnHighlight, clBtnFace, 126));
        else if (hot)
            FillRectChecker(canvas, shrunk(button, 1), clBtnFace,
                            LowColorDisplay ? clBtnFace : MixColor(clBtnHighlight, clBtnFace, 192));
        if (pressed || hot)
            ChamferFrame(canvas, button, 1,
                         pressed && LowColorDisplay ? clBtnShadow : MixColorNearest(clBtnShadow, clBtnFace, 191), 1);
        PaintPatternCentered(canvas, Moved(button, pressed ? 1 : 0, pressed ? 1 : 0), 7, 6, CloseCross7x6, clBtnText);
    }
}

void TTBKStripesTheme::DrawFloatingFrame(Canvas& canvas, const TRect& Rect, const FloatingFrameInfo& Info)
{
    const TPoint border = Info.FloatingBorderSize;
    if (Info.RedrawPart & 1) {
        const TRect client =
            gui::Bounds(Rect.Left + border.X, Rect.Top + border.Y, Info.ClientWidth, Info.ClientHeight);
        canvas.save();
        canvas.excludeClip(client);
        TRect r = Rect;
        FrameRectColor(canvas, r, MixColorNearest(clBtnShadow, clBlack, 127), true);
        canvas.drawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        FrameRectColor(canvas, r, clBtnFace, true);
        FrameRectColor(canvas, r, clBtnFace, true);
        FillRectColor(canvas, r, ViewBackColor(Info.ViewKind));
        canvas.restore();
    }
    if (!Info.ShowCaption)
        return;
    const int h = systemSettings().SmallCaptionHeight;
    const TRect band = gui::Bounds(Rect.Left + border.X, Rect.Top + border.Y, Info.ClientWidth, h);
    const TRect square = gui::Rect(band.Right - h, band.Top, band.Right, band.Bottom);
    const bool closeAsked = shown(Info) && (Info.RedrawPart & 4);
    if (Info.RedrawPart & 2) {
        TRect b = band;
        if (closeAsked)
            b.Right = square.Left;
        FillRectColor(canvas, gui::Rect(b.Left, b.Bottom - 1, b.Right, b.Bottom), clBtnFace);
        FillRectColor(canvas, gui::Rect(b.Left - 1, b.Bottom - 2, closeAsked ? b.Right : b.Right + 1, b.Bottom - 1),
                      LineColor);
        TRect fill = gui::Rect(b.Left, b.Top, b.Right, b.Bottom - 2);
        canvas.save();
        canvas.setFont(SmallCaptionFont());
        const int tw = Info.Caption.isEmpty() ? 0 : canvas.textWidth(stripPrefix(Info.Caption).text) + 16;
        if (Info.Active && tw == 0) {
            FillDots(canvas, fill, clBtnFace, 2);
        } else if (Info.Active && tw < fill.Width()) {
            const int left = fill.Left + (fill.Width() - tw) / 2;
            FillDots(canvas, gui::Rect(fill.Left, fill.Top, left, fill.Bottom), clBtnFace, 2);
            FillRectColor(canvas, gui::Rect(left, fill.Top, left + tw, fill.Bottom), clBtnFace);
            FillDots(canvas, gui::Rect(left + tw, fill.Top, fill.Right, fill.Bottom), clBtnFace, 2);
        } else {
            FillRectColor(canvas, fill, clBtnFace);
        }
        TRect text = gui::Rect(b.Left + 2, b.Top, b.Right - 2, b.Bottom - 2);
        canvas.setTextColor(clBtnText);
        canvas.setTextBackground(clNone);
        canvas.drawText(Info.Caption, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_HIDEPREFIX);
        canvas.restore();
    }
    if (closeAsked) {
        FillRectColor(canvas, square, clBtnFace);
        FillRectColor(canvas, gui::Rect(square.Left, square.Bottom - 2, square.Right, square.Bottom - 1), LineColor);
        TRect glyph = shrunk(square, 2);
        glyph.Left = square.Left + 4;
        const bool pressed = Info.CloseButtonState & 4;
        if (pressed || (Info.CloseButtonState & 2)) {
            if (pressed)
                FillRectColor(canvas, shrunk(glyph, 1), clBtnHighlight);
            else
                FillRectChecker(canvas, shrunk(glyph, 1), clBtnFace, MixColor(clBtnHighlight, clBtnFace, 192));
            ChamferFrame(canvas, glyph, 1, clBtnShadow, 1);
        }
        PaintPatternCentered(canvas, Moved(glyph, pressed ? 1 : 0, pressed ? 1 : 0), 7, 6, CloseCross7x6, clBtnText);
    }
}

void TTBKStripesTheme::DrawDockBackground(Canvas&, const TRect&, const TRect&, int)
{
    // Docks keep their own colour in this look.
}

void TTBKStripesTheme::DrawControlFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo&)
{
    ChamferFrame(canvas, Rect, 1, LineColor, 1);
    ChamferFrame(canvas, shrunk(Rect, 1), 1, clWindow, 1);
}

void TTBKStripesTheme::DrawEditFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                     const EditFrameInfo& Edit)
{
    DrawControlFrame(canvas, Rect, Info);
    const TRect inner = shrunk(Rect, 2);
    FillRectColor(canvas, inner, Info.Enabled ? clWindow : clBtnFace);
    DrawEditButtons(*this, canvas, inner, systemSettings().MenuCheckWidth + 2, Info, Edit);
}

void TTBKStripesTheme::DrawEditButton(Canvas& canvas, const TRect& Rect, const EditButtonInfo& Button,
                                      const ItemDrawInfo& Info)
{
    const ItemDrawInfo i = EditButtonItem(Info, Button);
    DrawButton(canvas, Rect, i);
    const int x = (Rect.Left + Rect.Right) / 2, y = (Rect.Top + Rect.Bottom) / 2;
    const TColor c = Info.Enabled ? clBtnText : LineColor;
    if (Button.Kind == 2)
        FillTriangle(canvas, {x - 2, y + 1}, {x + 2, y + 1}, {x, y - 1}, c);
    else
        FillTriangle(canvas, {x - 2, y - 1}, {x + 2, y - 1}, {x, y + 1}, c);
}

void TTBKStripesTheme::DrawDockPanelFrame(Canvas& canvas, const TRect& Rect, const DockPanelInfo& Panel)
{
    TRect r = Rect;
    FrameRectColor(canvas, r, MixColorNearest(clBtnShadow, clBlack, 127), true);
    canvas.drawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    const int h = systemSettings().SmallCaptionHeight;
    const TRect band = gui::Rect(r.Left, r.Top, r.Right, r.Top + h);
    FillDots(canvas, band, PanelFace, 2);
    FillRectColor(canvas, gui::Rect(band.Left, band.Bottom - 1, band.Right, band.Bottom), LineColor);
    TRect text = gui::Rect(band.Left + 2, band.Top, band.Right - (Panel.CloseButton ? h : 0), band.Bottom);
    DrawCaptionText(canvas, text, Panel.Caption, clBtnText,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_HIDEPREFIX);
    if (Panel.CloseButton)
        PaintPatternCentered(canvas, gui::Rect(band.Right - h, band.Top, band.Right, band.Bottom), 7, 6, CloseCross7x6,
                             clBtnText);
}

void TTBKStripesTheme::DrawMDIButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int ButtonKind)
{
    // 0 minimise, 1 restore, 2 close, 3 maximise (no glyph).
    DrawButton(canvas, Rect, Info);
    static constexpr int Glyph[] = {tgMinimize, tgRestore, tgClose};
    if (ButtonKind >= 0 && ButtonKind < 3)
        PaintGlyphMonoCentered(canvas, Rect, FShared->Glyphs.Images(), Glyph[ButtonKind], clBtnText);
}

void TTBKStripesTheme::DrawScrollButton(Canvas& canvas, const TRect& Rect, bool Pressed, int Direction)
{
    if (Pressed)
        FillRectChecker(canvas, shrunk(Rect, 1), clBtnFace, clBtnHighlight);
    else
        FillRectColor(canvas, shrunk(Rect, 1), clBtnFace);
    ChamferFrame(canvas, Rect, 2, MixColorNearest(clWindow, clBtnShadow, 64), 2);
    DirectionArrow(canvas, Rect, Direction, clBtnText);
}

void TTBKStripesTheme::DrawToggleControl(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int Flags,
                                         int Kind)
{
    if (Kind != 1 && Kind != 2) {
        TTBKDefaultTheme::DrawToggleControl(canvas, Rect, Info, Flags, Kind);
        return;
    }
    const int s = 13;
    const int x = (Rect.Left + Rect.Right - s) / 2, y = (Rect.Top + Rect.Bottom - s) / 2;
    TColor pen = MixColorNearest(clWindow, clBtnShadow, 64), brush = MixColorNearest(clWindow, clBtnFace, 16);
    if (!Info.Enabled) {
        pen = clBtnFace;
        brush = clNone;
    } else if (Info.Pushed) {
        pen = clBtnShadow;
        brush = MixColor(clBtnHighlight, clBtnFace, 128);
    } else if (Info.HoverKind != 0) {
        pen = MixColor(clBtnShadow, clBtnFace, 192);
        brush = MixColor(clBtnHighlight, clBtnFace, 192);
    }
    const TColor mark = Info.Enabled ? clBtnText : LineColor;
    if (Kind == 2) {
        RoundRectColor(canvas, x, y, x + s, y + s, s, s, pen, brush);
        if (Flags & 1)
            RoundRectColor(canvas, x + 4, y + 4, x + 9, y + 9, 5, 5, mark, mark);
        return;
    }
    RoundRectColor(canvas, x, y, x + s, y + s, 0, 0, pen, brush);
    if (Flags & 1) {
        const TPoint check[] = {{x + 3, y + 6},  {x + 5, y + 8},  {x + 10, y + 3},
                                {x + 10, y + 5}, {x + 5, y + 10}, {x + 3, y + 8}};
        PolygonColor(canvas, check, mark, mark);
    }
}

void TTBKStripesTheme::DrawStatusBarPart(Canvas& canvas, const TRect& Rect, int Part)
{
    // 0 background, 1 and 2 panes, 3 size grip.
    switch (Part) {
    case 0:
        FillRectColor(canvas, Rect, clBtnFace);
        FillRectColor(canvas, gui::Rect(Rect.Left, Rect.Top + 2, Rect.Right, Rect.Top + 3),
                      MixColorNearest(clBtnShadow, clBtnFace, 96));
        break;
    case 1:
    case 2:
        FillRectColor(canvas, gui::Rect(Rect.Right - 1, Rect.Top, Rect.Right, Rect.Bottom), LineColor);
        break;
    case 3:
        for (int i = 0; i < 3; ++i) {
            const int o = 4 * i + 1;
            DrawLineColor(canvas, Rect.Right - 1, Rect.Bottom - 1 - o - 1, Rect.Right - o - 2, Rect.Bottom - 1,
                          clBtnHighlight);
            DrawLineColor(canvas, Rect.Right - 1, Rect.Bottom - 1 - o, Rect.Right - o - 1, Rect.Bottom - 1, LineColor);
        }
        break;
    default:
        break;
    }
}

} // namespace themes
