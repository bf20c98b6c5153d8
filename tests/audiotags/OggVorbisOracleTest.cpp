// Ogg Vorbis files by oggenc and vorbiscomment against mutagen, vorbiscomment and ogginfo;
// rewritten files keep their audio and every comment we did not change.
#include "audiotags/OggVorbis.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace audiotags;
using namespace tagtest;

namespace {

QString makeOgg(const QString& dir, const QStringList& oggencArgs, int rate = 44100, int channels = 2,
                double seconds = 2.0)
{
    if (!testsupport::requireTool(QStringLiteral("oggenc"), QStringLiteral("vorbis-tools")))
        return {};
    const QString wav = QDir(dir).filePath(QStringLiteral("src.wav"));
    if (!testsupport::makeSound(wav, {QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
                                      QStringLiteral("200-2000")},
                                rate, channels))
        return {};
    const QString out = QDir(dir).filePath(QStringLiteral("f.ogg"));
    QStringList args{QStringLiteral("-Q")};
    args << oggencArgs << wav << QStringLiteral("-o") << out;
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("oggenc"), args);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return out;
}

QStringList vorbisComments(const QString& path)
{
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), QStringLiteral("-R"), path});
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void expectOgginfoClean(const QString& path)
{
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("ogginfo"), {path});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    const QString text = QString::fromUtf8(r.out + r.err);
    EXPECT_FALSE(text.contains(QStringLiteral("WARNING"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Hole"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << text.toStdString();
}

QStringList rawComments(const QString& text)
{
    return text.split(QChar(0), Qt::SkipEmptyParts);
}

} // namespace

struct OggCase {
    const char* name;
    int rate;
    int channels;
    QStringList args;
    friend void PrintTo(const OggCase& c, std::ostream* os) { *os << c.name; }
};

class OggReadOracle : public ::testing::TestWithParam<OggCase> {};

TEST_P(OggReadOracle, StreamAndCommentsEqualMutagens)
{
    const OggCase& c = GetParam();
    const QString path = makeOgg(testsupport::makeTempDir(), c.args, c.rate, c.channels);
    TOggVorbis o;
    ASSERT_TRUE(o.LoadStreamFile(path));
    ASSERT_TRUE(o.IsValidStream());
    const QJsonObject dump = mutagenDump(path);
    const QJsonObject info = dump.value(QStringLiteral("info")).toObject();
    EXPECT_EQ(o.Channels(), info.value(QStringLiteral("channels")).toInt());
    EXPECT_EQ(o.SampleRate(), info.value(QStringLiteral("sample_rate")).toInt());
    EXPECT_EQ(o.BitRateNominal(), qRound(info.value(QStringLiteral("bitrate")).toDouble() / 1000));
    EXPECT_NEAR(o.Duration(), info.value(QStringLiteral("length")).toDouble(), 1e-6);
    EXPECT_EQ(o.SerialNumber(), static_cast<quint32>(info.value(QStringLiteral("serial")).toDouble()));
    const QJsonObject vorbis = dump.value(QStringLiteral("vorbis")).toObject();
    EXPECT_EQ(o.Vendor(), vorbis.value(QStringLiteral("vendor")).toString());
    // Every comment is either shown in a field or kept as an extra, in the file's order.
    QStringList expectedExtras;
    QSet<QString> seen;
    for (const QJsonValue& v : vorbis.value(QStringLiteral("comments")).toArray()) {
        const QString name = v.toArray().at(0).toString().toUpper();
        const QString value = v.toArray().at(1).toString();
        const QMap<QString, QString> shown{{"TITLE", o.Title()},   {"ARTIST", o.Artist()}, {"ALBUM", o.Album()},
                                           {"DATE", o.Date()},     {"GENRE", o.Genre()},   {"COMMENT", o.Comment()}};
        if (shown.contains(name) && !seen.contains(name))
            EXPECT_EQ(shown.value(name), value.trimmed()) << name.toStdString();
        else if (name != QLatin1String("TRACKNUMBER") && name != QLatin1String("PERFORMER") &&
                 name != QLatin1String("DESCRIPTION"))
            expectedExtras << v.toArray().at(0).toString() + QLatin1Char('=') + value;
        seen.insert(name);
    }
    EXPECT_EQ(rawComments(o.ExtraTags()), expectedExtras);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OggReadOracle,
    ::testing::Values(
        OggCase{"StereoWithComments", 44100, 2,
                {"-q", "3", "-t", "Tïtle ☃", "-a", "Ärtist", "-l", "Album", "-N", "7", "-d", "2003", "-G", "Jazz",
                 "-c", "COMMENT=a comment", "-c", "REPLAYGAIN_TRACK_GAIN=-6.1 dB", "-c", "EMOJI=🎵🎶"}},
        OggCase{"Mono22k", 22050, 1, {"-q", "1", "-c", "PERFORMER=Only Performer", "-c", "DESCRIPTION=Desc"}},
        OggCase{"Rate8k", 8000, 1, {"-q", "0"}},
        OggCase{"Rate48kDuplicates", 48000, 2, {"-c", "ARTIST=One", "-c", "ARTIST=Two", "-c", "artist=three"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OggWriteOracle, RewrittenCommentsReadBackAndTheRestStays)
{
    const QString path =
        makeOgg(testsupport::makeTempDir(),
                {"-t", "Old", "-a", "Artist", "-c", "REPLAYGAIN_TRACK_GAIN=-6.1 dB", "-c", "MUSICBRAINZ_TRACKID=abc"});
    const QByteArray before = readFile(path);
    const QString md5 = decodedMd5(path);
    TOggVorbis o;
    ASSERT_TRUE(o.LoadStreamFile(path));
    o.SetTitle(QString::fromUtf8("Nëw 🎵 title"));
    o.SetTrack(3);
    o.SetComment(QStringLiteral("short"));
    ASSERT_TRUE(o.WriteCommentFile(path));

    EXPECT_EQ(vorbisComments(path),
              QStringList({QString::fromUtf8("TITLE=Nëw 🎵 title"), "ARTIST=Artist", "TRACKNUMBER=3",
                           "COMMENT=short", "REPLAYGAIN_TRACK_GAIN=-6.1 dB", "MUSICBRAINZ_TRACKID=abc"}));
    expectOgginfoClean(path);
    EXPECT_EQ(decodedMd5(path), md5);
    // One page rewritten: every later page is byte for byte the same.
    const QByteArray after = readFile(path);
    const qsizetype setupEndBefore = before.indexOf("OggS", before.indexOf("OggS", before.indexOf("OggS") + 4) + 4);
    const qsizetype setupEndAfter = after.indexOf("OggS", after.indexOf("OggS", after.indexOf("OggS") + 4) + 4);
    EXPECT_EQ(after.mid(setupEndAfter), before.mid(setupEndBefore));
}

TEST(OggWriteOracle, MultiPageCommentsAreReadWholeAndRepaginated)
{
    const QString dir = testsupport::makeTempDir();
    const QString path = makeOgg(dir, {"-t", "Song"}, 44100, 2, 3.0);
    const QString lyrics = QString::fromUtf8("la lä 🎵 ").repeated(7000);  // about 80 KB
    const testsupport::ProcessResult tool = testsupport::runProcess(
        QStringLiteral("vorbiscomment"), {QStringLiteral("-a"), QStringLiteral("-t"), QStringLiteral("LYRICS=") + lyrics, path});
    ASSERT_TRUE(tool.ok()) << tool.err.toStdString();
    const QString md5 = decodedMd5(path);

    TOggVorbis o;
    ASSERT_TRUE(o.LoadStreamFile(path));
    EXPECT_EQ(o.Title(), QStringLiteral("Song"));
    EXPECT_EQ(rawComments(o.ExtraTags()), QStringList({QStringLiteral("LYRICS=") + lyrics}));
    ASSERT_TRUE(o.IsValidStream());

    // Shrink to one page, then grow past 255 segments again: page counts change both ways.
    o.SetExtraTags(QStringLiteral("SHORT=1"));
    ASSERT_TRUE(o.WriteCommentFile(path));
    EXPECT_EQ(vorbisComments(path), QStringList({"TITLE=Song", "SHORT=1"}));
    expectOgginfoClean(path);
    EXPECT_EQ(decodedMd5(path), md5);

    const QString big = QStringLiteral("BIG=") + QString(100000, QLatin1Char('b'));
    o.SetExtraTags(big + QChar(0) + QString::fromUtf8("ASTRAL=𝄞𝄢"));
    ASSERT_TRUE(o.WriteCommentFile(path));
    EXPECT_EQ(vorbisComments(path), QStringList({"TITLE=Song", big, QString::fromUtf8("ASTRAL=𝄞𝄢")}));
    expectOgginfoClean(path);
    EXPECT_EQ(decodedMd5(path), md5);
    const QJsonObject info = mutagenDump(path).value(QStringLiteral("info")).toObject();
    EXPECT_NEAR(o.Duration(), info.value(QStringLiteral("length")).toDouble(), 1e-6);
}

TEST(OggWriteOracle, PerformerAndDescriptionGoOnlyWhenShownInTheirPlace)
{
    const QString path = makeOgg(testsupport::makeTempDir(), {"-c", "PERFORMER=Perf", "-c", "ARTIST=Art", "-c",
                                                              "DESCRIPTION=Desc"});
    TOggVorbis o;
    ASSERT_TRUE(o.LoadStreamFile(path));
    EXPECT_EQ(o.Artist(), QStringLiteral("Art"));
    EXPECT_EQ(o.Comment(), QStringLiteral("Desc"));
    ASSERT_TRUE(o.WriteCommentFile(path));
    EXPECT_EQ(vorbisComments(path), QStringList({"ARTIST=Art", "COMMENT=Desc", "PERFORMER=Perf"}));
}
