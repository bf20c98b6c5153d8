#include "themes/AluminumTheme.h"

#include "platform/gui/SystemSettings.h"
#include "themes/Drawing.h"
#include "themes/Glyphs.h"
#include "themes/ItemRules.h"
#include "themes/ThemeManager.h"
#include "themes/ThemeShorthand.h"
#include "themes/core/Brushed.h"
#include "themes/core/Colors.h"
#include "toolbar/PaintingHelpers.h"

#include <array>

namespace themes {

using namespace gui;

namespace {

using shorthand::B;
using shorthand::C;
using shorthand::shrunk;

// Size 1: the corner pixel. Size 2: the corner faint, its two neighbours half, the inner
// diagonal most. Size 3: the corner clear, then along each edge 47 and 143, the inner
// diagonal 175 and the two pixels beside it 63.
constexpr std::array<CornerPixel, 1> Corner1{{{0, 0, 63}}};
constexpr std::array<CornerPixel, 4> Corner2{{{0, 0, 31}, {1, 0, 127}, {0, 1, 127}, {1, 1, 159}}};
constexpr std::array<CornerPixel, 8> Corner3{
    {{0, 0, 0}, {1, 0, 47}, {0, 1, 47}, {2, 0, 143}, {0, 2, 143}, {1, 1, 175}, {2, 1, 63}, {1, 2, 63}}};

// Each corner's pixel for an inward offset: x grows to the right from the left corners and to
// the left from the right ones.
template <typename F>
void forCorners(const TRect& r, Corners k, F pixel)
{
    const int l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1;
    for (const CornerPixel& p : CornerPixels(k.TL))
        pixel(l + p.DX, t + p.DY, p.Alpha, 0);
    for (const CornerPixel& p : CornerPixels(k.TR))
        pixel(rr - p.DX, t + p.DY, p.Alpha, 1);
    for (const CornerPixel& p : CornerPixels(k.BL))
        pixel(l + p.DX, b - p.DY, p.Alpha, 2);
    for (const CornerPixel& p : CornerPixels(k.BR))
        pixel(rr - p.DX, b - p.DY, p.Alpha, 3);
}

// The engraving of a glyph: light one right and down, dark one left and up, then the ink.
template <typename F>
void engrave(F draw, TColor base, bool active)
{
    draw(1, ShiftColorChannels(base, 24));
    draw(-1, ShiftColorChannels(base, -32));
    draw(0, active ? clBlack : TColor(0x3F3F3F));
}

void engravePattern(Canvas& canvas, const TRect& r, int w, int h, const Pattern8x8& pattern, TColor base, bool active)
{
    engrave([&](int d, TColor c) { PaintPatternCentered(canvas, Moved(r, d, d), w, h, pattern, c); }, base, active);
}

} // namespace

std::span<const CornerPixel> CornerPixels(int K)
{
    switch (K) {
    case 1:
        return Corner1;
    case 2:
        return Corner2;
    case 3:
        return Corner3;
    default:
        return {};
    }
}

void RoundFrame(Canvas& canvas, const TRect& R, Corners K, TColor Color)
{
    if (Color == clNone || IsRectEmpty(R))
        return;
    const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
    DrawLineColor(canvas, l + K.TL, t, r - K.TR + 1, t, Color);
    DrawLineColor(canvas, l + K.BL, b, r - K.BR + 1, b, Color);
    DrawLineColor(canvas, l, t + K.TL, l, b - K.BL + 1, Color);
    DrawLineColor(canvas, r, t + K.TR, r, b - K.BR + 1, Color);
    forCorners(R, K, [&](int x, int y, int alpha, int) { AlphaSetPixel(canvas, x, y, alpha, Color); });
}

void RoundFill(Canvas& canvas, const TRect& R, Corners K, TColor Color)
{
    if (Color == clNone || IsRectEmpty(R))
        return;
    const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
    const TPoint points[] = {{l + K.TL, t}, {r - K.TR, t}, {r, t + K.TR}, {r, b - K.BR},
                             {r - K.BR, b}, {l + K.BL, b}, {l, b - K.BL}, {l, t + K.TL}};
    PolygonColor(canvas, points, Color, Color);
}

void RoundFrame3D(Canvas& canvas, const TRect& R, Corners K, TColor TopLeft, TColor BottomRight, TColor Toward)
{
    if (IsRectEmpty(R))
        return;
    const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
    DrawLineColor(canvas, l + K.TL, t, r - K.TR + 1, t, TopLeft);
    DrawLineColor(canvas, l, t + K.TL, l, b - K.BL + 1, TopLeft);
    DrawLineColor(canvas, l + K.BL, b, r - K.BR + 1, b, BottomRight);
    DrawLineColor(canvas, r, t + K.TR, r, b - K.BR + 1, BottomRight);
    const TColor across = MixColor(TopLeft, BottomRight, 128);
    const TColor corner[] = {TopLeft, across, across, BottomRight};
    forCorners(R, K, [&](int x, int y, int alpha, int which) {
        if (alpha > 0)
            canvas.setPixel(x, y, MixColorNearest(corner[which], Toward, std::min(alpha, 255)));
    });
}

TTBKAluminumTheme::Resources::~Resources()
{
    FreeBrushedTextures();
}

namespace {

LookTable aluminumTable()
{
    LookTable t = DefaultLookTable().WithIntMetric(10, 12).WithIntMetric(33, 3);
    t.PopupShadowKind = 2;
    t.TrueBoolMetrics = {1, 5, 6, 7};
    t.VisualStylesMetric = 0;
    return t;
}

} // namespace

TTBKAluminumTheme::TTBKAluminumTheme(const QString& AName) : TTBKDefaultTheme(AName, aluminumTable())
{
    TTBKAluminumTheme::BuildColors();
}

void TTBKAluminumTheme::BuildColors()
{
    TTBKDefaultTheme::BuildColors();
    double h = 0, s = 0, l = 0;
    ColorToHSL(clHighlight, h, s, l);
    Hue = HSLToColor(h, s, std::max(l, 0.4));
    DockFace = ShiftColorChannels(Light, -24);
    MenuBarFace = ToolbarFace = Light;
    RaisedFace = ShiftColorChannels(Light, -16);
    PopupFace = DockPanelFace = B(DockFace, clWindow, 100);
    PopupFrame = C(B(clBlack, Dark, 20), PopupFace, 100);
    SeparatorColor = C(Dark, ToolbarFace, 50);

    const TColor border = C(B(clBlack, Dark, 15), ToolbarFace, 120);
    const TColor inactiveText = C(B(Dark, clWindow, 90), Mid, 120);
    FloatingActive = {border, Dark, C(Light, Dark, 180)};
    FloatingInactive = {border, Mid, inactiveText};
    DockPanelActive = {Dark, Mid, clBlack};
    DockPanelInactive = {Dark, Mid, inactiveText};

    if (LowColorDisplay) {
        States.SetLowColor();
    } else {
        const TColor text = C(clBlack, ToolbarFace, 180);
        const TColor hot = B(Hue, clWindow, 30);
        const TColor h6 = C(B(Hue, clWindow, 50), ToolbarFace, 30);
        const TColor highlight = ColorToRGB(clHighlight);
        States.Toolbar = {{
            {clNone, text, clNone},
            {clNone, C(Dark, ToolbarFace, 80), clNone},
            {C(B(Hue, B(Mid, clWindow, 50), 10), ToolbarFace, 5), text, highlight},
            {B(Hue, clWindow, 50), ColorToRGB(clHighlightText), highlight},
            {hot, C(clMenuText, hot, 180), C(clHighlight, ToolbarFace, 100)},
            {hot, B(Dark, clWindow, 90), highlight},
            {h6, C(clHighlightText, h6, 180), C(clHighlight, h6, 100)},
            {B(ToolbarFace, PopupFace, 50), text, PopupFrame},
        }};
        States.Popup = PopupStatesOver(PopupFace, States.Toolbar[tsHot], highlight);
    }
    States.OpaqueFill = ToolbarFace;
    States.OpaqueFrame = Dark;
}

int TTBKAluminumTheme::InstanceCount()
{
    return SharedByInstances<Resources>::Count();
}

const gui::ImageList* TTBKAluminumTheme::SharedGlyphs()
{
    const Resources* r = SharedByInstances<Resources>::Shared();
    return r ? &r->Glyphs.Images() : nullptr;
}

TPoint TTBKAluminumTheme::ImageOffset(Canvas&, const ItemDrawInfo&, const ImageList*)
{
    return {0, 0};
}

TColor TTBKAluminumTheme::ItemBackColor(const ItemDrawInfo& Info)
{
    const TColor fill = States.Lookup(Info, false).Fill;
    return fill == clNone ? ViewBackColor(Info.ViewKind) : fill;
}

TColor TTBKAluminumTheme::ItemTextColor(const ItemDrawInfo& Info)
{
    return States.Lookup(Info, false).Text;
}

TColor TTBKAluminumTheme::ImageBackColor(const ItemDrawInfo& Info)
{
    const TColor fill = States.Lookup(Info, true).Fill;
    return fill == clNone ? ViewBackColor(Info.ViewKind) : fill;
}

ViewFaces TTBKAluminumTheme::Faces()
{
    return StateTableViewFaces(MenuBarFace, ToolbarFace, PopupFace, DockPanelFace, ToolbarFace);
}

void TTBKAluminumTheme::DrawBackground(Canvas& canvas, const TRect& DockRect, const TRect& Rect, const TRect& ClipRect,
                                       TColor Color, bool Transparent, std::uint32_t ViewKind)
{
    if (LowColorDisplay) {
        TTBKDefaultTheme::DrawBackground(canvas, DockRect, Rect, ClipRect, Color, Transparent, ViewKind);
        return;
    }
    TRect area;
    if (Transparent || !IntersectRect(area, Rect, ClipRect) || !canvas.rectVisible(area))
        return;
    if (OpaqueToolbar(ViewKind) || IsViewKind(ViewKind, vkAnyPopup)) {
        FillRectColor(canvas, area, Color);
        return;
    }
    // The grain hangs from the dock's corner when docked (DockRect is the dock in the view's
    // coordinates), else from the view's own; never from the clipped area.
    const TPoint origin = IsRectEmpty(DockRect) ? Rect.TopLeft() : DockRect.TopLeft();
    FillRectBrushed(canvas, origin, area, Color, TextureAmplitude);
}

void TTBKAluminumTheme::DrawDockBackground(Canvas& canvas, const TRect& Rect, const TRect& ClipRect, int)
{
    TRect area;
    if (IntersectRect(area, Rect, ClipRect))
        FillRectBrushed(canvas, Rect.TopLeft(), area, DockFace, DockTextureAmplitude);
}

void TTBKAluminumTheme::DrawButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    TRect r = Rect;
    if (Info.SplitPart == 3)
        --r.Left;
    if ((Info.ItemFlags & ifDesigning) && !Info.Checked) {
        RoundFrame(canvas, r, Corners::All(1), MixColorNearest(Dark, Mid, 100));
    } else {
        const int k = Info.SubmenuOpen ? 1 : 2;
        Corners corners = Corners::All(k);
        if (Info.SplitPart == 3)
            corners = Corners::All(0);
        else if (Info.SplitPart == 2)
            corners.TR = corners.BR = 0;
        const StateColors c = States.Lookup(Info, true);
        RoundFill(canvas, r, corners, c.Fill);
        RoundFrame(canvas, r, corners, c.Frame);
        if (Info.SplitPart == 3 && Info.SubmenuOpen)
            DrawLineColor(canvas, r.Left, r.Top + 1, r.Left, r.Bottom - 1, c.Fill);
    }
    if (Info.SplitPart == 3)
        DrawDropDownArrow(canvas, Rect, Info);
}

void TTBKAluminumTheme::DrawItemCaption(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                        const QString& Caption, unsigned Format, bool Rotated)
{
    const TColor color = canvas.textColor() == clNone ? ItemTextColor(Info) : canvas.textColor();
    canvas.save();
    canvas.setTextBackground(clNone);
    const auto text = [&](const TRect& r, TColor c) {
        canvas.setTextColor(c);
        TRect t = r;
        if (Rotated)
            toolbar::DrawVerticalText(canvas, Caption, t, Format);
        else
            canvas.drawText(Caption, t, Format);
    };
    if (ToolbarStyle(Info)) {
        const TColor fill = States.Lookup(Info, false).Fill;
        text(Moved(Rect, 1, 1), ShiftColorChannels(fill == clNone ? ToolbarFace : fill, 16));
    } else if (IsViewKind(Info.ViewKind, vkStatusBar)) {
        text(Moved(Rect, 1, 1), ShiftColorChannels(RaisedFace, 16));
    }
    text(Rect, color);
    canvas.restore();
}

void TTBKAluminumTheme::DrawCheckMark(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    PaintStateCheckMark(canvas, Rect, Info.ItemFlags & ifRadio, States.Lookup(Info, true).Text, ToolbarFace);
}

void TTBKAluminumTheme::DrawDropDownArrow(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    PaintStateDropDownArrow(canvas, Rect, Info.Vertical, ItemTextColor(Info));
}

void TTBKAluminumTheme::DrawChevron(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    DrawButton(canvas, Rect, Info);
    const TColor fill = States.Lookup(Info, true).Fill;
    const TColor base = fill == clNone ? ToolbarFace : fill;
    const bool active = Info.Pushed || (Info.Enabled && Info.HoverKind != 0);
    const TRect box = ChevronGlyphBox(Rect, Info.Vertical);
    if (Info.Vertical)
        engravePattern(canvas, box, 5, 8, ChevronVertPattern, base, active);
    else
        engravePattern(canvas, box, 8, 5, ChevronHorzPattern, base, active);
}

void TTBKAluminumTheme::DrawItemImage(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                      const ImageList* Images, int ImageIndex)
{
    if (!Images)
        return;
    const int b = ColorBrightness(ImageBackColor(Info));
    if (!Info.Enabled) {
        if (b < 80)
            PaintGlyphSilhouette(canvas, Rect, *Images, ImageIndex, Dark);
        else
            PaintGlyphDarkening(canvas, Rect, *Images, ImageIndex, 0);
        return;
    }
    if (Info.HoverKind != 0 && !Info.Checked) {
        if (!Info.Pushed || Info.SubmenuOpen) {
            PaintGlyphDarkening(canvas, Moved(Rect, 1, 1), *Images, ImageIndex, 1);
        } else {
            PaintGlyphDarkening(canvas, Moved(Rect, -1, -1), *Images, ImageIndex, 1);
            PaintGlyphSolid(canvas, Moved(Rect, 1, 1), *Images, ImageIndex,
                            ShiftColorChannels(States.Toolbar[tsPushed].Fill, 24));
        }
        PaintGlyphBrightened(canvas, Rect, *Images, ImageIndex, b < 80);
    } else if (!Info.Checked && !Info.Pushed && b > 79 && !WhiteButtonFace) {
        PaintGlyphFaded(canvas, Rect, *Images, ImageIndex, 200);
    } else {
        PaintGlyphBrightened(canvas, Rect, *Images, ImageIndex, b < 80);
    }
}

void TTBKAluminumTheme::DrawMenuItemFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    if (!HotItem(Info))
        return;
    const StateColors c = States.Lookup(Info, false);
    RoundFill(canvas, Rect, Corners::All(1), c.Fill);
    RoundFrame(canvas, Rect, Corners::All(1), c.Frame);
}

void TTBKAluminumTheme::DrawMenuItem(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    const int w = systemSettings().MenuCheckWidth;
    const bool column = Info.ImageWidth > 0 || Info.Checked;
    TRect h = Rect;
    if (column)
        h.Left += IntMetric(32) + Info.MenuImageColumn;
    DrawMenuItemFrame(canvas, h, Info);
    const StateColors c = States.Lookup(Info, false);
    if (Info.ItemFlags & ifSplit) {
        // The line stays inside the item: rows Top + 1 to Bottom - 2.
        const TColor line = !Info.Enabled ? c.Text : Info.HoverKind == 2 ? c.Frame : Dark;
        const int x = Rect.Right - w - 1;
        DrawLineColor(canvas, x, Rect.Top + 1, x, Rect.Bottom - 1, line);
    }
    if (Info.ItemFlags & ifSubmenu) {
        const int x = Rect.Right - (2 * w) / 3, y = Rect.Bottom / 2;
        FillTriangle(canvas, {x, y - 3}, {x, y + 3}, {x + 3, y}, c.Text);
    }
    if (column && (Info.HoverKind != 0 || Info.Checked))
        DrawButton(canvas, gui::Rect(Rect.Left, Rect.Top, Rect.Left + Info.MenuImageColumn, Rect.Bottom), Info);
}

void TTBKAluminumTheme::DrawPopupFrame(Canvas& canvas, const TRect& Rect, const PopupFrameInfo& Info)
{
    TRect r = Rect;
    FrameRectColor(canvas, r, PopupFrame, true);
    const TPoint border = Info.BorderSize;
    for (int i = 1; i < std::max(border.X, border.Y); ++i)
        FrameRectColor(canvas, r, PopupFace, true);
    TRect seam;
    if (PopupSeamRect(Rect, Info.ParentRect, seam))
        FillRectChecker(canvas, seam, PopupFace, PopupFrame);
}

void TTBKAluminumTheme::DrawSeparator(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, bool Horizontal,
                                      bool)
{
    if (!Info.Enabled)
        return;
    if (Horizontal) {
        const int y = (Rect.Top + Rect.Bottom) / 2;
        DrawLineColor(canvas, Rect.Left + 2, y, Rect.Right - 2, y, SeparatorColor);
    } else {
        const int x = (Rect.Left + Rect.Right) / 2;
        DrawLineColor(canvas, x, Rect.Top + 2, x, Rect.Bottom - 2, SeparatorColor);
    }
}

void TTBKAluminumTheme::DrawToolbarFrame(Canvas& canvas, const TRect& Rect, const ToolbarFrameInfo& Info)
{
    const TColor color = Info.EffectiveColor;
    TRect r = Rect;
    if (Info.BorderStyle == 1) {
        FillRectBrushed(canvas, r.TopLeft(), shrunk(r, 1), color, TextureAmplitude);
        RoundFrame3D(canvas, r, Corners::All(2), ShiftColorChannels(color, 32), ShiftColorChannels(color, -96),
                     DockFace);
    } else {
        FillRectBrushed(canvas, r.TopLeft(), r, color, TextureAmplitude);
    }
    InflateRect(r, -2, -2);

    const bool close = Info.CloseButtonState & 1;
    const int g = ToolbarGripSize(Info);
    if (Info.DragAllowed && Info.DragHandleStyle != dhNone && g > 0) {
        TRect grip = Info.Vertical ? gui::Rect(r.Left, r.Top, r.Right - (close ? g - 1 : 0), r.Top + g - 2)
                                   : gui::Rect(r.Left, r.Top + (close ? g - 1 : 0), r.Left + g - 2, r.Bottom);
        InflateRect(grip, -1, -1);
        TRect d;
        const auto span = [](int from, int to, int& a, int& b) {
            const int n = to - from, m = n < 2 ? 0 : ((n - 2) / 4) * 4 + 2;
            a = from + (n - m) / 2;
            b = a + m;
        };
        span(grip.Left, grip.Right, d.Left, d.Right);
        span(grip.Top, grip.Bottom, d.Top, d.Bottom);
        const struct Dot {
            int x, y, shift;
        } dots[] = {{1, 1, -96}, {0, 0, -24}, {0, 1, -32}, {1, 0, -32}, {2, 1, 24}, {1, 2, 24}, {2, 2, 18}};
        for (int y = d.Top; y < d.Bottom; y += 4)
            for (int x = d.Left; x < d.Right; x += 4)
                for (const Dot& dot : dots)
                    if (x + dot.x < d.Right && y + dot.y < d.Bottom)
                        canvas.setPixel(x + dot.x, y + dot.y, ShiftColorNearest(color, dot.shift));
    }
    if (close) {
        TRect button = DockedCloseButtonRect(Info);
        if (Info.Vertical)
            OffsetRect(button, 0, -1);
        else
            OffsetRect(button, -1, 0);
        const int state = (Info.CloseButtonState & 4) ? tsPushed : (Info.CloseButtonState & 2) ? tsHot : tsNormal;
        const StateColors c = States.Toolbar[std::size_t(state)];
        RoundFill(canvas, button, Corners::All(1), c.Fill);
        RoundFrame(canvas, button, Corners::All(1), c.Frame);
        engravePattern(canvas, button, 7, 6, CloseCross7x6, c.Fill == clNone ? color : c.Fill, state != tsNormal);
    }
}

void TTBKAluminumTheme::DrawFloatingFrame(Canvas& canvas, const TRect& Rect, const FloatingFrameInfo& Info)
{
    const bool panel = IsViewKind(Info.ViewKind, vkDockPanel);
    const FloatingColors& colors =
        panel ? (Info.Active ? DockPanelActive : DockPanelInactive) : (Info.Active ? FloatingActive : FloatingInactive);
    const TPoint border = Info.FloatingBorderSize;
    if (Info.RedrawPart & 1) {
        const TColor outer = MixColorNearest(Dark, clBlack, 220);
        TRect r = Rect;
        for (int i = 1; i < border.X; ++i)
            FrameRectColor(canvas, r, outer, true);
        FrameRectColor(canvas, r, Info.EffectiveColor, true);
        const TColor corner = MixColorNearest(outer, Info.EffectiveColor, 127);
        for (const TPoint p : {TPoint{Rect.Left, Rect.Top}, TPoint{Rect.Right - 1, Rect.Top},
                               TPoint{Rect.Left, Rect.Bottom - 1}, TPoint{Rect.Right - 1, Rect.Bottom - 1}})
            canvas.setPixel(p.X, p.Y, corner);
    }
    if (!Info.ShowCaption)
        return;
    const TRect band = FloatingCaptionRect(Info, true, false);
    const TRect square = FloatingCloseButtonRect(Info, true);
    const bool closeShown = Info.CloseButtonState & 1;
    const bool closeAsked = closeShown && (Info.RedrawPart & 4);
    const TColor top = ShiftColorChannels(ToolbarFace, 24), low = ShiftColorChannels(ToolbarFace, -8);
    // The metal gradient of the band two rows shorter: a third from light to face, the rest
    // down to a little darker.
    const auto metal = [&](const TRect& r) {
        const TRect g = gui::Rect(r.Left, r.Top, r.Right, r.Bottom - 2);
        const int third = g.Height() / 3;
        PaintGradientRect(canvas, gui::Rect(g.Left, g.Top, g.Right, g.Top + third), top, ToolbarFace, 1);
        PaintGradientRect(canvas, gui::Rect(g.Left, g.Top + third, g.Right, g.Bottom), ToolbarFace, low, 1);
        return g;
    };
    if (Info.RedrawPart & 2) {
        const TRect g = metal(band);
        RoundFrame3D(canvas, gui::Rect(g.Left - 1, g.Top - 1, g.Right + 1, g.Bottom + 1), Corners{2, 2, 0, 0},
                     ShiftColorChannels(ToolbarFace, 32), ShiftColorChannels(ToolbarFace, -16), colors.Border);
        FillRectColor(canvas, gui::Rect(band.Left, band.Bottom - 1, band.Right, band.Bottom), colors.Border);
        FillRectColor(canvas, gui::Rect(band.Left, band.Bottom, band.Right, band.Bottom + 1), Info.EffectiveColor);
        TRect text = gui::Rect(band.Left + 2, band.Top, (closeAsked ? square.Left : band.Right) - 2, band.Bottom - 2);
        DrawCaptionText(canvas, text, Info.Caption, clBlack,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_HIDEPREFIX);
    }
    if (closeAsked) {
        canvas.save();
        canvas.intersectClip(square);
        metal(band);
        canvas.restore();
        const TRect inner = gui::Rect(square.Left + 3, square.Top + 1, square.Right - 1, square.Bottom - 1 - 2);
        const int state = !Info.Active                  ? tsDisabled
                          : (Info.CloseButtonState & 4) ? tsPushed
                          : (Info.CloseButtonState & 2) ? tsHot
                                                        : tsNormal;
        const StateColors c = States.Toolbar[std::size_t(state)];
        RoundFill(canvas, inner, Corners::All(2), c.Fill);
        RoundFrame(canvas, inner, Corners::All(2), c.Frame);
        engravePattern(canvas, inner, 7, 6, CloseCross7x6, c.Fill == clNone ? ToolbarFace : c.Fill,
                       state == tsPushed || state == tsHot);
    }
}

void TTBKAluminumTheme::DrawControlFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info)
{
    const TColor face = Info.Enabled ? ToolbarFace : Mid;
    RoundFrame3D(canvas, Rect, Corners::All(2), ShiftColorChannels(face, -96), ShiftColorChannels(face, 32), face);
}

void TTBKAluminumTheme::DrawEditFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                                      const EditFrameInfo& Edit)
{
    DrawControlFrame(canvas, Rect, Info);
    const TRect inner = shrunk(Rect, 1);
    FillRectColor(canvas, inner, Info.Enabled ? clWindow : Light);
    DrawEditButtons(*this, canvas, inner, systemSettings().MenuCheckWidth, Info, Edit);
}

void TTBKAluminumTheme::DrawEditButton(Canvas& canvas, const TRect& Rect, const EditButtonInfo& Button,
                                       const ItemDrawInfo& Info)
{
    const ItemDrawInfo i = EditButtonItem(Info, Button);
    DrawButton(canvas, Rect, i);
    DirectionArrow(canvas, Rect, Button.Kind == 2 ? 1 : 2, States.Lookup(i, true).Text);
}

void TTBKAluminumTheme::DrawDockPanelFrame(Canvas& canvas, const TRect& Rect, const DockPanelInfo& Panel)
{
    const FloatingColors& colors = Panel.Active ? DockPanelActive : DockPanelInactive;
    TRect r = Rect;
    FrameRectColor(canvas, r, colors.Border, true);
    for (const TPoint p : {TPoint{Rect.Left, Rect.Top}, TPoint{Rect.Right - 1, Rect.Top},
                           TPoint{Rect.Left, Rect.Bottom - 1}, TPoint{Rect.Right - 1, Rect.Bottom - 1}})
        canvas.setPixel(p.X, p.Y, PopupFrame);
    const int h = systemSettings().SmallCaptionHeight;
    const TRect band = gui::Rect(r.Left, r.Top, r.Right, r.Top + h);
    FillRectColor(canvas, band, colors.CaptionFill);
    TRect text = gui::Rect(band.Left + 2, band.Top, band.Right - (Panel.CloseButton ? h : 0), band.Bottom);
    DrawCaptionText(canvas, text, Panel.Caption, colors.CaptionText,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_HIDEPREFIX);
    if (Panel.CloseButton)
        engravePattern(canvas, gui::Rect(band.Right - h, band.Top, band.Right, band.Bottom), 7, 6, CloseCross7x6,
                       colors.CaptionFill, false);
}

void TTBKAluminumTheme::DrawMDIButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int ButtonKind)
{
    // 0 minimise, 1 restore, 2 close, 3 maximise (no glyph).
    DrawButton(canvas, Rect, Info);
    static constexpr int Glyph[] = {tgMinimize, tgRestore, tgClose};
    if (ButtonKind < 0 || ButtonKind > 2)
        return;
    const TColor fill = States.Lookup(Info, true).Fill;
    const ImageList& glyphs = FShared->Glyphs.Images();
    engrave([&](int d, TColor c) { PaintGlyphMonoCentered(canvas, Moved(Rect, d, d), glyphs, Glyph[ButtonKind], c); },
            fill == clNone ? ToolbarFace : fill, Info.Pushed || (Info.Enabled && Info.HoverKind != 0));
}

void TTBKAluminumTheme::DrawScrollButton(Canvas& canvas, const TRect& Rect, bool Pressed, int Direction)
{
    const StateColors c = States.Toolbar[Pressed ? tsPushed : tsNormal];
    const TColor fill = c.Fill == clNone ? RaisedFace : c.Fill;
    RoundFill(canvas, Rect, Corners::All(2), fill);
    RoundFrame(canvas, Rect, Corners::All(2), c.Frame == clNone ? Dark : c.Frame);
    DirectionArrow(canvas, Rect, Direction, c.Text);
}

void TTBKAluminumTheme::DrawToggleControl(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int Flags,
                                          int Kind)
{
    const int s = 13;
    const TRect box = gui::Bounds((Rect.Left + Rect.Right - s) / 2, (Rect.Top + Rect.Bottom - s) / 2, s, s);
    StateColors c = States.Lookup(Info, true);
    const TColor fill = c.Fill == clNone ? clWindow : c.Fill;
    const TColor frame = c.Frame == clNone ? Dark : c.Frame;
    const Corners corners = Corners::All(Kind == 2 ? 3 : 1);
    RoundFill(canvas, box, corners, fill);
    RoundFrame(canvas, box, corners, frame);
    if (Flags & 1) {
        ItemDrawInfo mark = Info;
        mark.ItemFlags = (mark.ItemFlags & ~ifRadio) | (Kind == 2 ? ifRadio : 0);
        DrawCheckMark(canvas, box, mark);
    }
}

void TTBKAluminumTheme::DrawStatusBarPart(Canvas& canvas, const TRect& Rect, int Part)
{
    // 0 background, 1 and 2 panes, 3 size grip.
    switch (Part) {
    case 0:
        FillRectBrushed(canvas, Rect.TopLeft(), Rect, RaisedFace, TextureAmplitude);
        break;
    case 1:
    case 2:
        RoundFrame3D(canvas, Rect, Corners::All(1), ShiftColorChannels(RaisedFace, -32),
                     ShiftColorChannels(RaisedFace, 24), RaisedFace);
        break;
    case 3:
        for (int i = 0; i < 3; ++i) {
            const int o = 4 * i + 1;
            DrawLineColor(canvas, Rect.Right - 1, Rect.Bottom - 1 - o - 1, Rect.Right - o - 2, Rect.Bottom - 1,
                          ShiftColorChannels(RaisedFace, 24));
            DrawLineColor(canvas, Rect.Right - 1, Rect.Bottom - 1 - o, Rect.Right - o - 1, Rect.Bottom - 1, Dark);
        }
        break;
    default:
        break;
    }
}

} // namespace themes
