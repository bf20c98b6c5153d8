// Files from elsewhere: unusual but valid sounds decode to their end with ffmpeg's frame count,
// and damaged ones either fail to open or end cleanly, never hang.
#include "platform/audio/av/Decoder.h"
#include "tests/platform/audio/AudioFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>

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

// Two MP3 streams joined byte for byte, as a damaged or carelessly cut file can be: the channel
// count or the rate changes mid-stream, and the decoder goes on at the first part's format.
struct JoinedCase {
    const char* name;
    std::vector<const char*> first;   // lame options for each 1-second part
    std::vector<const char*> second;
    double seconds;  // at least this much sound comes out (the demuxer may drop a part at another rate)
};

class JoinedMp3 : public ::testing::TestWithParam<JoinedCase> {};

TEST_P(JoinedMp3, FormatChangesMidStreamDecodeToTheEnd)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("lame"), QStringLiteral("lame")));
    const QString dir = testsupport::makeTempDir();
    const QString wav = dir + QStringLiteral("/in.wav");
    ASSERT_TRUE(testsupport::runProcess(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                                QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                                                QStringLiteral("16"), wav, QStringLiteral("synth"), QStringLiteral("1"),
                                                                QStringLiteral("sine"), QStringLiteral("440")})
                    .ok());
    QByteArray joined;
    for (const auto* options : {&GetParam().first, &GetParam().second}) {
        QStringList args{QStringLiteral("--quiet"), QStringLiteral("-t")};
        for (const char* o : *options)
            args << QLatin1String(o);
        const QString part = dir + QStringLiteral("/part.mp3");
        const auto r = testsupport::runProcess(QStringLiteral("lame"), args << wav << part);
        ASSERT_TRUE(r.ok()) << r.err.constData();
        QFile f(part);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        joined += f.readAll();
    }
    const QString file = dir + QStringLiteral("/joined.mp3");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(joined);
    }
    QString error;
    auto d = Decoder::open(file, &error);
    ASSERT_TRUE(d) << error.toStdString();
    // Converted to the rate and channels the decoder opened with, and ends (-2: it ran on).
    const std::int64_t frames = decodeAll(*d, std::int64_t(d->rate()) * 10);
    EXPECT_GE(double(frames), GetParam().seconds * d->rate());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, JoinedMp3,
    ::testing::Values(JoinedCase{"stereo_then_mono", {"-b", "128"}, {"-b", "64", "-m", "m"}, 1.95},
                      JoinedCase{"mono_then_stereo", {"-b", "64", "-m", "m"}, {"-b", "128"}, 1.95},
                      JoinedCase{"rate_halves", {"-b", "128"}, {"-b", "64", "--resample", "22.05"}, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
