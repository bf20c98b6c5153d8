// OGG files written by the recording's output side, checked by ogginfo and ffprobe.
#include "recorder/core/OggRecording.h"
#include "tests/recorder/EncoderTestSupport.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace recorder;

namespace {

// ogginfo's verdict: its output when it found anything to complain about, else empty.
QString ogginfoComplaints(const QString& path)
{
    if (!testsupport::requireTool(QStringLiteral("ogginfo"), QStringLiteral("vorbis-tools")))
        return QStringLiteral("no ogginfo");
    const auto r = testsupport::runProcess(QStringLiteral("ogginfo"), {path});
    const QString out = QString::fromUtf8(r.out + r.err);
    if (r.exitCode != 0 || out.contains(QStringLiteral("WARNING")) || out.contains(QStringLiteral("ERROR")) ||
        !out.contains(QStringLiteral("Vorbis stream 1")))
        return out;
    return {};
}

// Header type flags of every Ogg page, in file order; empty when the pages do not tile the file.
std::vector<int> pageFlags(const QByteArray& b)
{
    std::vector<int> flags;
    qsizetype pos = 0;
    while (pos < b.size()) {
        if (b.size() - pos < 27 || b.mid(pos, 4) != "OggS")
            return {};
        const int segments = quint8(b[pos + 26]);
        if (b.size() - pos < 27 + segments)
            return {};
        qsizetype body = 0;
        for (int i = 0; i < segments; ++i)
            body += quint8(b[pos + 27 + i]);
        flags.push_back(quint8(b[pos + 5]));
        pos += 27 + segments + body;
    }
    return pos == b.size() ? flags : std::vector<int>{};
}

} // namespace

namespace recorder {
void PrintTo(const OggOptions& o, std::ostream* os) { *os << o.rate << '/' << o.channel << '/' << o.bit; }
} // namespace recorder

namespace {

class OggOracle : public testing::TestWithParam<OggOptions> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadVorbisDll()); }
};

TEST_P(OggOracle, FileMatchesTheSettings)
{
    const OggOptions& o = GetParam();
    const QString path = testsupport::makeTempDir() + QStringLiteral("/r.ogg");
    const int rate = VorbisSampleRate(o.rate), channels = VorbisChannels(o.channel);
    const double seconds = 2.5;
    const auto pcm = enctest::makePcm(rate, channels, seconds);

    OggRecording rec;
    ASSERT_TRUE(rec.open(path, MakeVorbisConfig(o)).ok());
    ASSERT_TRUE(enctest::feed(pcm, channels, [&](auto bytes) { return rec.write(bytes); }));
    ASSERT_TRUE(rec.close().ok()) << rec.errorText().toStdString();

    const QString complaints = ogginfoComplaints(path);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();
    const enctest::Probe p = enctest::probe(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, QStringLiteral("vorbis"));
    EXPECT_EQ(p.rate, rate);
    EXPECT_EQ(p.channels, channels);
    EXPECT_NEAR(p.duration, seconds, 0.05);
    // Stereo at 44.1 and 48 kHz: the encoder's nominal rate is the number the list shows.
    if (channels == 2 && rate >= 44100) {
        EXPECT_NEAR(double(p.bitRate) / 1000, OggNominalKbps(o.bit), 2.0);
    } else {
        EXPECT_GT(p.bitRate, 0);
    }
}

std::vector<OggOptions> matrix()
{
    std::vector<OggOptions> rows;
    for (int rate : {0, 1, 2})
        for (int channel : {0, 1})
            for (int bit : {0, 3, 9})
                rows.push_back({rate, channel, bit});
    return rows;
}
INSTANTIATE_TEST_SUITE_P(Matrix, OggOracle, testing::ValuesIn(matrix()),
                         [](const testing::TestParamInfo<OggOptions>& i) {
                             return QStringLiteral("rate%1_%2_q%3")
                                 .arg(VorbisSampleRate(i.param.rate))
                                 .arg(i.param.channel ? "stereo" : "mono")
                                 .arg(i.param.bit + 1)
                                 .toStdString();
                         });

// A recording stopped before the first buffer: the three headers and the end of stream.
TEST(OggZeroLength, HeadersAndEndOfStream)
{
    ASSERT_TRUE(LoadVorbisDll());
    const QString path = testsupport::makeTempDir() + QStringLiteral("/z.ogg");
    OggRecording rec;
    ASSERT_TRUE(rec.open(path, MakeVorbisConfig({})).ok());
    ASSERT_TRUE(rec.close().ok());
    const QString complaints = ogginfoComplaints(path);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<int> flags = pageFlags(f.readAll());
    ASSERT_GE(flags.size(), 2u);
    EXPECT_EQ(flags.front() & 2, 2) << "beginning of stream";
    EXPECT_EQ(flags.back() & 4, 4) << "end of stream";
}

} // namespace
