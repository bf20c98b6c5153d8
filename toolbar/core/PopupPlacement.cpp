#include "toolbar/core/PopupPlacement.h"

#include <algorithm>

namespace toolbar {
namespace {

bool overlaps(int x, int y, int w, int h, const gui::TRect& p)
{
    gui::TRect common;
    return gui::IntersectRect(common, gui::Bounds(x, y, w, h), p);
}

} // namespace

void PlacePopupPosition(TTBPopupPositionRec& r, const PopupParentInfo& parent)
{
    const gui::TRect& M = r.MonitorRect;
    const gui::TRect& P = r.ParentRect;
    const int bw = r.BorderSize.X, bh = r.BorderSize.Y;
    const auto count = [&](int x, int y) {
        return parent.CountCoveredViewers ? parent.CountCoveredViewers(x, y, r.Width, r.Height) : 0;
    };

    // Vertical fit.
    if (r.Y + r.Height > M.Bottom && !parent.ParentVertical) {
        const int candidate = (r.AsSubmenu ? P.Bottom + bh : P.Top) - r.Height;
        if (candidate >= M.Top)
            r.Y = candidate;
    }
    if (r.Y + r.Height > M.Bottom)
        r.Y = M.Bottom - r.Height;
    if (r.Y < M.Top)
        r.Y = M.Top;

    if (!r.AsSubmenu) {
        if (!parent.HasParentView && r.Alignment == 1 && r.X < M.Left)
            r.X += r.Width;
        if (r.X + r.Width > M.Right) {
            if (parent.HasParentView || r.Alignment != 0)
                r.X = M.Right - r.Width;
            else
                r.X -= r.Width;
        }
        r.X = std::max(r.X, M.Left);
        if (!parent.ParentVertical) {
            const int above = P.Top - r.Height;
            if (above >= M.Top && (count(r.X, above) < count(r.X, r.Y) || overlaps(r.X, r.Y, r.Width, r.Height, P)))
                r.Y = above;
            if (overlaps(r.X, r.Y, r.Width, r.Height, P)) {
                r.X = (P.Right + r.Width <= M.Right) ? P.Right : P.Left - r.Width;
                r.X = std::max(r.X, M.Left);
            }
        } else {
            const int right = P.Right;
            if (right + r.Width <= M.Right && (count(right, r.Y) < count(r.X, r.Y) || overlaps(r.X, r.Y, r.Width, r.Height, P)))
                r.X = right;
            if (overlaps(r.X, r.Y, r.Width, r.Height, P)) {
                r.Y = (P.Bottom + r.Height <= M.Bottom) ? P.Bottom : P.Top - r.Height;
                r.Y = std::max(r.Y, M.Top);
            }
        }
    } else {
        bool openLeft = r.OpenLeft;
        for (int round = 0; round < 2; ++round) {
            if (!openLeft && r.X + r.Width <= M.Right)
                break;
            const int leftX = (parent.HasParentView ? P.Left + bw : r.X) - r.Width;
            if (openLeft && leftX < M.Left && round == 0) {
                openLeft = false; // try the right side once
                continue;
            }
            r.OpenedLeft = true;
            r.X = leftX;
            break;
        }
        r.X = std::max(r.X, M.Left);
    }

    r.AnimateDir = 0;
    if (r.AsSubmenu) {
        r.AnimateDir = (2 * r.X + r.Width >= P.Left + P.Right) ? tbpaRight : tbpaLeft;
    } else {
        if (r.Y >= P.Bottom)
            r.AnimateDir |= tbpaDown;
        else if (r.Y + r.Height <= P.Top)
            r.AnimateDir |= tbpaUp;
        if (r.X >= P.Right)
            r.AnimateDir |= tbpaRight;
        else if (r.X + r.Width <= P.Left)
            r.AnimateDir |= tbpaLeft;
    }
}

} // namespace toolbar
