#include "platform/audio/av/Decoder.h"
#include "tests/platform/audio/AudioFiles.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

using namespace audiotest;
using audio::av::Decoder;

namespace {

class DecoderFormats : public ::testing::TestWithParam<Format> {};

std::string formatCaseName(const ::testing::TestParamInfo<Format>& info)
{
    std::string name = formatName(info.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

TEST_P(DecoderFormats, DecodesToTheEndWithTheOutsideDecodersSampleCount)
{
    const QString file = makeNoiseFile(testsupport::makeTempDir(), GetParam(), 4.0);
    const auto reference = referenceDecode(file);
    const auto total = std::int64_t(reference.size() / 2);
    auto decoder = Decoder::open(file);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->rate(), 44100);
    EXPECT_EQ(decoder->channels(), 2);
    // Known before playing; within 50 ms even where the demuxer only estimates it.
    EXPECT_NEAR(double(decoder->exactLength()), double(total), 2205.0);
    std::vector<std::int16_t> out(8192);
    std::int64_t frames = 0;
    std::int64_t got;
    while ((got = decoder->read(out.data(), 4096)) > 0) {
        if (frames == 0) {
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + 64, reference.begin()));
        }
        frames += got;
    }
    EXPECT_EQ(got, 0);
    EXPECT_EQ(frames, total);
    EXPECT_EQ(decoder->position(), total);
}

TEST_P(DecoderFormats, SeekToHalfWayLandsWithin20Ms)
{
    const QString file = makeNoiseFile(testsupport::makeTempDir(), GetParam(), 4.0);
    const auto reference = referenceDecode(file);
    auto decoder = Decoder::open(file);
    ASSERT_TRUE(decoder);
    const std::int64_t length = decoder->exactLength();
    const std::int64_t half = length / 2;
    ASSERT_TRUE(decoder->seek(half));
    EXPECT_EQ(decoder->position(), half);
    EXPECT_EQ(decoder->exactLength(), length) << "a seek learns nothing new about the length";
    std::vector<std::int16_t> chunk(4096 * 2);
    ASSERT_EQ(decoder->read(chunk.data(), 4096), 4096);
    double correlation = 0;
    const std::int64_t found = bestOffset(reference, chunk.data(), 4096, half - 22050, half + 22050, &correlation);
    ASSERT_GE(found, 0) << "correlation " << correlation;
    EXPECT_LE(std::abs(found - half), 882) << "landed at " << found << " for " << half;
    if (GetParam() == Format::Wav) {
        EXPECT_EQ(found, half);
    }
}

INSTANTIATE_TEST_SUITE_P(All, DecoderFormats, ::testing::ValuesIn(allFormats()), formatCaseName);

TEST(Decoder, RefusesWhatIsNoAudioFile)
{
    const QString dir = testsupport::makeTempDir();
    QFile f(dir + QStringLiteral("/x.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
    f.close();
    QString error;
    EXPECT_FALSE(Decoder::open(f.fileName(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Decoder::open(dir + QStringLiteral("/missing.wav")));
}

} // namespace
