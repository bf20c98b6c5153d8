#include "themes/core/Brushed.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace themes {

namespace {

constexpr int BrushedSlots = 16;

struct Texture {
    std::uint32_t seed = 1;
    bool built = false;
    std::array<std::vector<int>, 8> patterns;
    std::array<BrushedRow, 1024> rows{};
    std::vector<std::unique_ptr<BrushedSlot>> entries;
    int next = 0;
};

Texture& texture()
{
    static Texture t;
    return t;
}

void build(Texture& t)
{
    std::mt19937 random(t.seed);
    const auto below = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    constexpr double TwoPi = 2 * std::numbers::pi;
    for (std::vector<int>& pattern : t.patterns) {
        const int n = (below(101) + 100) / 2;
        double ph[7];
        for (double& p : ph)
            p = unit(random);
        pattern.assign(std::size_t(2 * n), 0);
        for (int j = 0; j < n; ++j) {
            const double x = TwoPi * j / n;
            int c = int(std::lround(150 * std::sin(x) + 100 * std::sin(2 * x + TwoPi * ph[0]) +
                                    50 * std::sin(3 * x + TwoPi * ph[1]) + 20 * std::sin(4 * x + TwoPi * ph[2])));
            int h = int(std::lround(150 * std::sin(x + TwoPi * ph[3]) + 100 * std::sin(2 * x + TwoPi * ph[4]) +
                                    50 * std::sin(3 * x + TwoPi * ph[5]) + 20 * std::sin(4 * x + TwoPi * ph[6])));
            c = std::clamp(c, -255, 255);
            h = std::clamp(h, -255, 255);
            if (std::abs(h - c) > 300) {
                const int m = (c + h) / 2;
                c = m - 150;
                h = m + 150;
            }
            pattern[std::size_t(2 * j)] = std::min(c, h);
            pattern[std::size_t(2 * j + 1)] = std::max(c, h);
        }
    }
    for (int i = 0; i < 1024; ++i) {
        BrushedRow& row = t.rows[std::size_t(i)];
        row.Pattern = below(8);
        // Patterns hold an even number of values, so the odd neighbour stays inside.
        const int offset = below(int(t.patterns[std::size_t(row.Pattern)].size()));
        row.Offset = (i % 2 == 0) ? (offset & ~1) : (offset | 1);
    }
    t.built = true;
}

Texture& builtTexture()
{
    Texture& t = texture();
    if (!t.built)
        build(t);
    return t;
}

void render(BrushedSlot& slot, const Texture& t, std::uint32_t pixel, int amplitude)
{
    slot.Pixel = pixel;
    slot.Amplitude = amplitude;
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    const auto channel = [amplitude](int c, int v) { return std::min(std::max(c * 256 + v * amplitude, 0) >> 8, 239); };
    for (std::size_t p = 0; p < 8; ++p) {
        const std::vector<int>& values = t.patterns[p];
        std::vector<std::uint32_t>& row = slot.Rows[p];
        row.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int v = values[i];
            row[i] = 0xFF000000u | (std::uint32_t(channel(r, v)) << 16) | (std::uint32_t(channel(g, v)) << 8) |
                     std::uint32_t(channel(b, v));
        }
    }
}

} // namespace

void SetBrushedSeed(std::uint32_t seed)
{
    FreeBrushedTextures();
    texture().seed = seed;
}

const std::array<std::vector<int>, 8>& BrushedPatterns()
{
    return builtTexture().patterns;
}

const std::array<BrushedRow, 1024>& BrushedRowTable()
{
    return builtTexture().rows;
}

const BrushedSlot* FindBrushedSlot(std::uint32_t Pixel, int Amplitude)
{
    const Texture& t = texture();
    for (int i = int(t.entries.size()) - 1; i >= 0; --i) {
        const BrushedSlot& s = *t.entries[std::size_t(i)];
        if (s.Pixel == Pixel && s.Amplitude == Amplitude)
            return &s;
    }
    return nullptr;
}

const BrushedSlot& GetBrushedSlot(std::uint32_t Pixel, int Amplitude)
{
    Texture& t = builtTexture();
    if (const BrushedSlot* found = FindBrushedSlot(Pixel, Amplitude))
        return *found;
    if (int(t.entries.size()) <= t.next)
        t.entries.resize(std::size_t(t.next) + 1);
    auto& slot = t.entries[std::size_t(t.next)];
    t.next = (t.next + 1) % BrushedSlots;
    slot = std::make_unique<BrushedSlot>();
    render(*slot, t, Pixel, Amplitude);
    return *slot;
}

void ResetBrushedCache()
{
    Texture& t = texture();
    t.entries.clear();
    t.next = 0;
}

void FreeBrushedTextures()
{
    Texture& t = texture();
    const std::uint32_t seed = t.seed;
    t = Texture{};
    t.seed = seed;
}

int BrushedSlotCount()
{
    return int(texture().entries.size());
}

} // namespace themes
