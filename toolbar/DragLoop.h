#pragma once
// The pure rules of the drag loop: which dock takes a dragged window, and which row.
#include "platform/gui/core/Rect.h"

#include <vector>

namespace toolbar {

// A row-table entry: the row's size in the low 16 bits, bit 16 set when a FullSize window
// is in the row.
constexpr int RowHasFullSize = 0x10000;

// The row a window lands in, from the centre of its rectangle across the dock (Offset). A
// plain row splits into a quarter that inserts a new row before it (NewRow), a half that
// joins it and a quarter that falls to what follows; a full-size row, or a full-size
// window, splits into halves. Past the last row: a new last row.
int RowAt(const std::vector<int>& RowTable, int Offset, bool DraggedFullSize, bool& NewRow);

// Where the window would sit with the grab point under the cursor.
gui::TRect PlaceAtCursor(gui::TPoint Cursor, gui::TPoint Size, gui::TPoint Grab, gui::TPoint GrabSpan);

// The docking zone: the dock's screen rectangle grown by 3, reaching up to 25 pixels further
// toward the side where the window was grabbed; the window placed there must touch it.
bool DockZoneAccepts(const gui::TRect& DockScreenRect, bool VerticalDock, gui::TPoint Cursor, gui::TPoint Grab,
                     gui::TPoint GrabSpan, gui::TPoint DockedSize);

} // namespace toolbar
