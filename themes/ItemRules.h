#pragma once
// Item and view predicates and the small glyph patterns the looks share.
#include "themes/Drawing.h"
#include "themes/Theme.h"

namespace themes {

// Selected and able to act, or disabled but reached with the keyboard.
inline bool HotItem(const ItemDrawInfo& i)
{
    return (i.Enabled && i.HoverKind != 0) || (!i.Enabled && i.HoverKind == 1);
}

inline bool MenuBarKind(const ItemDrawInfo& i)
{
    return IsViewKind(i.ViewKind, vkMenuBar);
}

inline bool ToolbarStyle(const ItemDrawInfo& i)
{
    return i.ItemFlags & ifToolbarStyle;
}

inline bool PopupMenuItem(const ItemDrawInfo& i)
{
    return IsViewKind(i.ViewKind, vkPopupMenu) && !ToolbarStyle(i);
}

inline bool OpaqueToolbar(std::uint32_t ViewKind)
{
    return IsViewKind(ViewKind, vkAnyToolbar | vkOpaqueItems);
}

inline TRect Moved(TRect r, int dx, int dy)
{
    gui::OffsetRect(r, dx, dy);
    return r;
}

// An edit button drawn as an item: hot in state 1, pushed in state 2.
inline ItemDrawInfo EditButtonItem(ItemDrawInfo Info, const EditButtonInfo& Button)
{
    Info.HoverKind = Button.State == 1 ? 2 : 0;
    Info.Pushed = Button.State == 2;
    return Info;
}

// A triangle filled and outlined in one colour.
inline void FillTriangle(Canvas& canvas, TPoint A, TPoint B, TPoint C, TColor Color)
{
    const TPoint points[] = {A, B, C};
    PolygonColor(canvas, points, Color, Color);
}

// The small arrow of scroll and edit buttons centred in R: 1 up, 2 down, 3 left, 4 right.
inline void DirectionArrow(Canvas& canvas, const TRect& R, int Direction, TColor Color)
{
    const int x = (R.Left + R.Right) / 2, y = (R.Top + R.Bottom) / 2;
    switch (Direction) {
    case 1:
        FillTriangle(canvas, {x - 2, y + 1}, {x + 2, y + 1}, {x, y - 1}, Color);
        break;
    case 2:
        FillTriangle(canvas, {x - 2, y - 1}, {x + 2, y - 1}, {x, y + 1}, Color);
        break;
    case 3:
        FillTriangle(canvas, {x + 1, y - 2}, {x + 1, y + 2}, {x - 1, y}, Color);
        break;
    case 4:
        FillTriangle(canvas, {x - 1, y - 2}, {x - 1, y + 2}, {x + 1, y}, Color);
        break;
    default:
        break;
    }
}

// Two chevrons pointing right (8 x 5) and down (5 x 8).
constexpr gui::Pattern8x8 ChevronHorzPattern{{0xCC, 0x66, 0x33, 0x66, 0xCC, 0, 0, 0}};
constexpr gui::Pattern8x8 ChevronVertPattern{{0x88, 0xD8, 0x70, 0x20, 0x88, 0xD8, 0x70, 0x20}};
// The docked close crosses: 7 x 6 and 8 x 7.
constexpr gui::Pattern8x8 CloseCross7x6{{0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6, 0, 0}};
constexpr gui::Pattern8x8 CloseCross8x7{{0xC3, 0x66, 0x3C, 0x18, 0x3C, 0x66, 0xC3, 0}};

// The chevron's glyph box in R: a band 4..9 from the top, or from the right when vertical.
inline TRect ChevronGlyphBox(const TRect& R, bool Vertical)
{
    return Vertical ? gui::Rect(R.Right - 9, R.Top, R.Right - 4, R.Bottom)
                    : gui::Rect(R.Left, R.Top + 4, R.Right, R.Top + 9);
}

} // namespace themes
