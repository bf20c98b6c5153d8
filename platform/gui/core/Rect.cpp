#include "platform/gui/core/Rect.h"

#include <algorithm>

namespace gui {

bool IsRectEmpty(const TRect& R)
{
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

bool PtInRect(const TRect& R, const TPoint& P)
{
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

bool EqualRect(const TRect& A, const TRect& B)
{
    return A == B;
}

bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B)
{
    const TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                  std::min(A.Bottom, B.Bottom)};
    if (IsRectEmpty(A) || IsRectEmpty(B) || IsRectEmpty(r)) {
        Dst = TRect{};
        return false;
    }
    Dst = r;
    return true;
}

bool UnionRect(TRect& Dst, const TRect& A, const TRect& B)
{
    const bool emptyA = IsRectEmpty(A);
    const bool emptyB = IsRectEmpty(B);
    if (emptyA && emptyB) {
        Dst = TRect{};
        return false;
    }
    if (emptyA) {
        Dst = B;
        return true;
    }
    if (emptyB) {
        Dst = A;
        return true;
    }
    Dst = TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                std::max(A.Bottom, B.Bottom)};
    return true;
}

bool OffsetRect(TRect& R, int DX, int DY)
{
    R.Left += DX;
    R.Right += DX;
    R.Top += DY;
    R.Bottom += DY;
    return true;
}

bool InflateRect(TRect& R, int DX, int DY)
{
    R.Left -= DX;
    R.Right += DX;
    R.Top -= DY;
    R.Bottom += DY;
    return true;
}

bool SetRect(TRect& R, int Left, int Top, int Right, int Bottom)
{
    R = TRect{Left, Top, Right, Bottom};
    return true;
}

bool SetRectEmpty(TRect& R)
{
    R = TRect{};
    return true;
}

} // namespace gui
