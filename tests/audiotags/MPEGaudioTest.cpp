// MPEG frames: header rules, the frame search, VBR headers and encoder guesses on built streams.
#include "audiotags/MPEGaudio.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace audiotags;
using namespace tagtest;

namespace {

TMPEGaudio load(const QByteArray& bytes, TReaderProfile profile = rpEditor, bool expected = true)
{
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("m.mp3"), bytes);
    TMPEGaudio m(profile);
    EXPECT_EQ(m.LoadStreamFile(path), expected);
    return m;
}

const FrameSpec kStereo128{};                                     // MPEG 1 layer III 128 kbps 44.1 kHz
const FrameSpec kMono{3, 1, 9, 0, 3, false};
const FrameSpec kLayerI{3, 3, 1, 0, 3, false};                    // 32 kbps 44.1 kHz
const FrameSpec kLayerI22{2, 3, 1, 0, 3, false};                  // MPEG 2, 32 kbps 22.05 kHz
const FrameSpec kMpeg2L3{2, 1, 8, 0, 0, false};                   // 64 kbps 22.05 kHz

} // namespace

TEST(MPEGaudio, FrameLengths)
{
    const struct {
        FrameSpec spec;
        int length;
    } cases[] = {{kStereo128, 417}, {{3, 1, 9, 0, 0, true}, 418}, {kLayerI, 32}, {kLayerI22, 68},
                 {{3, 3, 1, 0, 3, true}, 36}, {kMpeg2L3, 208}, {{3, 2, 14, 2, 0, false}, 1728}};
    for (const auto& c : cases) {
        const QByteArray h = mpegHeader(c.spec);
        const auto* b = reinterpret_cast<const unsigned char*>(h.constData());
        ASSERT_TRUE(mpeg::IsFrameHeader(b));
        EXPECT_EQ(mpeg::FrameLengthBytes(mpeg::DecodeHeader(b)), c.length) << c.spec.layer << "/" << c.spec.version;
    }
}

TEST(MPEGaudio, HeaderTestRejectsReservedFields)
{
    for (const char* bad : {"\xFF\xFB\xF0\x00", "\xFF\xFB\x00\x00", "\xFF\xFB\x9C\x00", "\xFF\xFB\x90\x02",
                            "\xFF\xEB\x90\x00", "\xFF\xF9\x90\x00", "\xFE\xFB\x90\x00"})
        EXPECT_FALSE(mpeg::IsFrameHeader(reinterpret_cast<const unsigned char*>(bad))) << QByteArray(bad, 4).toHex().constData();
}

TEST(MPEGaudio, FirstFrameIsFoundAtEveryOffset)
{
    // Offsets inside and across the 3458-byte blocks; the old scan never examined 1730..3457.
    for (const int junk : {0, 1, 1729, 1730, 3000, 3457, 5000}) {
        SCOPED_TRACE(junk);
        const TMPEGaudio m = load(QByteArray(junk, '\0') + mpegFrames(kStereo128, 20));
        ASSERT_TRUE(m.Frame().Found);
        EXPECT_EQ(m.AudioStart(), junk);
        EXPECT_EQ(m.Frame().Position, junk);
        EXPECT_EQ(m.FrameCount(), 20);
        EXPECT_TRUE(m.IsValidStream());
        EXPECT_NEAR(m.Duration(), 20 * 417 * 8 / 128000.0, 1e-9);
    }
}

TEST(MPEGaudio, AudioStartsAfterTheID3v2Tag)
{
    const QByteArray tag = id3v2Raw(3, 0, id3Frame(3, "TIT2", QByteArray("\0Song", 5)), 4086);
    const QByteArray v1 = QByteArray("TAG") + QByteArray(125, '\0');
    const TMPEGaudio m = load(tag + mpegFrames(kStereo128, 30) + v1);
    EXPECT_EQ(m.AudioStart(), 4096);
    EXPECT_EQ(m.AudioEnd(), 4096 + 30 * 417);
    EXPECT_EQ(m.ID3v2().Title(), QStringLiteral("Song"));
    EXPECT_TRUE(m.ID3v1().Exists());
    EXPECT_NEAR(m.Duration(), 30 * 417 * 8 / 128000.0, 1e-9);
}

TEST(MPEGaudio, LoneHeaderWithoutFollowerIsRejected)
{
    QByteArray bytes = mpegFrames(kStereo128, 1) + QByteArray(100, '\0') + mpegFrames(kStereo128, 10);
    const TMPEGaudio m = load(bytes);
    EXPECT_EQ(m.AudioStart(), 517);
}

TEST(MPEGaudio, NoFrameResetsEverythingTagsIncluded)
{
    const QByteArray tag = id3v2Raw(3, 0, id3Frame(3, "TIT2", QByteArray("\0Song", 5)), 100);
    const TMPEGaudio m = load(tag + QByteArray(9000, 'x'));
    EXPECT_FALSE(m.IsValidStream());
    EXPECT_FALSE(m.ID3v2().Exists());
    EXPECT_EQ(m.FileLength(), 0);
    EXPECT_EQ(m.FrameCount(), 0);
    EXPECT_EQ(m.Duration(), 0);
}

TEST(MPEGaudio, LayerIStreamsInBothVersions)
{
    for (const FrameSpec& spec : {kLayerI, kLayerI22}) {
        const TMPEGaudio m = load(mpegFrames(spec, 200));
        ASSERT_TRUE(m.IsValidStream());
        EXPECT_EQ(m.FrameCount(), 200);
        EXPECT_EQ(m.BitRate(), 32);
        // Without a VBR header the duration is the byte span at the nominal rate.
        EXPECT_NEAR(m.Duration(), 200.0 * mpegFrameLength(spec) * 8 / 32000, 1e-9);
    }
}

struct VbrCase {
    const char* name;
    FrameSpec spec;
    QByteArray first;  // the frame with the VBR header
    const char* id;
    int frames;
    int bytes;
    int encoder;
};

class MPEGVbr : public ::testing::TestWithParam<VbrCase> {};

TEST_P(MPEGVbr, HeaderGivesFramesBytesAndAverageRate)
{
    const VbrCase& c = GetParam();
    const TMPEGaudio m = load(c.first + mpegFrames(c.spec, 99));
    ASSERT_TRUE(m.VBR().Found);
    EXPECT_EQ(m.VBR().ID, QByteArray(c.id));
    EXPECT_EQ(m.VBR().Frames, c.frames);
    EXPECT_EQ(m.VBR().Bytes, c.bytes);
    EXPECT_EQ(m.FrameCount(), c.frames);
    EXPECT_EQ(m.EncoderID(), c.encoder);
    if (c.frames > 0) {
        const double samples = c.spec.version == 3 ? 1152 : 576;
        EXPECT_NEAR(m.Duration(), c.frames * samples / m.SampleRate(), 1e-9);
        EXPECT_EQ(m.BitRate(), static_cast<int>(std::nearbyint(double(c.bytes) / c.frames * m.SampleRate() / (samples / 8) / 1000)));
    } else {
        EXPECT_EQ(m.BitRate(), mpeg::BitRateOf(m.Frame())) << "no frame count: the table rate, no division by zero";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, MPEGVbr,
    ::testing::Values(VbrCase{"XingAllFields", kStereo128, xingFrame(kStereo128, 0x0F, 100, 41700), "Xing", 100, 41700, 1},
                      VbrCase{"XingFramesBytes", kStereo128, xingFrame(kStereo128, 0x03, 100, 30000), "Xing", 100, 30000, 1},
                      VbrCase{"XingBytesOnly", kStereo128, xingFrame(kStereo128, 0x02, 0, 30000), "Xing", 0, 30000, 1},
                      VbrCase{"XingMonoMpeg2", FrameSpec{2, 1, 8, 0, 3, false}, xingFrame(FrameSpec{2, 1, 8, 0, 3, false}, 0x03, 100, 20800), "Xing", 100, 20800, 1},
                      VbrCase{"XingHugeCount", kStereo128, xingFrame(kStereo128, 0x03, 0x80000000u, 30000), "Xing", 0, 30000, 1},
                      VbrCase{"VbriStereo", kStereo128, vbriFrame(kStereo128, 100, 41700), "VBRI", 100, 41700, 2},
                      VbrCase{"VbriMono", kMono, vbriFrame(kMono, 100, 41700), "VBRI", 100, 41700, 2},
                      VbrCase{"VbriMpeg2", kMpeg2L3, vbriFrame(kMpeg2L3, 100, 20800), "VBRI", 100, 20800, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MPEGaudio, EncoderNameFromTheLameTag)
{
    const struct {
        QByteArray text;
        const char* name;
    } cases[] = {{"LAME3.96", "LAME 3.96"}, {"LAME3.100", "LAME 3.100"}, {"LAME3.99r", "LAME 3.99"},
                 {"LAMEx.yz", "LAME"}, {"GOGO", "GoGo"}};
    for (const auto& c : cases) {
        QByteArray first = mpegFrames(kStereo128, 1);
        QByteArray stream = first + mpegFrames(kStereo128, 20);
        stream.replace(3000, c.text.size(), c.text);  // inside the first block's searched tail
        const TMPEGaudio m = load(stream);
        EXPECT_EQ(m.EncoderName(), QString::fromLatin1(c.name)) << c.text.constData();
    }
}

TEST(MPEGaudio, SmallFilesAreReadFromTheirStart)
{
    const TMPEGaudio m = load(mpegFrames(kMono, 3));
    ASSERT_TRUE(m.Frame().Found);
    EXPECT_EQ(m.FrameCount(), 3);
    EXPECT_FALSE(m.IsValidStream()) << "shorter than 0.1 s";
}

TEST(MPEGaudio, RecorderSearchesTheFirstAndTheMiddleBlockOnly)
{
    const QByteArray stream = mpegFrames(kStereo128, 40);
    // A frame pair only in the middle: the recorder finds it, and its duration counts from there.
    const QByteArray noise(40000, 'x');
    const TMPEGaudio m = load(noise + stream + QByteArray(40000 - 2 * 417, 'y'), rpRecorder);
    ASSERT_TRUE(m.Frame().Found);
    EXPECT_LT(m.Frame().Position, 3458) << "the position stays inside its block";
    EXPECT_GE(m.AudioStart(), 40000);
    // The editor scans the whole stream and finds it too.
    const TMPEGaudio e = load(QByteArray(5000, 'x') + stream);
    EXPECT_EQ(e.AudioStart(), 5000);
    // Past the first block and away from the middle, the recorder gives up.
    const TMPEGaudio r = load(QByteArray(5000, 'x') + stream + QByteArray(100000, 'z'), rpRecorder);
    EXPECT_FALSE(r.Frame().Found);
}

TEST(MPEGaudio, RecorderNeedsBothTagReadsToSucceed)
{
    load(mpegFrames(kMono, 1).left(100), rpRecorder, false);
    load(mpegFrames(kMono, 1).left(100), rpEditor, true);
}

TEST(MPEGaudio, LyricsBlockReachingIntoTheID3v2TagIsNone)
{
    // The block's size digits point at a "LYRICSBEGIN" in the ID3v2 tag's padding.
    QByteArray tag = id3v2Raw(3, 0, id3Frame(3, "TIT2", QByteArray("\0Song", 5)), 200);
    tag.replace(100, 11, "LYRICSBEGIN");
    const QByteArray audio = mpegFrames(kStereo128, 20);
    const QByteArray trailer = QByteArray::number(audio.size() + 110).rightJustified(6, '0') + "LYRICS200";
    QByteArray v1 = QByteArray("TAG") + QByteArray(125, '\0');
    const TMPEGaudio m = load(tag + audio + trailer + v1);
    EXPECT_FALSE(m.ID3v1().LyricsExists());
    EXPECT_EQ(m.AudioEnd(), tag.size() + audio.size() + trailer.size());
    EXPECT_EQ(m.ID3v2().Title(), QStringLiteral("Song"));
}
