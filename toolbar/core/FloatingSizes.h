#pragma once
// A floating toolbar that wraps has one layout per line count. The sizes list holds, widest
// first, the narrowest size of each line count; a resize by the frame jumps between them and
// keeps the present size while the pointer stays within the snap distance.
#include "platform/gui/core/Rect.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace toolbar {

struct TTBFloatingSize {
    int Width = 0;
    int Height = 0;
    int Lines = 1;
    friend constexpr bool operator==(const TTBFloatingSize&, const TTBFloatingSize&) = default;
};

// layout(floatRightX) gives the floating layout at that wrap width (0: no wrapping).
std::vector<TTBFloatingSize> FloatingSizesOf(int minimumWidth,
                                             const std::function<TTBFloatingSize(int floatRightX)>& layout);
// The same, faster: the layout also says how wide its content reaches (contentWidth); every
// wrap width down to that lays out the same lines, so the walk goes there at once.
std::vector<TTBFloatingSize> FloatingSizesOf(
    int minimumWidth, const std::function<TTBFloatingSize(int floatRightX, int& contentWidth)>& layout);

// The frame's resize handles.
enum TTBSizeHandle : std::uint8_t {
    twshLeft,
    twshRight,
    twshTop,
    twshTopLeft,
    twshTopRight,
    twshBottom,
    twshBottomLeft,
    twshBottomRight
};

// One floating resize, from the press on a handle to the release.
class TTBFloatResize {
public:
    // frameStart: the frame's rectangle on screen; borderOffset: client left - frame left;
    // sizes: the floating sizes, each already grown by the frame.
    TTBFloatResize(TTBSizeHandle handle, const gui::TRect& frameStart, int borderOffset, int floatRightX,
                   std::vector<TTBFloatingSize> sizes);

    // cursor: the pointer on screen. newRect starts as startRect and gets the chosen size.
    void Track(gui::TPoint cursor, gui::TRect& newRect, const gui::TRect& startRect);

    int SnapDistance() const { return FSnap; }
    int NewFloatRightX() const { return FNewFloatRightX; }
    bool Moved() const { return FMoved; }
    const std::vector<TTBFloatingSize>& Sizes() const { return FSizes; }

private:
    bool vertical() const { return FHandle == twshTop || FHandle == twshBottom; }
    int along(const TTBFloatingSize& s) const { return vertical() ? s.Height : s.Width; }
    void apply(std::size_t index, gui::TRect& newRect, const gui::TRect& startRect);

    TTBSizeHandle FHandle;
    gui::TRect FStart;
    int FBorderOffset;
    int FNewFloatRightX;
    std::vector<TTBFloatingSize> FSizes;
    int FSnap = 12;
    bool FMoved = false;
    int FLastDirection = 0;
};

} // namespace toolbar
