#include "platform/audio/SpscRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

using audio::SpscRing;

// Rounds of writes and reads that wrap a small ring, read by copy or in place, with a rewind
// after each round, against a queue: what is read is what was written, in order, whether or not
// the rewind found the ring empty, and a stretch read in place is not written over before it is
// skipped, even by a write that fills the ring meanwhile.
TEST(SpscRing, KeepsItsOrderAcrossWrapsRewindsAndReadsInPlace)
{
    struct Round {
        std::size_t write, read;
        bool inPlace;
    };
    const Round rounds[] = {{5, 5, false}, {7, 3, true}, {2, 6, false}, {7, 7, true}, {4, 1, true},
                            {0, 3, false}, {6, 6, true}, {3, 2, true},  {7, 9, true}, {5, 4, false}};
    SpscRing<int> ring(7);
    std::deque<int> model;
    int next = 0;
    auto write = [&](std::size_t n) {
        std::vector<int> in(n);
        for (int& v : in)
            v = next++;
        const std::size_t written = ring.write(in.data(), in.size());
        EXPECT_EQ(written, std::min(n, ring.capacity() - model.size()));
        model.insert(model.end(), in.begin(), in.begin() + std::ptrdiff_t(written));
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(testing::Message() << "writing " << r.write << ", reading " << r.read << (r.inPlace ? " in place" : ""));
        write(r.write);
        if (r.inPlace) {
            const auto [front, together] = ring.front();
            ASSERT_LE(together, model.size());
            const std::size_t n = std::min(together, r.read);
            write(ring.writable());
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(front[i], model.front());
                model.pop_front();
            }
            ring.skip(n);
        } else {
            std::vector<int> out(r.read);
            const std::size_t n = ring.read(out.data(), out.size());
            ASSERT_EQ(n, std::min(r.read, model.size()));
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(out[i], model.front());
                model.pop_front();
            }
        }
        ring.rewindIfEmpty();
        ASSERT_EQ(ring.readable(), model.size());
        ASSERT_EQ(ring.writable(), ring.capacity() - model.size());
    }
    std::vector<int> rest(ring.readable());
    ring.read(rest.data(), rest.size());
    EXPECT_EQ(rest, std::vector<int>(model.begin(), model.end()));
}

} // namespace
