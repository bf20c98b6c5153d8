// The spill file's given-back space: a drop held open keeps what it frees for one batch, so a
// drop kept from running (a loaded machine) is not punched out piece by piece.
#include "audioeditor/SampleStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace audioeditor;
using namespace std::chrono_literals;

namespace {

// Off the 16-bit grid: four bytes a sample.
std::shared_ptr<SpillRun> run(SpillArea& area, std::int64_t frames)
{
    const std::vector<float> samples(std::size_t(frames), 0.123f);
    return area.d->write(samples.data(), frames);
}

TEST(SpillHold, WhatAHeldDropGivesBackIsReusedOnlyAfterTheHoldAndThenWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpillArea area(dir.path());
    constexpr std::int64_t kFrames = 4096;
    constexpr std::int64_t kBytes = kFrames * 4;
    auto first = run(area, kFrames);
    auto second = run(area, kFrames);
    const std::shared_ptr<SpillFile> file = area.d->file;
    {
        const SpillArea::ReleaseHold hold = area.holdReleases();
        first.reset();
        // Far past the quiet spell that ends a burst of releases.
        std::this_thread::sleep_for(50ms);
        // Still held: new space comes from the end, past both runs.
        EXPECT_GE(file->reserve(kBytes), 2 * kBytes);
        second.reset();
    }
    file->settle();
    // Both runs went back together: one range the size of both, from the start.
    EXPECT_EQ(file->reserve(2 * kBytes), 0);
}

// Without a hold, a release is punched out and reused soon after, as before.
TEST(SpillHold, AReleaseWithoutAHoldIsReusedOnceSettled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpillArea area(dir.path());
    auto first = run(area, 4096);
    const std::shared_ptr<SpillFile> file = area.d->file;
    first.reset();
    file->settle();
    EXPECT_EQ(file->reserve(4096 * 4), 0);
}

} // namespace
