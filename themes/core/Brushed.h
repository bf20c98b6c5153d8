#pragma once
// The brushed-metal texture: eight random line patterns, a 1024-entry row table choosing a
// pattern and a start offset per row, and a 16-slot cache of rendered pattern rows per
// (pixel, amplitude).
#include <array>
#include <cstdint>
#include <vector>

namespace themes {

struct BrushedRow {
    int Pattern = 0; // 0..7
    int Offset = 0;  // even on even rows, odd on odd rows
};

struct BrushedSlot {
    std::uint32_t Pixel = 0;
    int Amplitude = 0;
    // One rendered row of 32-bit pixels (0xAARRGGBB) per pattern, as long as the pattern.
    std::array<std::vector<std::uint32_t>, 8> Rows;
};

// The random source of the patterns and the row table; takes effect when they are next built.
void SetBrushedSeed(std::uint32_t seed);
// Built on first use: pairs (low, high) of signed values, 100 to 200 entries.
const std::array<std::vector<int>, 8>& BrushedPatterns();
const std::array<BrushedRow, 1024>& BrushedRowTable();

// The slot rendered for (Pixel, Amplitude): found from the highest slot down, else the next
// slot round-robin is rendered.
const BrushedSlot& GetBrushedSlot(std::uint32_t Pixel, int Amplitude);
const BrushedSlot* FindBrushedSlot(std::uint32_t Pixel, int Amplitude);
// Frees every rendered slot; the patterns stay.
void ResetBrushedCache();
// Frees slots, patterns and the row table.
void FreeBrushedTextures();
// Slots in use (at most 16), for tests.
int BrushedSlotCount();

} // namespace themes
