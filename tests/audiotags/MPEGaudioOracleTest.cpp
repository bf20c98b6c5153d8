// Stream facts of encoded and hand-built MPEG files against ffprobe and mutagen.
#include "audiotags/MPEGaudio.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace audiotags;
using namespace tagtest;

namespace {

enum Maker { Lame, Ffmpeg, Built };

struct StreamCase {
    const char* name = "";
    Maker maker = Built;
    QStringList args;  // lame or ffmpeg options
    int rate = 44100;
    int channels = 2;
    QByteArray bytes;  // Built
    bool vbrHeader = false;
    const char* encoder = nullptr;
    friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }
};

QString make(const StreamCase& c, const QString& dir)
{
    switch (c.maker) {
    case Lame:
        return makeMp3(dir, QStringLiteral("s.mp3"), c.args, 3.0, c.rate, c.channels);
    case Ffmpeg:
        return makeWithFfmpeg(dir, QStringLiteral("s.mp3"), c.args, 3.0, c.rate, c.channels);
    case Built:
        return writeFile(dir, QStringLiteral("s.mp3"), c.bytes);
    }
    return {};
}

StreamCase tool(const char* name, Maker maker, QStringList args, int rate = 44100, int channels = 2,
                bool vbrHeader = false, const char* encoder = nullptr)
{
    StreamCase c;
    c.name = name;
    c.maker = maker;
    c.args = std::move(args);
    c.rate = rate;
    c.channels = channels;
    c.vbrHeader = vbrHeader;
    c.encoder = encoder;
    return c;
}

StreamCase built(const char* name, QByteArray bytes, bool vbrHeader = false, const char* encoder = nullptr)
{
    StreamCase c = tool(name, Built, {}, 0, 0, vbrHeader, encoder);
    c.bytes = std::move(bytes);
    return c;
}

const FrameSpec kStereo{};
const FrameSpec kMono{3, 1, 9, 0, 3, false};

} // namespace

class MPEGStreamOracle : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MPEGStreamOracle, AgreesWithFfprobeAndMutagen)
{
    const StreamCase& c = GetParam();
    const QString path = make(c, testsupport::makeTempDir());
    ASSERT_FALSE(path.isEmpty());
    TMPEGaudio m;
    ASSERT_TRUE(m.LoadStreamFile(path));
    ASSERT_TRUE(m.IsValidStream());

    const QJsonObject probe = testsupport::ffprobe(path);
    const QJsonObject stream = probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
    EXPECT_EQ(m.SampleRate(), stream.value(QStringLiteral("sample_rate")).toString().toInt());
    EXPECT_EQ(m.Frame().ModeID == 3 ? 1 : 2, stream.value(QStringLiteral("channels")).toInt());
    const QString codec = stream.value(QStringLiteral("codec_name")).toString();
    const QString layer = QString::fromLatin1(MPEG_LAYER[m.Frame().LayerID]);
    EXPECT_EQ(layer, codec == QLatin1String("mp1") ? QStringLiteral("Layer I")
                     : codec == QLatin1String("mp2") ? QStringLiteral("Layer II")
                                                     : QStringLiteral("Layer III"));

    const double ffDuration = probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    // With a VBR header both count frames (ffprobe drops the encoder delay: < 0.1 s); without
    // one the duration is the byte span at the first frame's rate, within 3 %.
    const double tolerance = c.vbrHeader ? 0.1 : 0.03 * ffDuration + 0.05;
    EXPECT_NEAR(m.Duration(), ffDuration, tolerance);
    EXPECT_EQ(m.VBR().Found, c.vbrHeader);

    if (layer == QLatin1String("Layer I"))
        return;  // mutagen reads layers II and III only
    const QJsonObject info = mutagenDump(path).value(QStringLiteral("info")).toObject();
    const double mutagenKbps = info.value(QStringLiteral("bitrate")).toDouble() / 1000;
    EXPECT_NEAR(m.BitRate(), mutagenKbps, c.vbrHeader ? std::max(2.0, 0.03 * mutagenKbps) : 1.0);
    EXPECT_EQ(m.SampleRate(), info.value(QStringLiteral("sample_rate")).toInt());
    if (c.encoder) {
        EXPECT_EQ(m.EncoderName(), QString::fromLatin1(c.encoder));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MPEGStreamOracle,
    ::testing::Values(
        tool("LameCbr128", Lame, {"-b", "128"}),
        tool("LameVbrV4", Lame, {"-V", "4"}, 44100, 2, true, "LAME 3.100"),
        tool("LameAbr96", Lame, {"--abr", "96"}, 44100, 2, true, "LAME 3.100"),
        tool("LameMono", Lame, {"-m", "m", "-b", "64"}, 44100, 1),
        tool("LameMonoVbr", Lame, {"-m", "m", "-V", "6"}, 44100, 1, true, "LAME 3.100"),
        tool("LameResample22", Lame, {"--resample", "22.05", "-b", "64"}),
        tool("LameResample8Vbr", Lame, {"--resample", "8", "-V", "5"}, 44100, 2, true),
        tool("LameCrc", Lame, {"-p", "-b", "160"}),
        tool("LameNoTag", Lame, {"-t", "-b", "192"}),
        tool("FfmpegMp2", Ffmpeg, {"-c:a", "mp2", "-b:a", "192k", "-f", "mp2"}),
        tool("FfmpegMp2At24k", Ffmpeg, {"-c:a", "mp2", "-b:a", "64k", "-f", "mp2"}, 24000),
        built("BuiltLayerI", mpegFrames(FrameSpec{3, 3, 12, 0, 3, false}, 300)),
        built("BuiltLayerIMpeg2", mpegFrames(FrameSpec{2, 3, 8, 0, 3, false}, 300)),
        built("BuiltXingAll", xingFrame(kStereo, 0x0F, 150, 150 * 417) + mpegFrames(kStereo, 150), true, "Xing"),
        built("BuiltXingFramesBytes", xingFrame(kStereo, 0x03, 150, 150 * 417) + mpegFrames(kStereo, 150), true),
        built("BuiltVbriMono", vbriFrame(kMono, 150, 150 * 417) + mpegFrames(kMono, 150), true, "FhG")),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MPEGaudioOracle, AudioStartsWhereMutagensTagEnds)
{
    const QString dir = testsupport::makeTempDir();
    const QString path = makeMp3(dir, QStringLiteral("t.mp3"), {QStringLiteral("-b"), QStringLiteral("128")});
    for (const int padding : {0, 300, 5000}) {
        SCOPED_TRACE(padding);
        const testsupport::ProcessResult r = testsupport::mutagen(
            QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TIT2, PRIV\n"
                           "t = ID3()\nt.add(TIT2(encoding=3, text='x'))\nt.add(PRIV(owner='o', data=b'\\xff\\xfb' * %1))\n"
                           "t.save(sys.argv[1], v2_version=4, padding=lambda info: %2)\n")
                .arg(padding / 4 + 1)
                .arg(padding),
            path);
        ASSERT_TRUE(r.ok()) << r.err.toStdString();
        TMPEGaudio m;
        ASSERT_TRUE(m.LoadStreamFile(path));
        const QJsonObject dump = mutagenDump(path);
        EXPECT_EQ(m.AudioStart(), dump.value(QStringLiteral("id3")).toObject().value(QStringLiteral("size")).toInt());
        EXPECT_EQ(m.ID3v2().Title(), QStringLiteral("x"));
    }
}
