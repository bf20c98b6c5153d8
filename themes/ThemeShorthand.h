#pragma once
// The short names the looks' painting code reads best with.
#include "platform/gui/core/Rect.h"
#include "themes/ItemStates.h"
#include "themes/core/Colors.h"

namespace themes::shorthand {

inline gui::TColor B(gui::TColor x, gui::TColor y, int p)
{
    return BlendColors(x, y, p);
}

inline gui::TColor C(gui::TColor v, gui::TColor against, float d)
{
    return Contrasting(v, against, d);
}

inline gui::TRect shrunk(gui::TRect r, int d)
{
    gui::InflateRect(r, -d, -d);
    return r;
}

} // namespace themes::shorthand
