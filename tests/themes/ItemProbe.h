#pragma once
// Records the probes of every look start from, and text counted in device pixels.
#include "themes/Theme.h"

#include "tests/themes/Probe.h"

namespace themetest {

inline themes::ItemDrawInfo toolbarItem()
{
    themes::ItemDrawInfo i;
    i.ViewKind = themes::vkToolbar;
    i.ItemFlags = themes::ifToolbarStyle | themes::ifAppActive;
    i.Enabled = true;
    return i;
}

inline themes::ItemDrawInfo menuItem()
{
    themes::ItemDrawInfo i;
    i.ViewKind = themes::vkPopupMenu;
    i.ItemFlags = themes::ifAppActive;
    i.Enabled = true;
    return i;
}

template <typename F>
themes::ItemDrawInfo with(themes::ItemDrawInfo i, F change)
{
    change(i);
    return i;
}

// Text is drawn at device resolution, so text probes count device pixels of an exact colour.
inline int deviceCount(const QImage& s, TColor colour)
{
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            n += gui::fromQRgb(s.pixel(x, y)) == gui::ColorToRGB(colour);
    return n;
}

inline QRect deviceBox(const QImage& s, TColor colour)
{
    QRect r;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (gui::fromQRgb(s.pixel(x, y)) == gui::ColorToRGB(colour))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Logical pixels of an exact colour inside rect.
inline int countIn(const QImage& s, const gui::TRect& rect, TColor colour)
{
    int n = 0;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x)
            n += at(s, x, y) == gui::ColorToRGB(colour);
    return n;
}

} // namespace themetest
