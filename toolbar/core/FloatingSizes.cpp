#include "toolbar/core/FloatingSizes.h"

#include <algorithm>
#include <cstdlib>

namespace toolbar {

std::vector<TTBFloatingSize> FloatingSizesOf(int minimumWidth,
                                             const std::function<TTBFloatingSize(int floatRightX)>& layout)
{
    return FloatingSizesOf(minimumWidth, [&layout](int floatRightX, int& contentWidth) {
        contentWidth = 0;
        return layout(floatRightX);
    });
}

std::vector<TTBFloatingSize> FloatingSizesOf(
    int minimumWidth, const std::function<TTBFloatingSize(int floatRightX, int& contentWidth)>& layout)
{
    std::vector<TTBFloatingSize> list;
    int content = 0;
    TTBFloatingSize widest = layout(0, content);
    widest.Lines = 1;
    list.push_back(widest);
    int w = widest.Width - 1;
    while (w >= minimumWidth) {
        TTBFloatingSize s = layout(w, content);
        if (s.Width > w)
            break;
        if (s.Width == w && content >= minimumWidth && content < w) {
            int again = 0;
            const TTBFloatingSize narrowest = layout(content, again);
            if (narrowest.Width == content && narrowest.Lines == s.Lines) {
                s = narrowest;
                w = content;
            }
        }
        if (s.Width == w) {
            if (s.Lines == list.back().Lines)
                list.back() = s;
            else
                list.push_back(s);
            --w;
        } else {
            w = s.Width;
        }
    }
    return list;
}

namespace {

bool movesLeftEdge(TTBSizeHandle h) { return h == twshLeft || h == twshTopLeft || h == twshBottomLeft; }
bool movesTopEdge(TTBSizeHandle h) { return h == twshTop || h == twshTopLeft || h == twshTopRight; }

} // namespace

TTBFloatResize::TTBFloatResize(TTBSizeHandle handle, const gui::TRect& frameStart, int borderOffset, int floatRightX,
                               std::vector<TTBFloatingSize> sizes)
    : FHandle(handle), FStart(frameStart), FBorderOffset(borderOffset), FNewFloatRightX(floatRightX),
      FSizes(std::move(sizes))
{
    const auto byAxis = [this](const TTBFloatingSize& a, const TTBFloatingSize& b) { return along(a) > along(b); };
    std::stable_sort(FSizes.begin(), FSizes.end(), byAxis);

    // Neighbouring layouts closer than the snap distance would never be reachable.
    const bool byHeight = handle != twshLeft && handle != twshRight;
    const int present = byHeight ? frameStart.Height() : frameStart.Width();
    for (const TTBFloatingSize& s : FSizes) {
        const int v = byHeight ? s.Height : s.Width;
        if (v != present)
            FSnap = std::min(FSnap, std::abs(v - present) - 1);
    }
    FSnap = std::max(FSnap, 0);
}

void TTBFloatResize::apply(std::size_t index, gui::TRect& newRect, const gui::TRect& startRect)
{
    const TTBFloatingSize& s = FSizes[index];
    if (movesLeftEdge(FHandle))
        newRect.Left = startRect.Right - s.Width;
    else
        newRect.Right = startRect.Left + s.Width;
    if (movesTopEdge(FHandle))
        newRect.Top = startRect.Bottom - s.Height;
    else
        newRect.Bottom = startRect.Top + s.Height;
    const std::size_t widest = vertical() ? FSizes.size() - 1 : 0;
    FNewFloatRightX = index == widest ? 0 : s.Width - 2 * FBorderOffset;
}

void TTBFloatResize::Track(gui::TPoint cursor, gui::TRect& newRect, const gui::TRect& startRect)
{
    newRect = startRect;
    if (FSizes.empty())
        return;
    const int dx = cursor.X - FStart.Left, dy = cursor.Y - FStart.Top;
    int measure, start;
    if (vertical()) {
        measure = FHandle == twshTop ? FStart.Height() - dy : dy;
        start = FStart.Height();
    } else {
        measure = movesLeftEdge(FHandle) ? FStart.Width() - dx : dx;
        start = FStart.Width();
    }
    const int direction = measure > start ? 1 : (measure < start ? -1 : 0);
    if ((!FMoved || direction != FLastDirection) && std::abs(measure - start) <= FSnap)
        measure = start;
    FLastDirection = direction;

    const std::size_t n = FSizes.size();
    if (measure > start) {
        for (std::size_t i = 0; i < n && (i == 0 || along(FSizes[i]) > measure); ++i)
            apply(i, newRect, startRect);
    } else {
        for (std::size_t i = n; i-- > 0 && (i == n - 1 || along(FSizes[i]) <= measure);)
            apply(i, newRect, startRect);
    }
    FMoved = !(newRect == startRect);
}

} // namespace toolbar
