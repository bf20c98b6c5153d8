#include "platform/gui/core/Color.h"

#include <array>

namespace gui {
namespace {

// The classic standard scheme: the same on every desktop, readable with every theme.
constexpr std::array<TColor, SysColorCount> ClassicColors = {
    RGB(0xD4, 0xD0, 0xC8), // scroll bar
    RGB(0x3A, 0x6E, 0xA5), // desktop
    RGB(0x0A, 0x24, 0x6A), // active caption
    RGB(0x80, 0x80, 0x80), // inactive caption
    RGB(0xD4, 0xD0, 0xC8), // menu
    RGB(0xFF, 0xFF, 0xFF), // window
    RGB(0x00, 0x00, 0x00), // window frame
    RGB(0x00, 0x00, 0x00), // menu text
    RGB(0x00, 0x00, 0x00), // window text
    RGB(0xFF, 0xFF, 0xFF), // caption text
    RGB(0xD4, 0xD0, 0xC8), // active border
    RGB(0xD4, 0xD0, 0xC8), // inactive border
    RGB(0x80, 0x80, 0x80), // application work space
    RGB(0x0A, 0x24, 0x6A), // highlight
    RGB(0xFF, 0xFF, 0xFF), // highlight text
    RGB(0xD4, 0xD0, 0xC8), // button face
    RGB(0x80, 0x80, 0x80), // button shadow
    RGB(0x80, 0x80, 0x80), // gray text
    RGB(0x00, 0x00, 0x00), // button text
    RGB(0xD4, 0xD0, 0xC8), // inactive caption text
    RGB(0xFF, 0xFF, 0xFF), // button highlight
    RGB(0x40, 0x40, 0x40), // 3-D dark shadow
    RGB(0xD4, 0xD0, 0xC8), // 3-D light
    RGB(0x00, 0x00, 0x00), // info text
    RGB(0xFF, 0xFF, 0xE1), // info background
    RGB(0xB5, 0xB5, 0xB5), // (unused slot)
    RGB(0x00, 0x00, 0x80), // hot light
    RGB(0xA6, 0xCA, 0xF0), // gradient active caption
    RGB(0xC0, 0xC0, 0xC0), // gradient inactive caption
    RGB(0x0A, 0x24, 0x6A), // menu highlight
    RGB(0xD4, 0xD0, 0xC8), // menu bar
};

} // namespace

TColor GetSysColor(int Index)
{
    if (Index < 0 || Index >= SysColorCount)
        return clBlack;
    return ClassicColors[std::size_t(Index)];
}

TColor ColorToRGB(TColor C)
{
    return IsSysColor(C) ? GetSysColor(int(unsigned(C) & 0xFF)) : C;
}

} // namespace gui
