// MP3 files written by the recording's output side, checked by ffprobe and lame's decoder.
#include "recorder/core/Mp3Recording.h"
#include "tests/recorder/EncoderTestSupport.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace recorder;

namespace {

enum Rate { cbr, variable };

struct Mp3Case {
    const char* name;
    Mp3Options options;
    int channels;   // in the file
    Rate kind;
    int kbps;       // CBR: exact, after the encoder's limit for the rate; VBR: unused
    int minKbps = 0, maxKbps = 0;
};

constexpr Mp3Options preset(int index, int rate = 7, int bit = 11)
{
    return {.rate = rate, .bit = bit, .mode = 1, .preset = index, .encodeMode = mp3Preset};
}

const Mp3Case kCases[] = {
    {"cbr_defaults", {}, 2, cbr, 128},
    {"cbr_stereo_320", {.bit = 17, .mode = 0}, 2, cbr, 320},
    {"cbr_joint_48000_192", {.rate = 8, .bit = 14, .mode = 1}, 2, cbr, 192},
    {"cbr_mono_32000_64", {.rate = 6, .bit = 7, .mode = 3}, 1, cbr, 64},
    {"cbr_8kbps_at_44100_limited", {.bit = 0}, 2, cbr, 32},
    {"cbr_22050_8", {.rate = 4, .bit = 0}, 2, cbr, 8},
    {"cbr_22050_320_limited", {.rate = 4, .bit = 17}, 2, cbr, 160},
    {"cbr_8000_320_limited", {.rate = 0, .bit = 17}, 2, cbr, 64},
    {"cbr_mono_11025_32", {.rate = 1, .bit = 3, .mode = 3, .quality = 2}, 1, cbr, 32},
    {"cbr_forced_16000_48", {.rate = 3, .bit = 5, .mode = 2, .quality = 0}, 2, cbr, 48},
    {"cbr_24000_96", {.rate = 5, .bit = 9, .mode = 0}, 2, cbr, 96},
    {"cbr_mono_12000_24", {.rate = 2, .bit = 2, .mode = 3}, 1, cbr, 24},
    {"abr_128", {.encodeMode = mp3Abr}, 2, variable, 0, 80, 180},
    {"abr_mono_22050_64", {.rate = 4, .bit = 7, .mode = 3, .encodeMode = mp3Abr}, 1, variable, 0, 40, 90},
    {"abr_48000_256", {.rate = 8, .bit = 16, .mode = 0, .encodeMode = mp3Abr}, 2, variable, 0, 180, 320},
    {"vbr_q0", {.encodeMode = mp3Vbr, .vbrQuality = 0}, 2, variable, 0, 32, 320},
    {"vbr_mono_32000_q5", {.rate = 6, .mode = 3, .encodeMode = mp3Vbr}, 1, variable, 0, 32, 320},
    {"vbr_16000_q9", {.rate = 3, .mode = 1, .encodeMode = mp3Vbr, .vbrQuality = 9}, 2, variable, 0, 8, 160},
    {"vbr_forced_24000_q4", {.rate = 5, .mode = 2, .encodeMode = mp3Vbr, .vbrQuality = 4}, 2, variable, 0, 8, 160},
    {"preset_normal", preset(0), 2, variable, 0, 32, 320},
    {"preset_low", preset(1), 2, variable, 0, 32, 320},
    {"preset_high", preset(2), 2, variable, 0, 32, 320},
    {"preset_voice", preset(3), 1, cbr, 56},
    {"preset_r3mix", preset(4), 2, variable, 0, 32, 320},
    {"preset_veryhigh", preset(5), 2, variable, 0, 32, 320},
    {"preset_standard", preset(6), 2, variable, 0, 32, 320},
    {"preset_standard_fast", preset(7), 2, variable, 0, 32, 320},
    {"preset_extreme", preset(8), 2, variable, 0, 32, 320},
    {"preset_extreme_fast", preset(9), 2, variable, 0, 32, 320},
    {"preset_insane", preset(10), 2, cbr, 320},
    {"preset_abr_160", preset(11, 7, 13), 2, variable, 0, 100, 220},
    {"preset_cbr_96", preset(12, 7, 9), 2, cbr, 96},
    {"preset_medium", preset(13), 2, variable, 0, 32, 320},
    {"preset_medium_fast", preset(14), 2, variable, 0, 32, 320},
    {"preset_phone_limited", preset(15), 1, cbr, 32},
    {"preset_sw_limited", preset(16), 1, cbr, 32},
    {"preset_phone_22050", preset(15, 4), 1, cbr, 16},
    {"preset_am", preset(17), 1, cbr, 40},
    {"preset_fm", preset(18), 2, cbr, 112},
    {"preset_voice_numbered", preset(19), 1, cbr, 56},
    {"preset_radio", preset(20), 2, cbr, 112},
    {"preset_tape", preset(21), 2, cbr, 128},
    {"preset_hifi", preset(22), 2, cbr, 160},
    {"preset_cd", preset(23), 2, cbr, 192},
    {"preset_studio", preset(24), 2, cbr, 256},
    {"preset_standard_22050", preset(6, 4), 2, variable, 0, 8, 160},
    {"preset_studio_22050_limited", preset(24, 4), 2, cbr, 160},
};

int countFrames(const QByteArray& b);

void PrintTo(const Mp3Case& c, std::ostream* os) { *os << c.name; }

class Mp3Oracle : public testing::TestWithParam<Mp3Case> {};

// Frames of the decoded file, as lame's own decoder reports them (it honours the
// encoder delay and padding that the VBR header records).
qint64 decodedFrames(const QString& mp3, const QString& wav, int channels)
{
    const auto r = testsupport::runProcess(QStringLiteral("lame"), {QStringLiteral("--quiet"),
                                                                   QStringLiteral("--decode"), mp3, wav});
    if (!r.ok())
        return -1;
    return (QFileInfo(wav).size() - 44) / (2 * channels);
}

TEST_P(Mp3Oracle, FileMatchesTheSettings)
{
    const Mp3Case& k = GetParam();
    const QString dir = testsupport::makeTempDir();
    const QString path = dir + QStringLiteral("/r.mp3");
    const Mp3Target target = Mp3TargetFormat(k.options);
    const double seconds = 3.0;
    const auto pcm = enctest::makePcm(target.rate, target.channels, seconds);

    Mp3Recording rec;
    ASSERT_TRUE(rec.open(path, MakeLameConfig(k.options)).ok());
    ASSERT_TRUE(enctest::feed(pcm, target.channels, [&](auto bytes) { return rec.write(bytes); }));
    ASSERT_TRUE(rec.close().ok()) << rec.errorText().toStdString();

    const enctest::Probe p = enctest::probe(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, QStringLiteral("mp3"));
    EXPECT_EQ(p.rate, target.rate);
    EXPECT_EQ(p.channels, k.channels);
    // MPEG frames: 1152 samples (MPEG-1) or 576; the encoder primes with 576 + 529 samples
    // and pads the last frame.
    const double frame = (target.rate >= 32000 ? 1152.0 : 576.0) / target.rate;
    if (k.kind == cbr) {
        EXPECT_EQ(p.bitRate, k.kbps * 1000);
        EXPECT_GE(p.duration, seconds - 0.05);
        EXPECT_LE(p.duration, seconds + 0.05 + 1105.0 / target.rate + frame);
    } else {
        EXPECT_GE(p.bitRate, k.minKbps * 1000);
        EXPECT_LE(p.bitRate, k.maxKbps * 1010); // the header frame counts too
        // The VBR header gives the exact length.
        EXPECT_NEAR(p.duration, seconds, 0.05 + 1105.0 / target.rate);
        // mutagen reads the LAME header on its own: the exact length and the kind of rate.
        const auto m = testsupport::mutagen(
            QStringLiteral("import sys, mutagen.mp3 as m\ni = m.MP3(sys.argv[1]).info\n"
                           "print(i.length, str(i.bitrate_mode).split('.')[-1])"),
            path);
        ASSERT_TRUE(m.ok()) << m.err.toStdString();
        const QStringList fields = QString::fromUtf8(m.out).split(u' ');
        ASSERT_EQ(fields.size(), 2);
        EXPECT_NEAR(fields[0].toDouble(), seconds, 0.01);
        const bool abr = k.options.encodeMode == mp3Abr || (k.options.encodeMode == mp3Preset && k.options.preset == 11);
        EXPECT_EQ(fields[1].trimmed(), abr ? QStringLiteral("ABR") : QStringLiteral("VBR"));
        if (testsupport::requireTool(QStringLiteral("lame"), QStringLiteral("lame"))) {
            EXPECT_EQ(decodedFrames(path, dir + QStringLiteral("/d.wav"), k.channels),
                      qint64(pcm.size()) / target.channels);
        }
    }

    QFile all(path);
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    EXPECT_GT(countFrames(all.readAll()), 0) << "bytes other than MPEG frames";

    // The first frame's channel-mode bits: 00 stereo, 01 joint, 11 mono.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(4);
    ASSERT_EQ(head.size(), 4);
    EXPECT_EQ(quint8(head[0]), 0xFF);
    const int modeBits = (quint8(head[3]) >> 6) & 3;
    if (k.channels == 1) {
        EXPECT_EQ(modeBits, 3);
    } else if (k.options.encodeMode != mp3Preset && k.options.mode == 0) {
        EXPECT_EQ(modeBits, 0);
    } else if (k.options.encodeMode != mp3Preset && k.options.mode == 2) {
        EXPECT_EQ(modeBits, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, Mp3Oracle, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Mp3Case>& i) { return std::string(i.param.name); });

// Walks MPEG-1/2/2.5 layer III frame headers; the count of whole frames that tile the
// bytes exactly, or -1 when anything else is in between.
int countFrames(const QByteArray& b)
{
    static constexpr int kMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    qsizetype pos = 0;
    int frames = 0;
    while (pos < b.size()) {
        if (b.size() - pos < 4)
            return -1;
        const auto h = [&](int i) { return quint8(b[pos + i]); };
        if (h(0) != 0xFF || (h(1) & 0xE0) != 0xE0 || ((h(1) >> 1) & 3) != 1)
            return -1;
        const int version = (h(1) >> 3) & 3, rateIndex = (h(2) >> 2) & 3;
        if (version == 1 || rateIndex == 3)
            return -1;
        const int kbps = (version == 3 ? kMpeg1 : kMpeg2)[h(2) >> 4];
        if (kbps == 0)
            return -1;
        pos += (version == 3 ? 144 : 72) * kbps * 1000 / kRates[version][rateIndex] + ((h(2) >> 1) & 1);
        ++frames;
    }
    return pos == b.size() ? frames : -1;
}

// A recording stopped before the first buffer: empty, or only whole encoder frames.
class Mp3ZeroLength : public testing::TestWithParam<int> {};

TEST_P(Mp3ZeroLength, IsEmptyOrOnlyEncoderFrames)
{
    const QString dir = testsupport::makeTempDir();
    const QString path = dir + QStringLiteral("/z.mp3");
    Mp3Recording rec;
    ASSERT_TRUE(rec.open(path, MakeLameConfig({.encodeMode = GetParam()})).ok());
    ASSERT_TRUE(rec.close().ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty())
        return;
    // The encoder's own frames: its header (VBR) and the flushed priming frame, as the
    // lame program writes for an empty input too.
    const int frames = countFrames(bytes);
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, Mp3ZeroLength, testing::Values(mp3Cbr, mp3Abr, mp3Vbr, mp3Preset));

} // namespace
