// File information of files the recorder did not make: whatever a reader computes from a
// strange header, the texts stay readable.
#include "audiotags/OggVorbis.h"
#include "recorder/core/RecordingInfo.h"
#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace recorder;

namespace {

struct OddHeader {
    const char* name;
    quint32 rate;      // the identification header's rate; the recorder keeps its low 16 bits
    qint64 granule;    // the last page's sample count
};

const OddHeader kOddHeaders[] = {
    {"rate_65537_huge_granule", 65537, qint64(1) << 62},
    {"rate_1_largest_granule", 1, 0x7FFFFFFFFFFFFFFF},
    {"rate_65536_is_zero", 65536, 441000},
};

class OddOggHeaders : public ::testing::TestWithParam<OddHeader> {};

TEST_P(OddOggHeaders, GiveAFiniteDurationAndAClockText)
{
    const OddHeader& c = GetParam();
    const QByteArray comment = tagtest::commentPacket("v", {});
    const QByteArray setup("\x05vorbis-setup", 13);
    const QByteArray bytes =
        tagtest::oggPage(0, audiotags::ogg::Lacing(30), tagtest::vorbisIdentification(c.rate), 0, 0x02) +
        tagtest::oggPage(1, audiotags::ogg::Lacing(comment.size()) + audiotags::ogg::Lacing(setup.size()),
                         comment + setup) +
        tagtest::oggPage(2, audiotags::ogg::Lacing(4000).left(15), QByteArray(15 * 255, 'a'), c.granule, 0x04);
    const QString path = tagtest::writeFile(testsupport::makeTempDir(), QStringLiteral("odd.ogg"), bytes);
    const TRecordingInfo info = ReadRecordingInfo(path);
    EXPECT_TRUE(std::isfinite(info.duration));
    EXPECT_GE(info.duration, 0.0);
    // Playback shows it in milliseconds: it must fit.
    EXPECT_LT(info.duration * 1000.0, 9.2e18);
    const QString text = DurationText(info.duration);
    EXPECT_FALSE(text.contains(QLatin1Char('-'))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1Char(':')));
}

INSTANTIATE_TEST_SUITE_P(Files, OddOggHeaders, ::testing::ValuesIn(kOddHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DurationText, ExtremeValuesStayClockTexts)
{
    for (double s : {1e300, 9.3e18, -5.0, std::nan(""), double(INFINITY)})
        EXPECT_FALSE(DurationText(s).contains(QLatin1Char('-'))) << s;
}

} // namespace
