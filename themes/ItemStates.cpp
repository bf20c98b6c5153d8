#include "themes/ItemStates.h"

#include "themes/ItemRules.h"
#include "themes/core/Colors.h"

#include <algorithm>

namespace themes {

using namespace gui;

std::array<StateColors, 4> PopupStatesOver(TColor PopupFace, const StateColors& Hot, TColor Highlight)
{
    const TColor grayText = BlendColors(clGrayText, clWindow, 70);
    return {{
        {clNone, Contrasting(clWindowText, PopupFace, 180), clNone},
        {clNone, Contrasting(grayText, PopupFace, 80), clNone},
        Hot,
        {PopupFace, grayText, Highlight},
    }};
}

int ToolbarStateOf(const ItemDrawInfo& Info)
{
    if (!Info.Enabled)
        return Info.HoverKind == 1 ? tsDisabledHot : tsDisabled;
    if (Info.SubmenuOpen)
        return tsSubmenuOpen;
    if (Info.Pushed)
        return tsPushed;
    if (Info.Checked)
        return Info.HoverKind != 0 ? tsCheckedHot : tsChecked;
    return Info.HoverKind != 0 ? tsHot : tsNormal;
}

int PopupStateOf(const ItemDrawInfo& Info)
{
    if (Info.Enabled)
        return Info.HoverKind != 0 ? psHot : psNormal;
    return Info.HoverKind == 1 ? psDisabledHot : psDisabled;
}

bool UsesPopupTable(const ItemDrawInfo& Info)
{
    return PopupMenuItem(Info);
}

void ItemStateTables::SetLowColor()
{
    Toolbar = {{
        {clNone, clBtnText, clNone},
        {clNone, clBtnShadow, clNone},
        {clWindow, clWindowText, clHighlight},
        {clHighlight, clHighlightText, clHighlight},
        {clWindow, clWindowText, clHighlight},
        {clWindow, clBtnShadow, clHighlight},
        {clHighlight, clHighlightText, clHighlight},
        {clBtnFace, clBtnText, clBtnText},
    }};
    Popup = {{
        {clNone, clWindowText, clNone},
        {clNone, clGrayText, clNone},
        {clWindow, clWindowText, clHighlight},
        {clWindow, clGrayText, clHighlight},
    }};
}

StateColors ItemStateTables::Lookup(const ItemDrawInfo& Info, bool ImageVariant) const
{
    StateColors c = (!ImageVariant && UsesPopupTable(Info)) ? Popup[std::size_t(PopupStateOf(Info))]
                                                            : Toolbar[std::size_t(ToolbarStateOf(Info))];
    if (OpaqueToolbar(Info.ViewKind)) {
        if (c.Fill == clNone)
            c.Fill = OpaqueFill;
        if (c.Frame == clNone)
            c.Frame = OpaqueFrame;
        if (ImageVariant && Info.Checked)
            c.Frame = clWindowFrame;
    }
    return c;
}

void PaintStateCheckMark(Canvas& canvas, const TRect& R, bool Radio, TColor E, TColor Face)
{
    const int x = (R.Left + R.Right) / 2, y = (R.Top + R.Bottom) / 2;
    if (Radio) {
        RoundRectColor(canvas, x - 3, y - 3, x + 3, y + 3, 2, 2, MixColor(E, Face, 200), clNone);
        RoundRectColor(canvas, x - 3, y - 3, x + 3, y + 3, 6, 6, E, E);
        return;
    }
    const TPoint check[] = {{x - 3, y - 1}, {x - 1, y + 1}, {x + 3, y - 3}, {x + 3, y - 2},
                            {x - 1, y + 2}, {x - 3, y},     {x - 3, y - 1}};
    PolylineColor(canvas, check, E);
}

void PaintStateDropDownArrow(Canvas& canvas, const TRect& R, bool Vertical, TColor Color)
{
    const int x = (R.Left + R.Right) / 2, y = (R.Top + R.Bottom) / 2;
    if (Vertical)
        FillTriangle(canvas, {x, y + 1}, {x, y - 3}, {x - 2, y - 1}, Color);
    else
        FillTriangle(canvas, {x - 2, y - 1}, {x + 2, y - 1}, {x, y + 1}, Color);
}

bool PopupSeamRect(const TRect& R, const TRect& Parent, TRect& Seam)
{
    if (IsRectEmpty(Parent))
        return false;
    const auto touches = [](int itemEdge, int inside, int outside) {
        return itemEdge == inside || itemEdge == outside;
    };
    const int left = std::max(Parent.Left, R.Left) + 1, right = std::min(Parent.Right, R.Right) - 1;
    const int top = std::max(Parent.Top, R.Top) + 1, bottom = std::min(Parent.Bottom, R.Bottom) - 1;
    if (left < right && touches(Parent.Bottom, R.Top + 1, R.Top)) {
        Seam = gui::Rect(left, R.Top, right, R.Top + 1);
        return true;
    }
    if (left < right && touches(Parent.Top, R.Bottom - 1, R.Bottom)) {
        Seam = gui::Rect(left, R.Bottom - 1, right, R.Bottom);
        return true;
    }
    if (top < bottom && touches(Parent.Right, R.Left + 1, R.Left)) {
        Seam = gui::Rect(R.Left, top, R.Left + 1, bottom);
        return true;
    }
    if (top < bottom && touches(Parent.Left, R.Right - 1, R.Right)) {
        Seam = gui::Rect(R.Right - 1, top, R.Right, bottom);
        return true;
    }
    return false;
}

ViewFaces StateTableViewFaces(TColor MenuBar, TColor Toolbar, TColor Popup, TColor DockPanel, TColor Other)
{
    ViewFaces f;
    f.MenuBar = MenuBar;
    f.Toolbar = Toolbar;
    f.PopupMenu = f.ToolBoxPopup = f.ChevronPopup = f.OtherPopup = Popup;
    f.DockPanel = DockPanel;
    f.StatusBar = f.Other = Other;
    f.PopupMenuBorder = f.ControlHostBorder = f.OtherPopupBorder = {2, 2};
    f.FloatingBorderInset = 1;
    return f;
}

TColor Contrasting(TColor V, TColor Against, float D)
{
    V = ColorToRGB(V);
    EnsureContrast(V, Against, D);
    return V;
}

} // namespace themes
