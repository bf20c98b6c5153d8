// Ogg Vorbis: lacing and checksum rules, and hostile comment headers built by hand.
#include "audiotags/OggVorbis.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Sandbox.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace audiotags;
using namespace tagtest;

namespace {

TOggVorbis load(const QByteArray& bytes, bool expected = true)
{
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("o.ogg"), bytes);
    TOggVorbis o;
    EXPECT_EQ(o.LoadStreamFile(path), expected);
    return o;
}

} // namespace

TEST(OggVorbis, LacingOfOnePacket)
{
    EXPECT_EQ(ogg::Lacing(601), QByteArray("\xFF\xFF\x5B", 3));
    EXPECT_EQ(ogg::Lacing(510), QByteArray("\xFF\xFF\x00", 3));
    EXPECT_EQ(ogg::Lacing(0), QByteArray(1, '\0'));
}

TEST(OggVorbis, NamesAreUpperCasedAndTheFirstOfEachFillsItsField)
{
    const TOggVorbis o = load(oggFile(commentPacket(
        "Vendor = with equals", {"title=Song", "Title =Not", "TRACKNUMBER=300", "PERFORMER=Perf", "ARTIST=",
                                 "DESCRIPTION=Desc", "TITLE=Second", "REPLAYGAIN_TRACK_GAIN=-3 dB", "no equals"})));
    EXPECT_EQ(o.Vendor(), QStringLiteral("Vendor = with equals"));
    EXPECT_EQ(o.Title(), QStringLiteral("Song"));
    EXPECT_EQ(o.Track(), 44) << "low 8 bits of 300";
    EXPECT_EQ(o.Artist(), QStringLiteral("Perf"));
    EXPECT_EQ(o.Comment(), QStringLiteral("Desc"));
    EXPECT_EQ(o.ExtraTags().split(QChar(0)),
              QStringList({"Title =Not", "TITLE=Second", "REPLAYGAIN_TRACK_GAIN=-3 dB", "no equals"}));
    EXPECT_EQ(o.Channels(), 2);
    EXPECT_EQ(o.SampleRate(), 44100);
    EXPECT_EQ(o.BitRateNominal(), 128);
    EXPECT_EQ(o.Samples(), 441000);
    EXPECT_DOUBLE_EQ(o.Duration(), 10.0);
}

TEST(OggVorbis, HostileLengthsAndCountsAreBoundedByThePacket)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray cases[] = {
        commentPacket("v", {"TITLE=a"}, 0x7FFFFFFF),
        commentPacket("v", {}, 3) + le32(0xFFFFFFFC) + "TITLE=x",
        QByteArray("\x03vorbis", 7) + le32(0xFFFFFFF0) + "v",
        QByteArray("\x03vorbis", 7),
    };
    for (const QByteArray& packet : cases) {
        const TOggVorbis o = load(oggFile(packet));
        EXPECT_TRUE(o.IsValidStream());
        EXPECT_TRUE(o.Title().isEmpty() || o.Title() == QStringLiteral("a"));
    }
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(OggVorbis, NoCommentHeaderMeansNoRewrite)
{
    const QByteArray bytes = oggFile(QByteArray("\x05not a comment", 14));
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("n.ogg"), bytes);
    TOggVorbis o;
    ASSERT_TRUE(o.LoadStreamFile(path));
    o.SetTitle(QStringLiteral("x"));
    EXPECT_FALSE(o.WriteCommentFile(path));
    EXPECT_EQ(readFile(path), bytes);
}

TEST(OggVorbis, LastGranuleComesFromAPageWithAValidChecksum)
{
    QByteArray bytes = oggFile(commentPacket("v", {}), 88200);
    // A false "OggS" with a huge granule inside audio data is not a page, and a page
    // without a granule (-1) gives none.
    QByteArray fake = oggPage(9, QByteArray(1, '\x04'), "abcd", 999999999);
    fake[30] = 'X';  // its checksum no longer matches
    const QByteArray body = "xx" + fake + "yy";
    bytes += oggPage(3, ogg::Lacing(body.size()), body, -1);
    const TOggVorbis o = load(bytes);
    EXPECT_EQ(o.Samples(), 88200);
}

TEST(OggVorbis, BothProfilesKeepTheFull32BitSampleRate)
{
    QByteArray bytes = oggFile(commentPacket("v", {}));
    const QByteArray id96 = vorbisIdentification(96000);
    bytes.replace(28, 30, id96);
    bytes.replace(0, 58, oggPage(0, ogg::Lacing(30), id96, 0, 0x02));
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("r.ogg"), bytes);
    TOggVorbis editor, recorder(rpRecorder);
    ASSERT_TRUE(editor.LoadStreamFile(path));
    ASSERT_TRUE(recorder.LoadStreamFile(path));
    EXPECT_EQ(editor.SampleRate(), 96000);
    EXPECT_EQ(recorder.SampleRate(), 96000);
}

TEST(OggVorbis, RatesTooLargeForSixteenBitsAreClampedNotWrapped)
{
    // Found by the fuzzer: one sample in a 4 KB file is an average rate of a million kbps.
    const TOggVorbis o = load(oggFile(commentPacket("v", {}), 1));
    EXPECT_EQ(o.BitRate(), 65535);
    EXPECT_FALSE(o.IsValidStream());
    EXPECT_EQ(RoundToWord(-3.0), 0);
    EXPECT_EQ(RoundToWord(2.5), 2);
    EXPECT_EQ(RoundToWord(1e12), 65535);
}
