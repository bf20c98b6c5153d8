#pragma once
// Item colouring by state tables: eight toolbar states and four popup-menu states of fill,
// text and frame, chosen from an item's record. clNone leaves that part unpainted.
#include "themes/Theme.h"

#include <array>

namespace themes {

struct StateColors {
    TColor Fill = gui::clNone;
    TColor Text = gui::clNone;
    TColor Frame = gui::clNone;
    friend bool operator==(const StateColors&, const StateColors&) = default;
};

enum ToolbarItemState : int {
    tsNormal,
    tsDisabled,
    tsChecked,
    tsPushed,
    tsHot,
    tsDisabledHot, // disabled, reached with the keyboard
    tsCheckedHot,
    tsSubmenuOpen,
};

enum PopupItemState : int { psNormal, psDisabled, psHot, psDisabledHot };

struct ItemStateTables {
    std::array<StateColors, 8> Toolbar;
    std::array<StateColors, 4> Popup;
    // On an opaque toolbar an unpainted fill becomes OpaqueFill and an unpainted frame OpaqueFrame.
    TColor OpaqueFill = gui::clNone;
    TColor OpaqueFrame = gui::clNone;

    // The tables of a display with few colours: system colours only.
    void SetLowColor();
    // The colours of an item; the image variant always reads the toolbar table and frames
    // checked items of an opaque toolbar in the window-frame colour.
    StateColors Lookup(const ItemDrawInfo& Info, bool ImageVariant) const;
};

// The popup table of the state-table looks: text kept readable on the popup face, disabled
// text greyed toward the window colour, the hot state as the toolbar's.
std::array<StateColors, 4> PopupStatesOver(TColor PopupFace, const StateColors& Hot, TColor Highlight);

int ToolbarStateOf(const ItemDrawInfo& Info);
int PopupStateOf(const ItemDrawInfo& Info);
// Popup-menu items read the popup table.
bool UsesPopupTable(const ItemDrawInfo& Info);

// The check mark (or radio dot) of the state-table looks in E, centred in R; the radio's ring
// is mixed toward Face.
void PaintStateCheckMark(Canvas& canvas, const TRect& R, bool Radio, TColor E, TColor Face);
// A drop-down arrow centred in R, pointing down or, when Vertical, left.
void PaintStateDropDownArrow(Canvas& canvas, const TRect& R, bool Vertical, TColor Color);
// Where a popup R opens out of its item Parent (touching an edge, or overlapping it by the
// edge's pixel): that edge's common stretch less one pixel at each end.
bool PopupSeamRect(const TRect& R, const TRect& Parent, TRect& Seam);

// The view faces of the state-table looks: one face for every popup but a control host, popup
// borders of 2, floating bars' borders one thinner than the system's frame.
ViewFaces StateTableViewFaces(TColor MenuBar, TColor Toolbar, TColor Popup, TColor DockPanel, TColor Other);

// The contrast-ensured colour: V moved away from Against until their distance is at least D.
TColor Contrasting(TColor V, TColor Against, float D);

} // namespace themes
