#pragma once
// Where a popup menu goes: fitted into its monitor's work area, flipped above its item or
// beside it when it would cover it, and the direction its opening animation runs.
#include "platform/gui/core/Rect.h"

#include <functional>

namespace toolbar {

// Opening-animation directions.
constexpr int tbpaLeft = 1, tbpaRight = 2, tbpaDown = 4, tbpaUp = 8;

struct TTBPopupPositionRec {
    bool AsSubmenu = false;
    int Alignment = 0;  // 0 left, 1 right, 2 centre (of a standalone popup at a point)
    bool OpenLeft = false;
    gui::TRect MonitorRect;
    gui::TRect ParentRect;
    gui::TPoint BorderSize{3, 3};
    int X = 0, Y = 0, Width = 0, Height = 0;
    int AnimateDir = 0;
    bool PlaySound = true;
    // Out: the popup opened to the left of its parent item.
    bool OpenedLeft = false;
};

struct PopupParentInfo {
    bool HasParentView = false;
    bool ParentVertical = false;
    // How many of the parent view's shown viewers lie wholly inside (x, y, w, h), in screen
    // coordinates; 0 without a parent view.
    std::function<int(int x, int y, int w, int h)> CountCoveredViewers;
};

void PlacePopupPosition(TTBPopupPositionRec& rec, const PopupParentInfo& parent);

} // namespace toolbar
