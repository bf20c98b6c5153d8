// ID3v2: the reading rules on hand-made tags, the writer's sizing, and hostile sizes.
#include "audiotags/ID3v2.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Sandbox.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace audiotags;
using namespace tagtest;

namespace {

const QByteArray kAudio = mpegFrames({}, 4);

QByteArray latin(const QByteArray& text)
{
    return QByteArray(1, '\0') + text;
}

TID3v2 load(const QByteArray& tag, TReaderProfile profile = rpEditor)
{
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("t.mp3"), tag + kAudio);
    TID3v2 t(profile);
    EXPECT_TRUE(t.LoadTagFile(path));
    return t;
}

} // namespace

TEST(ID3v2, TextFramesOfTheTable)
{
    const QByteArray body = id3Frame(3, "TIT2", QByteArray("\x01\xFF\xFE" "A\0B\0\0\0", 9)) +
                            id3Frame(3, "TRCK", latin("5/12")) + id3Frame(3, "TCON", latin("(13)Pop")) +
                            id3Frame(3, "TOPE", latin("Orig")) + id3Frame(3, "TSIZ", latin("1234"));
    const TID3v2 t = load(id3v2Raw(3, 0, body, 300));
    EXPECT_TRUE(t.Exists());
    EXPECT_EQ(t.VersionID(), 3);
    EXPECT_EQ(t.Size(), 310);
    EXPECT_EQ(t.Title(), QStringLiteral("AB"));
    EXPECT_EQ(t.Track(), 5);
    EXPECT_EQ(t.TrackString(), QStringLiteral("5/12"));
    EXPECT_EQ(t.Genre(), QStringLiteral("Pop"));
    EXPECT_EQ(t.OrigArtist(), QStringLiteral("Orig"));
    EXPECT_EQ(t.SizeText(), QStringLiteral("1234"));
    EXPECT_TRUE(t.Artist().isEmpty()) << "the editor has no artist fallback";
    EXPECT_EQ(id3v2::ParseFrameGenre(QStringLiteral("(13)")), QStringLiteral("Pop"));
}

TEST(ID3v2, RecorderTableFallsBackToTheOriginalArtistAndHasNoSizeSlot)
{
    const QByteArray body = id3Frame(3, "TOPE", latin("Orig")) + id3Frame(3, "TSIZ", latin("1234"));
    const TID3v2 t = load(id3v2Raw(3, 0, body, 100), rpRecorder);
    EXPECT_EQ(t.Artist(), QStringLiteral("Orig"));
    EXPECT_TRUE(t.SizeText().isEmpty());
    EXPECT_TRUE(t.OrigArtist().isEmpty());
}

TEST(ID3v2, Utf16TextKeepsEveryCharacterButALeadingByteOrderMark)
{
    // U+00FF and U+01FF have 0xFF as low byte; a BOM in the middle is text, not a marker.
    const QByteArray le("\x01\xFF\xFE\xFF\x00\xFF\x01\xFF\xFEZ\x00", 11);
    EXPECT_EQ(id3v2::DecodeFrameText(le), QString::fromUtf8("ÿǿ\uFEFFZ"));
    const QByteArray be("\x01\xFE\xFF\x00\x41\x00\xFF", 7);
    EXPECT_EQ(id3v2::DecodeFrameText(be), QString::fromUtf8("Aÿ"));
    EXPECT_EQ(id3v2::DecodeFrameText(QByteArray("\x02\x00\x41\x20\xAC", 5)), QString::fromUtf8("A€"));
    EXPECT_EQ(id3v2::DecodeFrameText(QByteArray("\x03" "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x8E\xB5", 12)),
              QString::fromUtf8("Grüß 🎵"));
    EXPECT_EQ(id3v2::DecodeFrameText(QByteArray("\x00" "\x80 \x9F", 4)), QString::fromUtf8("€ Ÿ"));
}

TEST(ID3v2, CommentDescriptionEndsAtAnAlignedTerminator)
{
    // Description "A" in UTF-16: 41 00 then the terminator 00 00 (an unaligned search finds 00 00 at 41|00 00).
    const QByteArray comm = QByteArray("\x01" "eng" "\xFF\xFE" "A\0" "\0\0" "\xFF\xFE" "h\0i\0", 16);
    EXPECT_EQ(id3v2::ParseCommentFrame(comm, true), QStringLiteral("hi"));
}

TEST(ID3v2, ShownCommentIsTheOneWithoutDescription)
{
    const QByteArray body = id3Frame(3, "COMM", QByteArray("\0engiTunNORM\0 0000", 18)) +
                            id3Frame(3, "COMM", QByteArray("\0eng\0mine", 9)) +
                            id3Frame(3, "COMM", QByteArray("\0deu\0meins", 10));
    const TID3v2 t = load(id3v2Raw(3, 0, body, 200));
    EXPECT_EQ(t.Comment(), QStringLiteral("mine"));
    ASSERT_EQ(t.OtherFrames().size(), 2u) << "the other comments are carried over";
}

TEST(ID3v2, GroupingBytesAreNotText)
{
    const QByteArray v3 = id3Frame(3, "TALB", QByteArray(1, '\x07') + latin("Grouped"), 0x0020);
    EXPECT_EQ(load(id3v2Raw(3, 0, v3, 100)).Album(), QStringLiteral("Grouped"));
    const QByteArray v4 = id3Frame(4, "TALB", QByteArray(1, '\x05') + latin("Grp"), 0x0040);
    EXPECT_EQ(load(id3v2Raw(4, 0, v4, 100)).Album(), QStringLiteral("Grp"));
}

TEST(ID3v2, WxxxUrlIsSingleByteWhateverTheEncoding)
{
    const QByteArray wxxx("\x01\xFF\xFE" "d\0" "\0\0" "http://x/\xE9", 17);
    const TID3v2 t = load(id3v2Raw(3, 0, id3Frame(3, "WXXX", wxxx), 100));
    EXPECT_EQ(t.Link(), QString::fromUtf8("http://x/é"));
}

TEST(ID3v2, Version4SizesAreSyncSafeWithPlainFallback)
{
    const QByteArray longComment = QByteArray("\x03" "eng" "\0", 5) + QByteArray(300, 'c');
    const QByteArray safe = id3Frame(4, "COMM", longComment) + id3Frame(4, "TIT2", latin("After"));
    EXPECT_EQ(load(id3v2Raw(4, 0, safe, 600)).Title(), QStringLiteral("After"));
    // Some writers put plain sizes into 2.4 tags: only the plain size reaches the next frame.
    const QByteArray plain = id3Frame(3, "COMM", longComment) + id3Frame(3, "TIT2", latin("Plain"));
    const TID3v2 t = load(id3v2Raw(4, 0, plain, 600));
    EXPECT_EQ(t.Title(), QStringLiteral("Plain"));
    EXPECT_EQ(t.Comment(), QString(300, QLatin1Char('c')));
}

TEST(ID3v2, ReadsWholeFramesAndStopsAtPaddingOrACutFrame)
{
    const QByteArray big = latin(QByteArray(2000, 'x'));
    const QByteArray body = id3Frame(3, "TALB", big) + QByteArray(10, '\0') + id3Frame(3, "TIT2", latin("hidden"));
    const TID3v2 t = load(id3v2Raw(3, 0, body));
    EXPECT_EQ(t.Album().size(), 2000);
    EXPECT_TRUE(t.Title().isEmpty());
    const QByteArray cut = id3Frame(3, "TIT2", latin("whole")) + id3Frame(3, "TALB", latin("cut here"));
    const TID3v2 c = load(id3v2Raw(3, 0, cut.left(cut.size() - 3)));
    EXPECT_EQ(c.Title(), QStringLiteral("whole"));
    EXPECT_TRUE(c.Album().isEmpty());
    EXPECT_TRUE(c.OtherFrames().empty());
}

TEST(ID3v2, HostileSizesEndTheWalkQuickly)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray huge = id3Frame(3, "TIT2", latin("x"));
    huge.replace(4, 4, QByteArray("\xFF\xFF\xFF\xF6", 4));
    const QByteArray zero = id3Frame(3, "TPE1", QByteArray()).repeated(200);
    for (const QByteArray& tag : {id3v2Raw(3, 0, huge, 100), id3v2Raw(3, 0, zero), id3v2Raw(4, 0x40, QByteArray("\x7F\x7F\x7F\x7F", 4), 50),
                                  id3v2Raw(3, 0x40, QByteArray("\xFF\xFF\xFF\xFF", 4), 50)}) {
        const TID3v2 t = load(tag);
        EXPECT_TRUE(t.Exists());
        EXPECT_TRUE(t.Title().isEmpty());
    }
    QByteArray badSize = id3v2Raw(3, 0, id3Frame(3, "TIT2", latin("x")), 100);
    badSize[6] = static_cast<char>(0x80);
    const TID3v2 t = load(badSize);
    EXPECT_TRUE(t.Exists());
    EXPECT_EQ(t.Size(), 0);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(ID3v2, WriterPlacesTheTagInPlaceOrThroughACopy)
{
    const struct {
        const char* name;
        int oldBody;  // -1: no tag
        bool inPlace;
        qint64 newSize;
    } cases[] = {{"4096 tag kept in place", 4086, true, 4096},
                 {"5000 tag rebuilt to 4096", 4990, false, 4096},
                 {"no tag gets 4096", -1, false, 4096},
                 {"small tag grows", 20, false, 4096}};
    const QString dir = testsupport::makeTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray tag = c.oldBody < 0 ? QByteArray() : id3v2Raw(3, 0, id3Frame(3, "TIT2", latin("old")), c.oldBody);
        const QString path = writeFile(dir, QStringLiteral("w.mp3"), tag + kAudio);
        struct stat before {};
        ::stat(QFile::encodeName(path).constData(), &before);
        TID3v2 t;
        ASSERT_TRUE(t.LoadTagFile(path));
        t.SetTitle(QStringLiteral("New title"));
        t.SetArtist(QString::fromUtf8("Ünïcødé ☃"));
        t.SetTrack(7);
        ASSERT_TRUE(t.WriteTagFile(path));
        struct stat after {};
        ::stat(QFile::encodeName(path).constData(), &after);
        EXPECT_EQ(before.st_ino == after.st_ino, c.inPlace);
        const QByteArray bytes = readFile(path);
        EXPECT_EQ(bytes.size(), c.newSize + kAudio.size());
        EXPECT_TRUE(bytes.endsWith(kAudio));
        TID3v2 back;
        ASSERT_TRUE(back.LoadTagFile(path));
        EXPECT_EQ(back.VersionID(), 3);
        EXPECT_EQ(back.Size(), c.newSize);
        EXPECT_EQ(back.Title(), QStringLiteral("New title"));
        EXPECT_EQ(back.Artist(), QString::fromUtf8("Ünïcødé ☃"));
        EXPECT_EQ(back.Track(), 7);
    }
}

TEST(ID3v2, StripRemovesTheTagAndRefusesWhenThereIsNone)
{
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("s.mp3"),
                                   id3v2Raw(4, 0, id3Frame(4, "TIT2", latin("x")), 500) + kAudio);
    TID3v2 t;
    ASSERT_TRUE(t.StripTagFile(path));
    EXPECT_EQ(readFile(path), kAudio);
    EXPECT_FALSE(t.StripTagFile(path));
    EXPECT_EQ(readFile(path), kAudio);
}

TEST(ID3v2, UntrustworthyHeaderIsNeverWrittenOver)
{
    QByteArray tag = id3v2Raw(3, 0, id3Frame(3, "TIT2", latin("x")), 100);
    tag[7] = static_cast<char>(0x81);
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("u.mp3"), tag + kAudio);
    TID3v2 t;
    t.SetTitle(QStringLiteral("y"));
    EXPECT_FALSE(t.WriteTagFile(path));
    EXPECT_EQ(readFile(path), tag + kAudio);
}
