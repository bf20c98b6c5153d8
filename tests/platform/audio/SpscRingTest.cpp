#include "platform/audio/SpscRing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using audio::SpscRing;

std::vector<int> counting(int from, std::size_t n)
{
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Rounds of writes and reads that wrap the ring, with a rewind after each round: what is read
// is what was written, in order, whether or not the rewind found the ring empty.
TEST(SpscRing, KeepsItsOrderAcrossWrapsAndRewinds)
{
    struct Round {
        std::size_t write, read;
    };
    const Round rounds[] = {{5, 5}, {7, 3}, {2, 6}, {7, 7}, {4, 1}, {0, 3}, {6, 6}};
    SpscRing<int> ring(7);
    int next = 0, expected = 0;
    for (const Round& r : rounds) {
        const std::vector<int> in = counting(next, r.write);
        const std::size_t written = ring.write(in.data(), in.size());
        next += int(written);
        std::vector<int> out(r.read, -1);
        const std::size_t read = ring.read(out.data(), out.size());
        for (std::size_t i = 0; i < read; ++i)
            ASSERT_EQ(out[i], expected++) << "round writing " << r.write << ", reading " << r.read;
        const std::size_t left = ring.readable();
        ring.rewindIfEmpty();
        EXPECT_EQ(ring.readable(), left);
        EXPECT_EQ(ring.writable(), ring.capacity() - left);
    }
    EXPECT_EQ(expected, next);
}

} // namespace
