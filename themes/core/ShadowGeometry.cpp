#include "themes/core/ShadowGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace themes {

using gui::TRect;

namespace {

ShadowStrip vert(int l, int t, int r, int b, std::uint8_t edges)
{
    return {gui::Rect(l, t, r, b), edges, false};
}

ShadowStrip horz(int l, int t, int r, int b, std::uint8_t edges)
{
    return {gui::Rect(l, t, r, b), edges, true};
}

enum Slot { V1, H1, V2, H2, V3, H3 };

std::uint32_t pixel(int alpha)
{
    return std::uint32_t(std::clamp(alpha, 0, 255)) << 24;
}

// A corner region of w x h (x, y relative to it) whose fully dark point is (fx, fy).
int cornerAlpha(int x, int y, int w, int h, int fx, int fy)
{
    const int m = std::max(w, h);
    const int dx = std::abs(x - fx), dy = std::abs(y - fy);
    const int e = ((std::max(dx, dy) + dx + dy) * 128) / m;
    return e < 255 ? 255 - e : 0;
}

// Corner lengths at the two ends of a strip of length len whose corners are each size long.
void cornerLengths(int len, int size, std::uint8_t edges, int& a, int& b)
{
    a = (edges & seStart) ? size : 0;
    b = (edges & seEnd) ? size : 0;
    if (len < a + b) {
        if (a && b)
            a = b = len / 2;
        else if (a)
            a = len;
        else
            b = len;
    }
}

} // namespace

ShadowSet ShadowStrips(const TRect& ItemRect, const TRect& PopupRect, int c)
{
    ShadowSet s;
    const bool itemEmpty = gui::IsRectEmpty(ItemRect), popupEmpty = gui::IsRectEmpty(PopupRect);
    if (itemEmpty && popupEmpty)
        return s;
    if (itemEmpty || popupEmpty) {
        const TRect& S = itemEmpty ? PopupRect : ItemRect;
        s[V1] = vert(S.Right, S.Top + c, S.Right + c, S.Bottom, seStart);
        s[H1] = horz(S.Left + c, S.Bottom, S.Right + c, S.Bottom + c, seStart | seEnd);
        return s;
    }
    const TRect& P = PopupRect;
    const TRect& I = ItemRect;
    if (P.Top + 2 < I.Bottom && I.Top < P.Bottom - 2) {
        // Side by side: only when they also stand apart horizontally.
        if (!(P.Left + 2 >= I.Right || I.Left >= P.Right - 2))
            return s;
        const TRect& L = P.Left < I.Left ? P : I;
        const TRect& R = P.Left < I.Left ? I : P;
        if (L.Top + c < R.Top)
            s[V1] = vert(L.Right, L.Top + c, L.Right + c, R.Top, seStart);
        s[V2] = vert(R.Right, R.Top + c, R.Right + c, R.Bottom + c, seStart | seEnd);
        s[H1] = horz(L.Left + c, L.Bottom, L.Right, L.Bottom + c, seStart);
        if (R.Bottom < L.Bottom)
            s[V3] = vert(L.Right, R.Bottom, L.Right + c, L.Bottom + c, seStart | seEnd);
        if (L.Bottom + c < R.Bottom)
            s[H2] = horz(R.Left + c, R.Bottom, R.Right, R.Bottom + c, seStart);
        else
            s[H2] = horz(R.Left, R.Bottom, R.Right, R.Bottom + c, 0);
        return s;
    }
    const TRect& U = P.Top < I.Top ? P : I;
    const TRect& D = P.Top < I.Top ? I : P;
    if (U.Left + c < D.Left)
        s[H1] = horz(U.Left + c, U.Bottom, D.Left, U.Bottom + c, seStart);
    s[H2] = horz(D.Left + c, D.Bottom, D.Right + c, D.Bottom + c, seStart | seEnd);
    s[V1] = vert(U.Right, U.Top + c, U.Right + c, U.Bottom, seStart);
    if (D.Right < U.Right)
        s[H3] = horz(D.Right, U.Bottom, U.Right + c, U.Bottom + c, seStart | seEnd);
    if (U.Right + c < D.Right)
        s[V2] = vert(D.Right, D.Top + c, D.Right + c, D.Bottom, seStart);
    else
        s[V2] = vert(D.Right, D.Top + 1, D.Right + c, D.Bottom, 0);
    return s;
}

std::vector<std::uint32_t> FillHorzShadowAlpha(int W, int h, std::uint8_t Edges)
{
    std::vector<std::uint32_t> out(std::size_t(std::max(0, W) * std::max(0, h)), 0);
    if (W <= 0 || h <= 0)
        return out;
    int a = 0, b = 0;
    cornerLengths(W, h, Edges, a, b);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = out.data() + std::size_t(y) * std::size_t(W);
        for (int x = 0; x < a; ++x) {
            const int m = std::max(a, h);
            row[x] = pixel(cornerAlpha(x, y, a, h, m - 1, h - m));
        }
        std::fill(row + a, row + (W - b), pixel(255 - (256 * y) / h));
        for (int x = 0; x < b; ++x) {
            const int m = std::max(b, h);
            row[W - b + x] = pixel(cornerAlpha(x, y, b, h, b - m, h - m));
        }
    }
    return out;
}

std::vector<std::uint32_t> FillVertShadowAlpha(int w, int H, std::uint8_t Edges)
{
    std::vector<std::uint32_t> out(std::size_t(std::max(0, w) * std::max(0, H)), 0);
    if (w <= 0 || H <= 0)
        return out;
    int a = 0, b = 0;
    cornerLengths(H, w, Edges, a, b);
    // The body: one row of the ramp across, copied down.
    std::vector<std::uint32_t> ramp(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        ramp[std::size_t(x)] = pixel(255 - (256 * x) / w);
    for (int y = 0; y < H; ++y) {
        std::uint32_t* row = out.data() + std::size_t(y) * std::size_t(w);
        if (y < a) {
            const int m = std::max(w, a);
            for (int x = 0; x < w; ++x)
                row[x] = pixel(cornerAlpha(x, y, w, a, w - m, m - 1));
        } else if (y >= H - b) {
            const int m = std::max(w, b);
            for (int x = 0; x < w; ++x)
                row[x] = pixel(cornerAlpha(x, y - (H - b), w, b, w - m, b - m));
        } else {
            std::copy(ramp.begin(), ramp.end(), row);
        }
    }
    return out;
}

} // namespace themes
