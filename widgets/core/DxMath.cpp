#include "widgets/core/DxMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace widgets {

int dxMulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long q = std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2;
    const long long r = q / std::llabs(static_cast<long long>(c));
    return static_cast<int>(((p < 0) != (c < 0)) ? -r : r);
}

std::vector<TRgb> BuildGradientColors(TRgb start, TRgb end, int n, int style)
{
    n = std::clamp(n, 1, 256);
    if (style > 1)
        std::swap(start, end);
    std::vector<TRgb> colors(static_cast<std::size_t>(n));
    auto channel = [n](int i, int a, int b) {
        if (n == 1)  // one colour: the start
            return a;
        return a + static_cast<int>(std::nearbyint(static_cast<double>(i) * (b - a) / (n - 1)));
    };
    for (int i = 0; i < n; ++i)
        colors[std::size_t(i)] = {channel(i, start.R, end.R), channel(i, start.G, end.G), channel(i, start.B, end.B)};
    return colors;
}

} // namespace widgets
