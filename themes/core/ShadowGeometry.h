#pragma once
// Where the drop-shadow strips of a popup go and what alpha they hold. A popup alone gets a
// strip right of it and one under it; with the item that opened it, the strips run around
// both so that the two read as one shape.
#include "platform/gui/core/Rect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace themes {

enum ShadowEdge : std::uint8_t { seStart = 1, seEnd = 2 };

struct ShadowStrip {
    gui::TRect Bounds;
    std::uint8_t Edges = 0; // seStart | seEnd: the rounded corners
    bool Horizontal = false;
    friend bool operator==(const ShadowStrip&, const ShadowStrip&) = default;
};

// V1, H1, V2, H2, V3, H3 in that order; each may be absent. c is the strip thickness.
using ShadowSet = std::array<std::optional<ShadowStrip>, 6>;
ShadowSet ShadowStrips(const gui::TRect& ItemRect, const gui::TRect& PopupRect, int c);

// The alpha of a strip, row by row, as premultiplied black pixels (alpha in the top byte).
std::vector<std::uint32_t> FillHorzShadowAlpha(int W, int h, std::uint8_t Edges);
std::vector<std::uint32_t> FillVertShadowAlpha(int w, int H, std::uint8_t Edges);

} // namespace themes
