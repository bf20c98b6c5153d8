#include "themes/core/Colors.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace themes {

using gui::GetBValue;
using gui::GetGValue;
using gui::GetRValue;
using gui::RGB;

namespace {

TColor resolved(TColor C)
{
    return gui::ColorToRGB(C) & 0xFFFFFF;
}

int clampChannel(int v)
{
    return std::clamp(v, 0, 255);
}

constexpr float WR = 195.0f / 255.0f;
constexpr float WG = 390.0f / 255.0f;
constexpr float WB = 65.0f / 255.0f;

struct Vec {
    double r = 0, g = 0, b = 0;
};

Vec weighted(TColor C)
{
    return {GetRValue(C) * double(WR), GetGValue(C) * double(WG), GetBValue(C) * double(WB)};
}

double dot(const Vec& a, const Vec& b)
{
    return a.r * b.r + a.g * b.g + a.b * b.b;
}

double length(const Vec& a)
{
    return std::sqrt(dot(a, a));
}

Vec fromWhite(const Vec& a)
{
    return {195.0 - a.r, 390.0 - a.g, 65.0 - a.b};
}

} // namespace

TColor MixColor(TColor C1, TColor C2, int W)
{
    assert(W >= 0 && W <= 255);
    C1 = resolved(C1);
    C2 = resolved(C2);
    const auto mix = [W](int a, int b) { return (a * W + b * (255 - W)) >> 8; };
    return RGB(mix(GetRValue(C1), GetRValue(C2)), mix(GetGValue(C1), GetGValue(C2)),
               mix(GetBValue(C1), GetBValue(C2)));
}

TColor ShiftColorChannels(TColor C, int Delta)
{
    C = resolved(C);
    return RGB(clampChannel(GetRValue(C) + Delta), clampChannel(GetGValue(C) + Delta),
               clampChannel(GetBValue(C) + Delta));
}

TColor ShiftColorNearest(TColor C, int Delta)
{
    return ShiftColorChannels(C, Delta);
}

TColor MixColorNearest(TColor C1, TColor C2, int W)
{
    return MixColor(C1, C2, W);
}

int ColorBrightness(TColor Color)
{
    Color = resolved(Color);
    return (76 * GetRValue(Color) + 150 * GetGValue(Color) + 30 * GetBValue(Color)) >> 8;
}

bool IsBrightnessBelow(TColor C, int T)
{
    C = resolved(C);
    return 76 * GetRValue(C) + 150 * GetGValue(C) + 30 * GetBValue(C) < T * 256;
}

TColor BlendColors(TColor C1, TColor C2, int P)
{
    C1 = resolved(C1);
    C2 = resolved(C2);
    const int S = P < 100 ? 100 : 1000;
    const auto blend = [P, S](int a, int b) { return (a * P + b * (S - P) + S / 2) / S; };
    return RGB(blend(GetRValue(C1), GetRValue(C2)), blend(GetGValue(C1), GetGValue(C2)),
               blend(GetBValue(C1), GetBValue(C2)));
}

float WeightedColorDistance(TColor C1, TColor C2)
{
    C1 = resolved(C1);
    C2 = resolved(C2);
    const float dr = float(GetRValue(C1) - GetRValue(C2)) * WR;
    const float dg = float(GetGValue(C1) - GetGValue(C2)) * WG;
    const float db = float((C1 >> 16) - (C2 >> 16)) * WB;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

float ScaleContrastForDarkness(float K, float D)
{
    return D >= 220.0f ? K : K * (2.0f - D / 220.0f);
}

bool ColorsContrast(TColor C, TColor Bk, bool Scaled, float K)
{
    if (Scaled)
        K = ScaleContrastForDarkness(K, WeightedColorDistance(Bk, gui::clBlack));
    return WeightedColorDistance(Bk, C) > K;
}

void PushColorAway(TColor& C, TColor Bk, float K)
{
    C = resolved(C);
    Bk = resolved(Bk);
    const Vec cv = weighted(C), bv = weighted(Bk);
    const double b = length(cv), c = length(bv);
    const double d = ScaleContrastForDarkness(K, float(c));
    const bool brighter = b > c;
    const bool darken = brighter ? c >= 442.0 - d : c >= d;

    const Vec u = darken ? cv : fromWhite(cv);
    const Vec w = darken ? bv : fromWhite(bv);
    const double v = std::max(length(u), 0.01);
    const double p = dot(u, w) / v;
    const Vec e{u.r * p / v - w.r, u.g * p / v - w.g, u.b * p / v - w.b};
    // At the contrast distance rounding can leave the root's argument just below zero.
    const double t = p - std::sqrt(std::max(0.0, d * d - dot(e, e)));
    Vec n{u.r * t / v, u.g * t / v, u.b * t / v};
    if (!darken)
        n = fromWhite(n);
    n.r = std::clamp(n.r, 0.0, 195.0);
    n.g = std::clamp(n.g, 0.0, 390.0);
    n.b = std::clamp(n.b, 0.0, 65.0);
    C = RGB(clampChannel(int(std::lround(n.r / WR))), clampChannel(int(std::lround(n.g / WG))),
            clampChannel(int(std::lround(n.b / WB))));
}

void EnsureContrast(TColor& C, TColor Bk, float K)
{
    if (!ColorsContrast(C, Bk, true, K))
        PushColorAway(C, Bk, K);
}

void ColorToHSL(TColor C, double& H, double& S, double& L)
{
    C = resolved(C);
    const double r = GetRValue(C) / 255.0, g = GetGValue(C) / 255.0, b = GetBValue(C) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    L = (mx + mn) / 2;
    if (mx == mn) {
        H = S = 0;
        return;
    }
    const double delta = mx - mn;
    S = L < 0.5 ? delta / (mx + mn) : delta / (2 - mx - mn);
    if (r == mx)
        H = (g - b) / delta;
    else if (g != mx)
        H = (r - g) / delta + 4;
    else
        H = (b - r) / delta + 2;
    H /= 6;
    if (H < 0)
        H += 1;
}

namespace {

double hueChannel(double m1, double m2, double h)
{
    h -= std::floor(h);
    if (6 * h < 1)
        return m1 + (m2 - m1) * 6 * h;
    if (2 * h < 1)
        return m2;
    if (3 * h < 2)
        return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    return m1;
}

int toChannel(double v)
{
    return clampChannel(int(std::lround(v * 255)));
}

} // namespace

TColor HSLToColor(double H, double S, double L)
{
    if (S == 0) {
        const int grey = toChannel(L);
        return RGB(grey, grey, grey);
    }
    const double m2 = L <= 0.5 ? L * (S + 1) : L + S - L * S;
    const double m1 = 2 * L - m2;
    return RGB(toChannel(hueChannel(m1, m2, H + 1.0 / 3.0)), toChannel(hueChannel(m1, m2, H)),
               toChannel(hueChannel(m1, m2, H - 1.0 / 3.0)));
}

std::uint32_t ColorToPixel(TColor Color)
{
    Color = resolved(Color);
    return 0xFF000000u | (std::uint32_t(GetRValue(Color)) << 16) | (std::uint32_t(GetGValue(Color)) << 8) |
           std::uint32_t(GetBValue(Color));
}

void FillLongs(std::uint32_t* P, int Count, std::uint32_t V)
{
    if (Count > 0)
        std::fill(P, P + Count, V);
}

void CopyLongs(const std::uint32_t* Src, std::uint32_t* Dst, int Count)
{
    if (Count > 0 && Src != Dst)
        std::memmove(Dst, Src, std::size_t(Count) * sizeof(std::uint32_t));
}

} // namespace themes
