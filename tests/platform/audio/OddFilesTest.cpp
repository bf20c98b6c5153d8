// Files from elsewhere: unusual but valid sounds decode to their end with ffmpeg's frame count,
// and damaged ones either fail to open or end cleanly, never hang.
#include "platform/audio/av/Decoder.h"
#include "tests/platform/audio/AudioFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

using audio::av::Decoder;
using audiotest::OddFile;
using audiotest::makeOddFile;

namespace {

// Reads to the end; the count of frames, or -1 on a failure; gives up (-2) after far more than the file holds.
std::int64_t decodeAll(Decoder& d, std::int64_t limit)
{
    std::vector<std::int16_t> out(4096 * 2);
    std::int64_t frames = 0;
    for (;;) {
        const std::int64_t got = d.read(out.data(), 4096);
        if (got <= 0)
            return got < 0 ? -1 : frames;
        frames += got;
        if (frames > limit)
            return -2;
    }
}

class OddFiles : public ::testing::TestWithParam<OddFile> {};

std::string caseName(const ::testing::TestParamInfo<OddFile>& info)
{
    return info.param.name;
}

TEST_P(OddFiles, DecodeToTheEndWithFfmpegsFrameCount)
{
    const QString file = makeOddFile(testsupport::makeTempDir(), GetParam());
    const auto reference = audiotest::referenceDecode(file);
    const auto total = std::int64_t(reference.size() / 2);
    ASSERT_GT(total, 0);
    QString error;
    auto d = Decoder::open(file, &error);
    ASSERT_TRUE(d) << error.toStdString();
    EXPECT_LE(d->channels(), 2);
    // Before playing, the length may still miss the codec's delay and padding.
    EXPECT_NEAR(double(d->exactLength()), double(total), d->rate() / 10.0);
    EXPECT_EQ(decodeAll(*d, total * 2), total);
    EXPECT_EQ(d->position(), total);
}

// The length known before playing may lie past the real end: a seek there still succeeds and
// the stream ends, so the player's position can meet the length it learns at the end.
TEST_P(OddFiles, SeekNearTheEstimatedEndEndsTheStream)
{
    const QString file = makeOddFile(testsupport::makeTempDir(), GetParam());
    auto d = Decoder::open(file);
    ASSERT_TRUE(d);
    const std::int64_t length = d->exactLength();
    for (std::int64_t back : {std::int64_t(1), std::int64_t(d->rate() / 50), std::int64_t(d->rate() / 10)}) {
        SCOPED_TRACE(back);
        ASSERT_TRUE(d->seek(length - back)) << d->errorString().toStdString();
        const std::int64_t rest = decodeAll(*d, length);
        EXPECT_GE(rest, 0);
        EXPECT_LE(rest, back + d->rate() / 10);
        EXPECT_GE(d->position(), length - back);
    }
}

// Cut in the middle, header zeroed, bytes scrambled: whatever opens plays to an end.
TEST_P(OddFiles, DamagedCopiesFailOrEndCleanly)
{
    const QString file = makeOddFile(testsupport::makeTempDir(), GetParam());
    for (const QString& path : audiotest::makeDamagedCopies(file)) {
        auto d = Decoder::open(path);
        if (!d)
            continue;
        const std::int64_t length = d->exactLength();
        EXPECT_GE(length, 0);
        const std::int64_t frames = decodeAll(*d, 44100 * 60);
        EXPECT_NE(frames, -2) << "no end after a minute of sound from " << path.toStdString();
        if (length > 0 && d->seek(length / 2)) {
            EXPECT_NE(decodeAll(*d, 44100 * 60), -2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OddFiles, ::testing::ValuesIn(audiotest::oddFiles()), caseName);

} // namespace
