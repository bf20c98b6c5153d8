#pragma once
// Rectangles and points with GDI meaning: right and bottom are exclusive, so a
// rectangle (0, 0, 10, 10) covers 10 x 10 pixels and is empty when right <= left.
#include <QPoint>
#include <QRect>

namespace gui {

struct TPoint {
    int X = 0;
    int Y = 0;

    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
    QPoint toQPoint() const { return {X, Y}; }
    static TPoint fromQPoint(const QPoint& p) { return {p.x(), p.y()}; }
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }

    friend constexpr bool operator==(const TRect&, const TRect&) = default;

    // QRect's right() is inclusive; the conversion keeps the covered pixels.
    QRect toQRect() const { return {Left, Top, Right - Left, Bottom - Top}; }
    static TRect fromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
};

constexpr TPoint Point(int X, int Y) { return {X, Y}; }
constexpr TRect Rect(int Left, int Top, int Right, int Bottom) { return {Left, Top, Right, Bottom}; }
constexpr TRect Bounds(int Left, int Top, int Width, int Height) { return {Left, Top, Left + Width, Top + Height}; }

// True when the rectangle covers no pixel (also for inverted rectangles).
bool IsRectEmpty(const TRect& R);
bool PtInRect(const TRect& R, const TPoint& P);
bool EqualRect(const TRect& A, const TRect& B);
// The common part of A and B; an empty result is (0, 0, 0, 0) and answers false.
bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B);
// The smallest rectangle holding both; empty inputs are ignored; both empty gives (0, 0, 0, 0) and false.
bool UnionRect(TRect& Dst, const TRect& A, const TRect& B);
bool OffsetRect(TRect& R, int DX, int DY);
// Grows every side by DX / DY (negative values shrink).
bool InflateRect(TRect& R, int DX, int DY);
bool SetRect(TRect& R, int Left, int Top, int Right, int Bottom);
bool SetRectEmpty(TRect& R);

} // namespace gui
