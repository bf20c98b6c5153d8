#pragma once
// Row and bit arithmetic that the picture's storage, its image data and its pixels share.
#include "png/core/PNGErrors.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace png::rows
{

inline bool validPair(int colorType, int depth)
{
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

inline int channels(int colorType)
{
    switch (colorType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

// Bytes of a PNG row without its filter byte.
inline std::int64_t pngRowBytes(int colorType, int depth, std::int64_t width)
{
    return (width * channels(colorType) * depth + 7) / 8;
}

// Bytes per complete pixel, at least 1, for the filters.
inline int filterOffset(int colorType, int depth)
{
    return std::max(1, channels(colorType) * depth / 8);
}

inline int getBits(const std::uint8_t* row, std::int64_t index, int bits)
{
    const std::int64_t bit = index * bits;
    return (row[bit >> 3] >> (8 - bits - int(bit & 7))) & ((1 << bits) - 1);
}

inline void setBits(std::uint8_t* row, std::int64_t index, int bits, int value)
{
    const std::int64_t bit = index * bits;
    const int shift = 8 - bits - int(bit & 7);
    const int mask = ((1 << bits) - 1) << shift;
    row[bit >> 3] = std::uint8_t((row[bit >> 3] & ~mask) | ((value << shift) & mask));
}

inline std::vector<std::uint8_t> zeroed(std::int64_t size)
{
    try {
        return std::vector<std::uint8_t>(std::size_t(size), 0);
    } catch (const std::bad_alloc&) {
        throw EPNGOutMemory();
    } catch (const std::length_error&) {
        throw EPNGOutMemory();
    }
}

} // namespace png::rows
