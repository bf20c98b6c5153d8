#pragma once
// Integer rules of the styled widgets' drawing: colour tables and band edges.
#include <cstdint>
#include <vector>

namespace widgets {

struct TRgb {
    int R = 0, G = 0, B = 0;
    bool operator==(const TRgb&) const = default;
};

// n colours (at most 256) from start to end; styles above 1 swap start and end.
std::vector<TRgb> BuildGradientColors(TRgb start, TRgb end, int n, int style);

} // namespace widgets
