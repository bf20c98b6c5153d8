// ID3v1 and Lyrics3: the byte layout, read and written, including hostile trailers.
#include "audiotags/ID3v1.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace audiotags;
using tagtest::readFile;
using tagtest::writeFile;

namespace {

const QByteArray kAudio = QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(400, 'a');

QByteArray tagBytes(const QByteArray& title, char b125, char b126, char genre, const QByteArray& comment = "c")
{
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, title.size(), title);
    tag.replace(33, 6, "Artist");
    tag.replace(63, 5, "Album");
    tag.replace(93, 4, "1999");
    tag.replace(97, comment.size(), comment);
    tag[125] = b125;
    tag[126] = b126;
    tag[127] = genre;
    return tag;
}

QByteArray field(const char* id, const QByteArray& value)
{
    return QByteArray(id) + QByteArray::number(value.size()).rightJustified(5, '0') + value;
}

QByteArray lyricsBlock(const QByteArray& fields)
{
    const QByteArray body = "LYRICSBEGIN" + fields;
    return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
}

} // namespace

struct VersionCase {
    char b125, b126;
    int version, track;
    const char* comment;
};

class ID3v1Version : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ID3v1Version, TrackByteDecidesTheVersion)
{
    const VersionCase c = GetParam();
    const QByteArray comment = QByteArray(28, 'x');
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("v.mp3"),
                                   kAudio + tagBytes("Title", c.b125, c.b126, 17, comment));
    TID3v1 tag;
    ASSERT_TRUE(tag.LoadTagFile(path));
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.VersionID(), c.version);
    EXPECT_EQ(tag.Track(), c.track);
    EXPECT_EQ(tag.Comment(), QString::fromLatin1(c.comment));
    EXPECT_EQ(tag.Title(), QStringLiteral("Title"));
    EXPECT_EQ(tag.Year(), QStringLiteral("1999"));
    EXPECT_EQ(tag.GenreID(), 17);
    EXPECT_EQ(tag.Genre(), QStringLiteral("Rock"));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ID3v1Version,
    ::testing::Values(VersionCase{0, 7, 2, 7, "xxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
                      VersionCase{0, 0, 1, 0, "xxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
                      VersionCase{' ', 'Q', 2, 'Q', "xxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
                      VersionCase{'y', 'z', 1, 0, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxyz"}));

TEST(ID3v1, TextEndsAtItsFirstZeroByteAndIsWindows1252)
{
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("t.mp3"),
                                   kAudio + tagBytes(QByteArray("Caf\xE9 \x80\0garbage", 14), 0, 0, 0));
    TID3v1 tag;
    ASSERT_TRUE(tag.LoadTagFile(path));
    EXPECT_EQ(tag.Title(), QString::fromUtf8("Café €"));
}

TEST(ID3v1, GenreTableHasThePublishedNames)
{
    EXPECT_EQ(GenreName(0), QStringLiteral("Blues"));
    EXPECT_EQ(GenreName(12), QStringLiteral("Other"));
    EXPECT_EQ(GenreName(67), QStringLiteral("Psychadelic"));
    EXPECT_EQ(GenreName(80), QStringLiteral("Folk"));
    EXPECT_EQ(GenreName(123), QStringLiteral("A capella"));
    EXPECT_EQ(GenreName(147), QStringLiteral("Synthpop"));
    EXPECT_TRUE(GenreName(148).isEmpty());
    EXPECT_TRUE(GenreName(255).isEmpty());
}

TEST(ID3v1, ShortFilesHaveNoTagForTheEditorButFailForTheRecorder)
{
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("s.mp3"), QByteArray(100, 'x'));
    TID3v1 editor;
    EXPECT_TRUE(editor.LoadTagFile(path));
    EXPECT_FALSE(editor.Exists());
    TID3v1 recorder(rpRecorder);
    EXPECT_FALSE(recorder.LoadTagFile(path));
}

// Lyrics3 has no outside oracle: the block is checked byte for byte against the format.
struct LyricsCase {
    const char* name;
    QString title, author, lyrics, image;
    QByteArray expectedBlock;  // empty: no block written
};

class Lyrics3Layout : public ::testing::TestWithParam<LyricsCase> {};

TEST_P(Lyrics3Layout, WritesTheBlockByteForByteAndReadsItBack)
{
    const LyricsCase& c = GetParam();
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("l.mp3"), kAudio);
    TID3v1 tag;
    tag.SetTitle(c.title);
    tag.SetArtist(QStringLiteral("Artist"));
    tag.SetAuthor(c.author);
    tag.SetLyrics(c.lyrics);
    tag.SetImage(c.image);
    tag.SetGenreID(NO_GENRE);
    ASSERT_TRUE(tag.WriteTagFile(path));

    const QByteArray bytes = readFile(path);
    ASSERT_TRUE(bytes.startsWith(kAudio));
    const QByteArray trailer = bytes.mid(kAudio.size());
    ASSERT_EQ(trailer.size(), c.expectedBlock.size() + 128);
    EXPECT_EQ(trailer.left(c.expectedBlock.size()), c.expectedBlock);
    const QByteArray id3 = trailer.right(128);
    EXPECT_TRUE(id3.startsWith("TAG"));
    EXPECT_EQ(id3.mid(3, 30), c.title.toLatin1().left(30).leftJustified(30, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(id3[127]), 255);

    TID3v1 back;
    ASSERT_TRUE(back.LoadTagFile(path));
    EXPECT_EQ(back.LyricsExists(), !c.expectedBlock.isEmpty());
    EXPECT_EQ(back.TotalTagSize(), trailer.size());
    if (!c.expectedBlock.isEmpty()) {
        EXPECT_EQ(back.Title(), c.title);
        EXPECT_EQ(back.Author(), c.author);
        QString lyrics = c.lyrics.trimmed();
        lyrics.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
        EXPECT_EQ(back.Lyrics(), lyrics);
        EXPECT_EQ(back.Image(), c.image);
    } else {
        EXPECT_EQ(back.Title(), c.title.left(30));  // the long title needs a block, and none is written
    }
}

const QString kLongTitle = QStringLiteral("A title that is longer than thirty chars");

INSTANTIATE_TEST_SUITE_P(
    Format, Lyrics3Layout,
    ::testing::Values(
        LyricsCase{"LyricsOnly", QStringLiteral("Song"), {}, QStringLiteral("one\rtwo"), {},
                   lyricsBlock("IND0000210" + field("LYR", "one\rtwo"))},
        LyricsCase{"LongTitleAndAuthor", kLongTitle, QStringLiteral("Bob"), {}, {},
                   lyricsBlock("IND0000200" + field("ETT", kLongTitle.toLatin1()) + field("AUT", "Bob"))},
        LyricsCase{"ImageOnly", QStringLiteral("Song"), {}, {}, QStringLiteral("cover.jpg||"),
                   lyricsBlock("IND0000200" + field("IMG", "cover.jpg||"))},
        LyricsCase{"LongTitleAlone", kLongTitle, {}, {}, {}, QByteArray()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lyrics3, RewritingLeavesExactlyOneBlockAndOneTag)
{
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("r.mp3"), kAudio);
    TID3v1 tag;
    tag.SetLyrics(QStringLiteral("la la"));
    ASSERT_TRUE(tag.WriteTagFile(path));
    const qint64 once = QFileInfo(path).size();
    TID3v1 again;
    ASSERT_TRUE(again.LoadTagFile(path));
    again.SetLyrics(QStringLiteral("la la"));
    ASSERT_TRUE(again.WriteTagFile(path));
    ASSERT_TRUE(again.WriteTagFile(path));
    EXPECT_EQ(QFileInfo(path).size(), once);
    const QByteArray bytes = readFile(path);
    EXPECT_EQ(bytes.count("LYRICSBEGIN"), 1);
    EXPECT_EQ(bytes.count("TAG"), 1);
}

TEST(Lyrics3, OversizedFieldsAreCutToFitTheirDigits)
{
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("big.mp3"), kAudio);
    TID3v1 tag;
    tag.SetLyrics(QString(120000, QLatin1Char('l')));
    tag.SetImage(QString(950000, QLatin1Char('i')));
    ASSERT_TRUE(tag.WriteTagFile(path));
    const QByteArray bytes = readFile(path);
    const QByteArray block = bytes.mid(kAudio.size(), bytes.size() - kAudio.size() - 128);
    ASSERT_TRUE(block.endsWith("LYRICS200"));
    EXPECT_EQ(block.left(block.size() - 15).size(), block.mid(block.size() - 15, 6).toInt());
    EXPECT_LE(block.size() - 15, 999999);
    EXPECT_TRUE(block.contains("LYR99999"));
    EXPECT_TRUE(block.contains("IMG99999"));
    TID3v1 back;
    ASSERT_TRUE(back.LoadTagFile(path));
    EXPECT_EQ(back.Lyrics().size(), 99999);
}

TEST(Lyrics3, HostileTrailersNeverReadOutsideTheFile)
{
    const QByteArray tag = tagBytes("T", 0, 0, 1);
    const struct {
        const char* name;
        QByteArray trailer;
        bool lyrics;
        QString author;
    } cases[] = {
        {"size before file start", "999999LYRICS200", false, {}},
        {"size not digits", "00$012LYRICS200", false, {}},
        {"size with blank", " 00012LYRICS200", false, {}},
        {"no LYRICSBEGIN", "XYRICSBEGINAUT00003Bob000025LYRICS200", false, {}},
        {"field past block", lyricsBlock(field("AUT", "Bob") + "LYR99999abc"), true, QStringLiteral("Bob")},
        {"field length not digits", lyricsBlock(field("AUT", "Bob") + "LYR-0001x"), true, QStringLiteral("Bob")},
        {"unknown field ends the walk", lyricsBlock(field("AUT", "Bob") + field("ZZZ", "q") + field("EAL", "A")),
         true, QStringLiteral("Bob")},
    };
    const QString dir = testsupport::makeTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QStringLiteral("h.mp3"), kAudio + c.trailer + tag);
        TID3v1 t;
        ASSERT_TRUE(t.LoadTagFile(path));
        EXPECT_EQ(t.LyricsExists(), c.lyrics);
        EXPECT_EQ(t.Author(), c.author);
        EXPECT_EQ(t.Album(), QStringLiteral("Album"));
        TID3v1 alone;  // the trailer as the whole file
        const QString bare = writeFile(dir, QStringLiteral("bare.mp3"), c.trailer);
        EXPECT_TRUE(alone.LoadTagFile(bare));
    }
}

TEST(ID3v1, StripRemovesBothOrKeepsAFreshTag)
{
    const QString dir = testsupport::makeTempDir();
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const QString path = writeFile(dir, QStringLiteral("strip.mp3"),
                                       kAudio + lyricsBlock("IND0000210" + field("LYR", "x")) + tagBytes("T", 0, 3, 2));
        TID3v1 tag;
        ASSERT_TRUE(tag.LoadTagFile(path));
        ASSERT_TRUE(tag.StripTagFile(path, keep));
        const QByteArray bytes = readFile(path);
        EXPECT_TRUE(bytes.startsWith(kAudio));
        EXPECT_EQ(bytes.size(), kAudio.size() + (keep ? 128 : 0));
        TID3v1 back;
        ASSERT_TRUE(back.LoadTagFile(path));
        EXPECT_EQ(back.Exists(), keep);
        EXPECT_FALSE(back.LyricsExists());
        if (keep) {
            EXPECT_EQ(back.Track(), 3);
        }
    }
}

TEST(ID3v1, WritingMakesAReadOnlyFileWritableForItsOwnerOnly)
{
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("ro.mp3"), kAudio);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    TID3v1 tag;
    tag.SetTitle(QStringLiteral("x"));
    ASSERT_TRUE(tag.WriteTagFile(path));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::WriteOther),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(readFile(path).size(), kAudio.size() + 128);
}
