#include "widgets/core/DxMath.h"

#include "platform/gui/core/Helpers.h"

#include <algorithm>

namespace widgets {

std::vector<TRgb> BuildGradientColors(TRgb start, TRgb end, int n, int style)
{
    n = std::clamp(n, 1, 256);
    if (style > 1)
        std::swap(start, end);
    std::vector<TRgb> colors(static_cast<std::size_t>(n));
    auto channel = [n](int i, int a, int b) {
        if (n == 1)  // one colour: the start
            return a;
        return a + static_cast<int>(gui::Round(static_cast<double>(i) * (b - a) / (n - 1)));
    };
    for (int i = 0; i < n; ++i)
        colors[std::size_t(i)] = {channel(i, start.R, end.R), channel(i, start.G, end.G), channel(i, start.B, end.B)};
    return colors;
}

} // namespace widgets
