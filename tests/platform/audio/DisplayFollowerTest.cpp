#include "platform/audio/DisplayFollower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

using namespace audio;

namespace {

constexpr double kRate = 44100;
constexpr double kPace = 0.3 * kRate;       // the capture's buffer: 300 ms
constexpr double kStep = 0.05 * kRate;      // a display frame: 50 ms
constexpr int kFramesAhead = 10;            // frames the display takes at one read, at most

// The server's hand-overs: after `gap` seconds, what came in that time.
struct FollowCase {
    const char* name;
    std::vector<double> gaps;  // repeated for 12 s
    bool even;                 // every hand-over on time: the display never holds or skips
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

// A display as the recorder's: at a read it takes the frames whose audio has come, up to the
// newest, and reads again when they have been shown.
struct Read {
    double at;
    double newest;    // the audio come so far
    double position;  // the first frame's audio
    int frames;
};

std::vector<Read> follow(const FollowCase& c)
{
    std::vector<double> handOvers;  // times; each brings the audio up to its own time
    for (double t = 0; t < 12.0;)
        for (double gap : c.gaps)
            handOvers.push_back(t += gap);
    DisplayFollower follower;
    std::vector<Read> reads;
    double at = handOvers.front() + 0.001;
    while (at < 11.0) {
        const auto last = std::upper_bound(handOvers.begin(), handOvers.end(), at) - 1;
        const double newest = *last * kRate;
        const double behind = double(follower.behind(newest, at, kRate, kPace));
        const int frames = std::min(kFramesAhead, 1 + int(behind / kStep));
        reads.push_back({at, newest, newest - behind, frames});
        at += frames * 0.05;
    }
    return reads;
}

class DisplayFollowing : public ::testing::TestWithParam<FollowCase> {};

} // namespace

// The frames a display shows move on with the audio: never back over frames it showed, never
// more than one and a half buffers late, and where the hand-overs come on time, at the
// clock's own pace without holding or skipping, reading about once a hand-over.
TEST_P(DisplayFollowing, NeverStepsBackAndStaysWithinABufferAndAHalf)
{
    const FollowCase& c = GetParam();
    const std::vector<Read> reads = follow(c);
    ASSERT_GT(reads.size(), 20u);
    for (std::size_t k = 1; k < reads.size(); ++k) {
        const Read& before = reads[k - 1];
        const Read& now = reads[k];
        const double lastShown = before.position + (before.frames - 1) * kStep;
        EXPECT_GE(now.position, lastShown - 1) << "at " << now.at << " s it stepped back over what was shown";
        if (c.even && k > 1) {
            EXPECT_NEAR(now.position - before.position, (now.at - before.at) * kRate, 1)
                << "at " << now.at << " s it held or skipped";
        }
    }
    for (const Read& r : reads) {
        EXPECT_LE(r.position, r.newest) << "at " << r.at << " s it reads audio that has not come";
        EXPECT_LE(r.newest - r.position, 1.5 * kPace + 1) << "at " << r.at << " s it lags too far";
    }
    if (c.even) {
        const double seconds = reads.back().at - reads.front().at;
        EXPECT_LE(double(reads.size() - 1), seconds / 0.3 + 1) << "more reads than hand-overs";
    }
}

INSTANTIATE_TEST_SUITE_P(HandOvers, DisplayFollowing,
                         ::testing::Values(FollowCase{"even", {0.3}, true},
                                           FollowCase{"uneven", {0.3, 0.4, 0.2, 0.3, 0.45, 0.15, 0.3}, false},
                                           FollowCase{"stall_then_burst", {0.3, 0.3, 1.0, 0.01, 0.01, 0.3}, false}),
                         [](const ::testing::TestParamInfo<FollowCase>& i) { return std::string(i.param.name); });
