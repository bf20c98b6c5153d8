#include "themes/ItemStates.h"

#include "themes/ItemRules.h"
#include "themes/core/Colors.h"

namespace themes {

using namespace gui;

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

TColor Contrasting(TColor V, TColor Against, float D)
{
    V = ColorToRGB(V);
    EnsureContrast(V, Against, D);
    return V;
}

} // namespace themes
