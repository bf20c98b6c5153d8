// ID3v2 and ID3v1 against mutagen: a read matrix over every version and encoding, and the
// writer's output read back by mutagen with the untouched frames and the audio unchanged.
#include "audiotags/ID3v1.h"
#include "audiotags/ID3v2.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace audiotags;
using namespace tagtest;

namespace {

const QByteArray kAudio = mpegFrames({}, 40);

QByteArray latin(const QByteArray& text)
{
    return QByteArray(1, '\0') + text;
}

QByteArray utf16be(const QString& text)
{
    QByteArray out(1, '\x02');
    for (QChar c : text)
        out.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
    return out;
}

QByteArray zlibData(const QByteArray& data)
{
    uLongf n = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(n), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.constData()),
             static_cast<uLong>(data.size()));
    out.resize(static_cast<qsizetype>(n));
    return out;
}

bool runMutagen(const QString& script, const QString& path)
{
    const testsupport::ProcessResult r = testsupport::mutagen(script, path);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return r.ok();
}

bool runTool(const QString& tool, QStringList args, const QString& path)
{
    if (!testsupport::requireTool(tool, tool == QLatin1String("mid3v2") ? QStringLiteral("python3-mutagen") : tool))
        return false;
    args << path;
    const testsupport::ProcessResult r = testsupport::runProcess(tool, args);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return r.ok();
}

const char* kRichTags = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER, TCON, COMM, APIC, TXXX, PRIV, USLT, TCOM, WXXX
t = ID3()
t.add(TIT2(encoding=1, text='Tïtle ☃'))
t.add(TPE1(encoding=1, text='Ärtist'))
t.add(TALB(encoding=0, text='Album'))
t.add(TRCK(encoding=0, text='5/12'))
t.add(TYER(encoding=0, text='1998'))
t.add(TCON(encoding=0, text='Jazz'))
t.add(TCOM(encoding=1, text='Cömposer'))
t.add(COMM(encoding=1, lang='eng', desc='iTunNORM', text=' 0000 1111'))
t.add(COMM(encoding=1, lang='eng', desc='', text='the comment ✓'))
t.add(COMM(encoding=0, lang='deu', desc='x', text='ein Kommentar'))
t.add(APIC(encoding=1, mime='image/png', type=3, desc='cover ✓', data=bytes(range(256)) * 40))
t.add(TXXX(encoding=1, desc='REPLAYGAIN_TRACK_GAIN', text='-6.5 dB'))
t.add(PRIV(owner='org.example', data=b'\x00\xff\xfe' * 50))
t.add(USLT(encoding=1, lang='eng', desc='', text='line one\nline two ☃'))
t.add(WXXX(encoding=0, desc='', url='http://example.org/a'))
t.save(sys.argv[1], v2_version=%1, padding=lambda info: 64)
)";

struct ReadCase {
    const char* name;
    std::function<bool(const QString& path)> make;
    QStringList quirks;  // fields where the reading rule differs from mutagen on purpose
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

bool prepend(const QString& path, const QByteArray& tag)
{
    writeFile(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), tag + kAudio);
    return true;
}

QString firstText(const QJsonObject& frames, const char* id)
{
    const QJsonValue v = frames.value(QLatin1String(id)).toArray().at(0);
    if (v.isArray())
        return v.toArray().at(0).toString();
    return {};
}

} // namespace

class ID3v2ReadOracle : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ID3v2ReadOracle, FieldsEqualMutagens)
{
    const ReadCase& c = GetParam();
    const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("r.mp3"), kAudio);
    ASSERT_TRUE(c.make(path));
    TID3v2 tag;
    ASSERT_TRUE(tag.LoadTagFile(path));
    ASSERT_TRUE(tag.Exists());
    const QJsonObject id3 = mutagenDump(path).value(QStringLiteral("id3")).toObject();
    const QJsonObject frames = id3.value(QStringLiteral("frames")).toObject();
    ASSERT_FALSE(frames.isEmpty()) << "mutagen read no frames";
    EXPECT_EQ(tag.VersionID(), id3.value(QStringLiteral("version")).toArray().at(1).toInt());
    // mutagen's size leaves out a footer; audio starts after it.
    EXPECT_EQ(tag.Size(), id3.value(QStringLiteral("size")).toInt() + (c.quirks.contains(QStringLiteral("footer")) ? 10 : 0));

    EXPECT_EQ(tag.Title(), firstText(frames, "TIT2").trimmed());
    EXPECT_EQ(tag.Artist(), firstText(frames, "TPE1").trimmed());
    EXPECT_EQ(tag.Album(), firstText(frames, "TALB").trimmed());
    EXPECT_EQ(tag.Track(), ParseLeadingNumber(firstText(frames, "TRCK")));
    EXPECT_EQ(tag.Year(), firstText(frames, "TDRC").left(4));
    EXPECT_EQ(tag.Composer(), firstText(frames, "TCOM").trimmed());
    if (!c.quirks.contains(QStringLiteral("genre"))) {
        EXPECT_EQ(tag.Genre(), firstText(frames, "TCON").trimmed());
    }
    QString comment;
    for (const QJsonValue& v : frames.value(QStringLiteral("COMM")).toArray()) {
        if (v.toObject().value(QStringLiteral("desc")).toString().isEmpty()) {
            comment = v.toObject().value(QStringLiteral("text")).toString();
            break;
        }
    }
    EXPECT_EQ(tag.Comment(), comment.trimmed());
    const QJsonArray wxxx = frames.value(QStringLiteral("WXXX")).toArray();
    EXPECT_EQ(tag.Link(), wxxx.isEmpty() ? QString() : wxxx.at(0).toObject().value(QStringLiteral("url")).toString());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ID3v2ReadOracle,
    ::testing::Values(
        ReadCase{"MutagenV23Utf16", [](const QString& p) { return runMutagen(QString::fromUtf8(kRichTags).arg(3), p); }, {}},
        ReadCase{"MutagenV24Utf16", [](const QString& p) { return runMutagen(QString::fromUtf8(kRichTags).arg(4), p); }, {}},
        ReadCase{"Mid3v2Utf8",
                 [](const QString& p) {
                     return runTool(QStringLiteral("mid3v2"),
                                    {QStringLiteral("-t"), QString::fromUtf8("Tïtle ☃ 🎵"), QStringLiteral("-a"),
                                     QString::fromUtf8("Ärtist"), QStringLiteral("-A"), QStringLiteral("Album"),
                                     QStringLiteral("-T"), QStringLiteral("3/9"), QStringLiteral("-y"),
                                     QStringLiteral("2001-05-06"), QStringLiteral("-g"), QStringLiteral("Rock"),
                                     QStringLiteral("-c"), QString(300, QLatin1Char('c'))},
                                    p);
                 },
                 {}},
        ReadCase{"Id3libV23",
                 [](const QString& p) {
                     return runTool(QStringLiteral("id3v2"),
                                    {QStringLiteral("-2"), QStringLiteral("-t"), QStringLiteral("Title"),
                                     QStringLiteral("-a"), QStringLiteral("Artist"), QStringLiteral("-A"),
                                     QStringLiteral("Album"), QStringLiteral("-T"), QStringLiteral("4"),
                                     QStringLiteral("-y"), QStringLiteral("1999"), QStringLiteral("-g"),
                                     QStringLiteral("17"), QStringLiteral("-c"), QStringLiteral("A comment")},
                                    p);
                 },
                 {}},
        ReadCase{"Version22",
                 [](const QString& p) {
                     const QByteArray body = id3Frame(2, "TT2", latin("Two two")) + id3Frame(2, "TP1", latin("Old")) +
                                             id3Frame(2, "TAL", latin("Alb")) + id3Frame(2, "TYE", latin("1995")) +
                                             id3Frame(2, "COM", QByteArray("\0eng\0v22 comment", 16)) +
                                             id3Frame(2, "PIC", QByteArray("\0PNG\x03\0", 6) + QByteArray(500, 'p'));
                     return prepend(p, id3v2Raw(2, 0, body, 800));
                 },
                 {}},
        ReadCase{"Version23Unsynchronised",
                 [](const QString& p) {
                     const QByteArray body = id3Frame(3, "TIT2", latin("\xFF\xE9t\xFF")) +
                                             id3Frame(3, "TPE1", QByteArray("\x01\xFF\xFE\xFF\x00\xE9\x00", 7)) +
                                             id3Frame(3, "TALB", latin("After"));
                     return prepend(p, id3v2Raw(3, 0x80, id3v2::Unsynchronise(body + QByteArray(50, '\0'))));
                 },
                 {}},
        ReadCase{"Version23ExtendedHeader",
                 [](const QString& p) {
                     const QByteArray ext("\0\0\0\x06\0\0\0\0\0\0", 10);
                     const QByteArray body = ext + id3Frame(3, "TIT2", latin("Ext")) + id3Frame(3, "TALB", latin("Alb"));
                     return prepend(p, id3v2Raw(3, 0x40, body, 200));
                 },
                 {}},
        ReadCase{"Version24FrameFlags",
                 [](const QString& p) {
                     const QByteArray ext = syncSafe(6) + QByteArray("\x01\x00", 2);
                     const QByteArray title = latin("Un\xFF\xE0sync");
                     const QByteArray unsync = id3v2::Unsynchronise(title);
                     const QByteArray dli = syncSafe(static_cast<quint32>(title.size()));
                     const QByteArray plainAlbum = QByteArray("\x03") + QString::fromUtf8("Zipped ✓").toUtf8();
                     const QByteArray zipped = zlibData(plainAlbum);
                     const QByteArray body =
                         ext + id3Frame(4, "TIT2", dli + unsync, 0x0003) +
                         id3Frame(4, "TALB", syncSafe(static_cast<quint32>(plainAlbum.size())) + zipped, 0x0009) +
                         id3Frame(4, "TPE1", utf16be(QString::fromUtf8("Big Ëndian")));
                     QByteArray tag = id3v2Raw(4, 0x40 | 0x10, body);
                     QByteArray footer = tag.left(10);
                     footer.replace(0, 3, "3DI");
                     return prepend(p, tag + footer);
                 },
                 {QStringLiteral("footer")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Genres stored as references to the ID3v1 table, as tools write them, read as mutagen reads
// them: the referenced name, or the refinement's text after the references; in both profiles.
TEST(ID3v2GenreOracle, ReferencesReadAsTheGenresName)
{
    // ("(17)Rock and Roll" reads as its refinement's text, where mutagen lists both.)
    const char* const stored[] = {"(17)", "17", "(78)(17)", "(RX)", "(CR)", "((Parenthesis)", "Trip-Hop", "(147)"};
    const char* const script = R"(
import sys
from mutagen.id3 import ID3, TIT2, TCON
t = ID3()
t.add(TIT2(encoding=0, text='g'))
t.add(TCON(encoding=0, text=sys.argv[2]))
t.save(sys.argv[1], v2_version=%1)
)";
    for (int version : {3, 4}) {
        for (const char* raw : stored) {
            SCOPED_TRACE(std::string(raw) + " v2." + std::to_string(version));
            const QString path = writeFile(testsupport::makeTempDir(), QStringLiteral("g.mp3"), kAudio);
            const testsupport::ProcessResult r = testsupport::runProcess(
                QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script).arg(version), path,
                                                     QString::fromUtf8(raw)});
            ASSERT_TRUE(r.ok()) << r.err.toStdString();
            const QJsonObject id3 = mutagenDump(path).value(QStringLiteral("id3")).toObject();
            ASSERT_EQ(id3.value(QStringLiteral("genre_raw")).toString(), QString::fromUtf8(raw)) << "stored as given";
            const QString expected = firstText(id3.value(QStringLiteral("frames")).toObject(), "TCON");
            ASSERT_FALSE(expected.isEmpty());
            for (TReaderProfile profile : {rpEditor, rpRecorder}) {
                TID3v2 tag(profile);
                ASSERT_TRUE(tag.LoadTagFile(path));
                EXPECT_EQ(tag.Genre(), expected) << "profile " << int(profile);
            }
        }
    }
}

TEST(ID3v2WriteOracle, MutagenReadsTheNewFieldsAndEveryUntouchedFrame)
{
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        const QString dir = testsupport::makeTempDir();
        const QString path = makeMp3(dir, QStringLiteral("w.mp3"), {QStringLiteral("-b"), QStringLiteral("96")});
        ASSERT_TRUE(runMutagen(QString::fromUtf8(kRichTags).arg(version), path));
        const QString md5 = decodedMd5(path);
        const QJsonObject before = mutagenDump(path).value(QStringLiteral("id3")).toObject().value(QStringLiteral("frames")).toObject();

        TID3v2 tag;
        ASSERT_TRUE(tag.LoadTagFile(path));
        tag.SetTitle(QString::fromUtf8("Neuer Titel ☃"));
        tag.SetArtist(QString::fromUtf8("€uro"));  // Windows-1252 and ISO-8859-1 differ: UTF-16
        tag.SetAlbum(QString::fromUtf8("Ålbum"));
        tag.SetComment(QStringLiteral("new comment"));
        ASSERT_TRUE(tag.WriteTagFile(path));

        const QJsonObject id3 = mutagenDump(path).value(QStringLiteral("id3")).toObject();
        EXPECT_EQ(id3.value(QStringLiteral("version")).toArray().at(1).toInt(), 3);
        const QJsonObject after = id3.value(QStringLiteral("frames")).toObject();
        EXPECT_EQ(firstText(after, "TIT2"), QString::fromUtf8("Neuer Titel ☃"));
        EXPECT_EQ(firstText(after, "TPE1"), QString::fromUtf8("€uro"));
        EXPECT_EQ(firstText(after, "TALB"), QString::fromUtf8("Ålbum"));
        EXPECT_EQ(firstText(after, "TRCK"), QStringLiteral("5/12")) << "an unchanged track keeps its total";
        EXPECT_EQ(firstText(after, "TCOM"), QString::fromUtf8("Cömposer"));
        for (const char* id : {"APIC", "TXXX", "PRIV", "USLT", "WXXX"})
            EXPECT_EQ(QJsonDocument(after.value(QLatin1String(id)).toArray()).toJson().toStdString(),
                      QJsonDocument(before.value(QLatin1String(id)).toArray()).toJson().toStdString()) << id;
        QJsonArray expectedComments;
        for (const QJsonValue& v : before.value(QStringLiteral("COMM")).toArray()) {
            QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("desc")).toString().isEmpty())
                o.insert(QStringLiteral("text"), QStringLiteral("new comment"));
            expectedComments.append(o);
        }
        const QJsonArray comments = after.value(QStringLiteral("COMM")).toArray();
        EXPECT_EQ(comments.size(), expectedComments.size());
        for (const QJsonValue& v : expectedComments)
            EXPECT_TRUE(comments.contains(v)) << QJsonDocument(v.toObject()).toJson().constData();
        EXPECT_EQ(decodedMd5(path), md5);

        TID3v2 back;  // and our own reader agrees
        ASSERT_TRUE(back.LoadTagFile(path));
        EXPECT_EQ(back.Title(), tag.Title());
        EXPECT_EQ(back.Comment(), QStringLiteral("new comment"));
        EXPECT_EQ(int(back.OtherFrames().size()), int(tag.OtherFrames().size()));
    }
}

TEST(ID3v2WriteOracle, OtherVersionsAreCarriedOverInVersion23Form)
{
    const QString dir = testsupport::makeTempDir();
    // ID3v2.4 by mid3v2: UTF-8 texts, a full date and a TXXX.
    const QString v24 = makeMp3(dir, QStringLiteral("v24.mp3"), {QStringLiteral("-b"), QStringLiteral("96")});
    ASSERT_TRUE(runTool(QStringLiteral("mid3v2"),
                        {QStringLiteral("-y"), QStringLiteral("2001-05-06T07:08"), QStringLiteral("--TXXX"),
                         QString::fromUtf8("MOOD:fröhlich 🎵"), QStringLiteral("--TPE2"), QString::fromUtf8("Bänd")},
                        v24));
    TID3v2 a;
    ASSERT_TRUE(a.LoadTagFile(v24));
    EXPECT_EQ(a.Year(), QStringLiteral("2001"));
    a.SetTitle(QStringLiteral("t"));
    ASSERT_TRUE(a.WriteTagFile(v24));
    const QJsonObject fa = mutagenDump(v24).value(QStringLiteral("id3")).toObject().value(QStringLiteral("frames")).toObject();
    EXPECT_TRUE(firstText(fa, "TDRC").startsWith(QStringLiteral("2001-05-06 07:08"))) << "TYER, TDAT and TIME";
    EXPECT_EQ(firstText(fa, "TPE2"), QString::fromUtf8("Bänd"));
    EXPECT_EQ(fa.value(QStringLiteral("TXXX")).toArray().at(0).toObject().value(QStringLiteral("text")).toArray().at(0).toString(),
              QString::fromUtf8("fröhlich 🎵"));

    // ID3v2.2 with a picture: PIC becomes APIC with a MIME type, the image bytes unchanged.
    const QByteArray image(700, 'i');
    const QString v22 = writeFile(dir, QStringLiteral("v22.mp3"),
                                  id3v2Raw(2, 0, id3Frame(2, "TT2", latin("x")) + id3Frame(2, "TOA", latin("Orig")) +
                                                     id3Frame(2, "PIC", QByteArray("\0PNG\x03\0", 6) + image), 1000) + kAudio);
    TID3v2 b;
    ASSERT_TRUE(b.LoadTagFile(v22));
    b.SetTitle(QStringLiteral("y"));
    ASSERT_TRUE(b.WriteTagFile(v22));
    const QJsonObject fb = mutagenDump(v22).value(QStringLiteral("id3")).toObject().value(QStringLiteral("frames")).toObject();
    const QJsonObject apic = fb.value(QStringLiteral("APIC")).toArray().at(0).toObject();
    EXPECT_EQ(apic.value(QStringLiteral("mime")).toString(), QStringLiteral("image/png"));
    EXPECT_EQ(apic.value(QStringLiteral("md5")).toString(),
              QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(firstText(fb, "TOPE"), QStringLiteral("Orig"));
    EXPECT_EQ(firstText(fb, "TIT2"), QStringLiteral("y"));
}

TEST(ID3v1Oracle, TagAndLyricsWritesLeaveTheAudioAlone)
{
    const QString path = makeMp3(testsupport::makeTempDir(), QStringLiteral("a.mp3"), {QStringLiteral("-b"), QStringLiteral("96")});
    const QString md5 = decodedMd5(path);
    TID3v1 tag;
    tag.SetTitle(QStringLiteral("A title longer than thirty characters, kept in ETT"));
    tag.SetLyrics(QStringLiteral("first line\rsecond line"));
    tag.SetTrack(3);
    ASSERT_TRUE(tag.WriteTagFile(path));
    EXPECT_EQ(decodedMd5(path), md5);
    const QJsonObject v1 = mutagenDump(path).value(QStringLiteral("id3v1")).toObject();
    EXPECT_EQ(v1.value(QStringLiteral("TIT2")).toArray().at(0).toString(), QStringLiteral("A title longer than thirty cha"));
    EXPECT_EQ(v1.value(QStringLiteral("TRCK")).toArray().at(0).toString(), QStringLiteral("3"));
    ASSERT_TRUE(tag.StripTagFile(path, false));
    EXPECT_EQ(decodedMd5(path), md5);
}

TEST(ID3v1Oracle, ReadsWhatToolsWriteAndWritesWhatMutagenReads)
{
    const QString dir = testsupport::makeTempDir();
    const QString path = writeFile(dir, QStringLiteral("v1.mp3"), kAudio);
    ASSERT_TRUE(runTool(QStringLiteral("id3v2"),
                        {QStringLiteral("-1"), QStringLiteral("-t"), QStringLiteral("Title"), QStringLiteral("-a"),
                         QStringLiteral("Artist"), QStringLiteral("-A"), QStringLiteral("Album"), QStringLiteral("-y"),
                         QStringLiteral("1999"), QStringLiteral("-c"), QStringLiteral("Comment"), QStringLiteral("-T"),
                         QStringLiteral("5"), QStringLiteral("-g"), QStringLiteral("17")},
                        path));
    TID3v1 tag;
    ASSERT_TRUE(tag.LoadTagFile(path));
    QJsonObject v1 = mutagenDump(path).value(QStringLiteral("id3v1")).toObject();
    const auto first = [&](const char* id) { return v1.value(QLatin1String(id)).toArray().at(0).toString(); };
    EXPECT_EQ(tag.Title(), first("TIT2"));
    EXPECT_EQ(tag.Artist(), first("TPE1"));
    EXPECT_EQ(tag.Album(), first("TALB"));
    EXPECT_EQ(tag.Year(), first("TDRC"));
    EXPECT_EQ(tag.Comment(), first("COMM"));
    EXPECT_EQ(QString::number(tag.Track()), first("TRCK"));
    EXPECT_EQ(tag.GenreID(), v1.value(QStringLiteral("genre_byte")).toInt());

    tag.SetTitle(QStringLiteral("A title much longer than the thirty bytes"));
    tag.SetTrack(12);
    tag.SetGenreID(NO_GENRE);
    ASSERT_TRUE(tag.WriteTagFile(path));
    v1 = mutagenDump(path).value(QStringLiteral("id3v1")).toObject();
    EXPECT_EQ(first("TIT2"), QStringLiteral("A title much longer than the t"));
    EXPECT_EQ(first("TRCK"), QStringLiteral("12"));
    EXPECT_EQ(v1.value(QStringLiteral("genre_byte")).toInt(), 255);
    EXPECT_FALSE(v1.contains(QStringLiteral("TCON")));
}
