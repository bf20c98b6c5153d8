// Where popups go on their monitor: flips above the item, the right edge, submenus that open
// to the left and their retry, and the direction of the opening animation.
#include "toolbar/core/PopupPlacement.h"

#include <gtest/gtest.h>

namespace toolbar {
namespace {

using gui::Rect;

struct Case {
    const char* name;
    TTBPopupPositionRec rec;
    bool hasParent;
    bool parentVertical;
    int wantX, wantY, wantDir;
    bool wantOpenedLeft;
};

TTBPopupPositionRec rec(bool asSubmenu, bool openLeft, gui::TRect parent, int x, int y, int w, int h, int alignment = 0)
{
    TTBPopupPositionRec r;
    r.AsSubmenu = asSubmenu;
    r.OpenLeft = openLeft;
    r.Alignment = alignment;
    r.MonitorRect = Rect(0, 0, 1024, 768);
    r.ParentRect = parent;
    r.X = x;
    r.Y = y;
    r.Width = w;
    r.Height = h;
    return r;
}

TEST(PlacePopupPosition, Table)
{
    const Case cases[] = {
        {"menu-bar menu opens below its item", rec(false, false, Rect(10, 0, 50, 20), 10, 20, 150, 200), true, false, 10, 20,
         tbpaDown, false},
        {"too low: flips above the item", rec(false, false, Rect(10, 700, 50, 720), 10, 720, 150, 200), true, false, 10, 500,
         tbpaUp, false},
        {"right edge: pulled in", rec(false, false, Rect(950, 0, 1000, 20), 950, 20, 150, 200), true, false, 874, 20,
         tbpaDown, false},
        {"submenu to the right", rec(true, false, Rect(100, 50, 250, 70), 247, 47, 150, 200), true, false, 247, 47,
         tbpaRight, false},
        {"submenu at the right edge opens left", rec(true, false, Rect(800, 50, 950, 70), 947, 47, 150, 200), true, false,
         653, 47, tbpaLeft, true},
        {"left-opened chain with no room left retries right", rec(true, true, Rect(50, 50, 200, 70), 197, 47, 150, 200),
         true, false, 197, 47, tbpaRight, false},
        {"left-opened chain keeps going left", rec(true, true, Rect(400, 50, 550, 70), 547, 47, 150, 200), true, false, 253,
         47, tbpaLeft, true},
        {"submenu too low goes up to its item's bottom", rec(true, false, Rect(100, 700, 250, 720), 247, 697, 150, 200),
         true, false, 247, 523, tbpaRight, false},
        {"point popup, right-aligned off the left edge moves right", rec(false, false, Rect(5, 5, 5, 5), -145, 5, 150, 100, 1),
         false, false, 5, 5, tbpaDown | tbpaRight, false},
        {"point popup past the right edge opens left of the point", rec(false, false, Rect(1000, 5, 1000, 5), 1000, 5, 150, 100),
         false, false, 850, 5, tbpaDown | tbpaLeft, false},
        {"vertical parent: beside the item", rec(false, false, Rect(0, 100, 30, 130), -150, 100, 150, 200), true, true, 30, 100,
         tbpaRight, false},
    };
    for (const Case& c : cases) {
        TTBPopupPositionRec r = c.rec;
        PopupParentInfo parent;
        parent.HasParentView = c.hasParent;
        parent.ParentVertical = c.parentVertical;
        PlacePopupPosition(r, parent);
        EXPECT_EQ(r.X, c.wantX) << c.name;
        EXPECT_EQ(r.Y, c.wantY) << c.name;
        EXPECT_EQ(r.AnimateDir, c.wantDir) << c.name;
        EXPECT_EQ(r.OpenedLeft, c.wantOpenedLeft) << c.name;
    }
}

TEST(PlacePopupPosition, AboveWhenThatCoversFewerViewers)
{
    // Below the item the popup would hide three toolbar buttons, above it only one.
    TTBPopupPositionRec r = rec(false, false, Rect(100, 300, 140, 320), 100, 320, 120, 150);
    PopupParentInfo parent;
    parent.HasParentView = true;
    parent.CountCoveredViewers = [](int, int y, int, int) { return y >= 320 ? 3 : 1; };
    PlacePopupPosition(r, parent);
    EXPECT_EQ(r.Y, 150);
    EXPECT_EQ(r.AnimateDir, tbpaUp);
}

} // namespace
} // namespace toolbar
