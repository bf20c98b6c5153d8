// The MPEG information dialog over files lame and mid3v2 made: what it shows against mutagen,
// and Update round trips that change one thing and keep every other frame and the audio.
#include "audiotags/ID3v1.h"
#include "platform/gui/core/FileIO.h"
#include "tests/audiotags/DialogSupport.h"
#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

#include <functional>

using namespace tagtest;

namespace {

Corpus g_corpus;

QString first(const QJsonObject& frames, const char* id)
{
    const QJsonValue v = frames.value(QLatin1String(id)).toArray().at(0);
    return v.isArray() ? v.toArray().at(0).toString() : v.toString();
}

class MpegDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("lame"), QStringLiteral("lame")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("mid3v2"), QStringLiteral("python3-mutagen")));
        g_corpus.make(QStringLiteral("mpeg corpus"));
        // Both tags, as lame writes them (ID3v2.3 and ID3v1.1).
        ASSERT_FALSE(makeMp3(g_corpus.dir, QStringLiteral("lame.mp3"),
                             {QStringLiteral("--tt"), QStringLiteral("Title"), QStringLiteral("--ta"),
                              QStringLiteral("Artist"), QStringLiteral("--tl"), QStringLiteral("Album"),
                              QStringLiteral("--ty"), QStringLiteral("2001"), QStringLiteral("--tn"),
                              QStringLiteral("5/12"), QStringLiteral("--tg"), QStringLiteral("Rock"),
                              QStringLiteral("--tc"), QStringLiteral("A comment"), QStringLiteral("--add-id3v2")},
                             3.0)
                         .isEmpty());
        // ID3v2.4 in UTF-8 with frames the dialog does not show: a picture, a TXXX, a URL.
        ASSERT_TRUE(QFile::copy(g_corpus.path(QStringLiteral("lame.mp3")), g_corpus.path(QStringLiteral("full.mp3"))));
        const QString picture = g_corpus.path(QStringLiteral("cover.png"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MURELD_SOURCE_DIR "/assets/about/tarnix_about_logo.png"), picture));
        ASSERT_TRUE(runTool(QStringLiteral("mid3v2"),
                        {QStringLiteral("--TCOM"), QStringLiteral("Cömposer"), QStringLiteral("--TCOP"),
                         QStringLiteral("2001 Maker"), QStringLiteral("--TENC"), QStringLiteral("Encoder"),
                         QStringLiteral("--WXXX"), QStringLiteral("site:http://x.example/"), QStringLiteral("--TXXX"),
                         QStringLiteral("MOOD:calm"), QStringLiteral("--TOPE"), QStringLiteral("Orig"),
                         QStringLiteral("-p"), picture + QStringLiteral(":cover:3:image/png"),
                         g_corpus.path(QStringLiteral("full.mp3"))}));
        // Texts other readers keep as they are: a track with its total, genre references.
        for (const auto& [name, genre] : {std::pair{"ref.mp3", "(13)"}, {"refpop.mp3", "(13)Pop"}}) {
            ASSERT_FALSE(makeMp3(g_corpus.dir, QString::fromLatin1(name), {}, 1.0).isEmpty());
            ASSERT_TRUE(runTool(QStringLiteral("mid3v2"),
                            {QStringLiteral("--TRCK"), QStringLiteral("5/12"), QStringLiteral("--TCON"),
                             QString::fromLatin1(genre), QStringLiteral("-t"), QStringLiteral("T"),
                             g_corpus.path(QString::fromLatin1(name))}));
        }
        // ID3v1 only; and one whose genre byte (200) no list shows.
        ASSERT_FALSE(makeMp3(g_corpus.dir, QStringLiteral("v1.mp3"),
                             {QStringLiteral("--tt"), QStringLiteral("Only v1"), QStringLiteral("--tg"),
                              QStringLiteral("Jazz"), QStringLiteral("--id3v1-only")},
                             1.0)
                         .isEmpty());
        ASSERT_TRUE(QFile::copy(g_corpus.path(QStringLiteral("v1.mp3")), g_corpus.path(QStringLiteral("genre200.mp3"))));
        QFile odd(g_corpus.path(QStringLiteral("genre200.mp3")));
        ASSERT_TRUE(odd.open(QIODevice::ReadWrite));
        ASSERT_TRUE(odd.seek(odd.size() - 1));
        odd.write(QByteArray(1, char(200)));
    }
};

} // namespace

TEST_F(MpegDialog, ShowsWhatMutagenReads)
{
    const QString path = g_corpus.path(QStringLiteral("full.mp3"));
    const QJsonObject m = mutagenDump(path);
    const QJsonObject frames = m[QStringLiteral("id3")][QStringLiteral("frames")].toObject();
    const QJsonObject v1 = m[QStringLiteral("id3v1")].toObject();
    const QJsonObject info = m[QStringLiteral("info")].toObject();
    tagtest::ShownMpeg d(path);
    ASSERT_TRUE(d.reader.IsValidStream());
    QString comment;
    for (const QJsonValue c : frames[QStringLiteral("COMM")].toArray())
        if (c[QStringLiteral("desc")].toString().isEmpty())
            comment = c[QStringLiteral("text")].toString();
    const std::vector<std::pair<const char*, QString>> rows = {
        {"Tag2_Title", first(frames, "TIT2")},
        {"Tag2_Artist", first(frames, "TPE1")},
        {"Tag2_Album", first(frames, "TALB")},
        {"Tag2_Year", first(frames, "TDRC")},
        {"Tag2_Genre", first(frames, "TCON")},
        {"Tag2_Comment", comment},
        {"Tag2_Composer", first(frames, "TCOM")},
        {"Tag2_OrigArtist", first(frames, "TOPE")},
        {"Tag2_Copyright", first(frames, "TCOP")},
        {"Tag2_Encodedby", first(frames, "TENC")},
        {"Tag2_URL", frames[QStringLiteral("WXXX")][0][QStringLiteral("url")].toString()},
        // The track box shows the number only: "5/12" shows 5.
        {"Tag2_TrackNo", first(frames, "TRCK").section(u'/', 0, 0)},
        {"Tag1_Title", v1[QStringLiteral("TIT2")][0].toString()},
        {"Tag1_Artist", v1[QStringLiteral("TPE1")][0].toString()},
        {"Tag1_Album", v1[QStringLiteral("TALB")][0].toString()},
        {"Tag1_Year", v1[QStringLiteral("TDRC")][0].toString()},
        {"Tag1_TrackNo", v1[QStringLiteral("TRCK")][0].toString()},
        {"Tag1_Genre", audiotags::GenreName(v1[QStringLiteral("genre_byte")].toInt())},
        {"lbFreq_Channels", QStringLiteral("%1Hz Joint Stereo").arg(info[QStringLiteral("sample_rate")].toInt())},
        {"lbLength", QStringLiteral("Length: %1 seconds").arg(int(info[QStringLiteral("length")].toDouble()))},
        {"lbBitFrame", QStringLiteral("%1kbit, %2 frames")
                           .arg(qRound(info[QStringLiteral("bitrate")].toDouble() / 1000))
                           .arg(d.reader.FrameCount())},
        {"lbSize", QStringLiteral("Size: %1 bytes").arg(QFileInfo(path).size())},
        {"lbCRC", QStringLiteral("CRCs: No")},
        {"lbEncoder", QStringLiteral("Encod by: LAME 3.100")},
        {"lbType", QStringLiteral("MPEG 1 Layer III")},
    };
    for (const auto& [control, expected] : rows)
        EXPECT_EQ(shownText(d.form, QString::fromLatin1(control)), expected) << control;
    EXPECT_TRUE(d.form.cbID3v1Tag->isChecked());
    EXPECT_TRUE(d.form.cbID3v2Tag->isChecked());
    EXPECT_TRUE(d.form.btnCopyTo->isEnabled() && d.form.btnCopyFrom->isEnabled());
    // The frame count takes in lame's own info frame, which ffprobe does not count as audio.
    const testsupport::ProcessResult packets = testsupport::runProcess(
        QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                                    QStringLiteral("-select_streams"), QStringLiteral("a"), QStringLiteral("-show_entries"),
                                    QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"),
                                    QStringLiteral("csv=p=0"), path});
    ASSERT_TRUE(packets.ok());
    EXPECT_NEAR(double(d.reader.FrameCount()), QString::fromLatin1(packets.out).remove(u',').trimmed().toDouble(), 1);
}

TEST_F(MpegDialog, ChecksEnableTheirGroupsAndCopyButtonsAndCopyTakesTheGenreByName)
{
    tagtest::ShownMpeg d(g_corpus.path(QStringLiteral("v1.mp3")));
    auto& f = d.form;
    EXPECT_TRUE(f.cbID3v1Tag->isChecked());
    EXPECT_FALSE(f.cbID3v2Tag->isChecked());
    EXPECT_FALSE(f.Tag2_Title->isEnabled());
    EXPECT_FALSE(f.btnCopyTo->isEnabled());
    EXPECT_TRUE(f.btnCopyFrom->isEnabled());
    f.btnCopyFrom->click();
    EXPECT_TRUE(f.cbID3v2Tag->isChecked());
    EXPECT_TRUE(f.Tag2_Title->isEnabled());
    EXPECT_EQ(f.Tag2_Title->text(), QStringLiteral("Only v1"));
    EXPECT_EQ(f.Tag2_Genre->currentText(), QStringLiteral("Jazz"));
    EXPECT_TRUE(f.btnCopyTo->isEnabled());

    f.Tag2_Genre->setEditText(QStringLiteral("Rock"));
    f.Tag2_Title->setText(QStringLiteral("From v2"));
    f.btnCopyTo->click();
    EXPECT_EQ(f.Tag1_Title->text(), QStringLiteral("From v2"));
    EXPECT_EQ(f.Tag1_Genre->currentText(), QStringLiteral("Rock"));
    f.Tag2_Genre->setEditText(QStringLiteral("Not a listed genre"));
    f.btnCopyTo->click();
    EXPECT_EQ(f.Tag1_Genre->currentIndex(), 0) << "a name the list lacks selects the empty entry";

    f.cbID3v1Tag->click();
    EXPECT_FALSE(f.Tag1_Title->isEnabled());
    EXPECT_FALSE(f.btnCopyFrom->isEnabled());
    // Undo Changes fills the form again from the file.
    f.btnUndo->click();
    EXPECT_TRUE(f.cbID3v1Tag->isChecked());
    EXPECT_FALSE(f.cbID3v2Tag->isChecked());
    EXPECT_EQ(f.Tag1_Title->text(), QStringLiteral("Only v1"));

    // The ID3v1 genre is picked, never typed; the empty entry comes first.
    EXPECT_EQ(f.Tag1_Genre->itemText(0), QString());
    EXPECT_EQ(f.Tag1_Genre->count(), audiotags::MAX_MUSIC_GENRES + 1);
    const int before = f.Tag1_Genre->currentIndex();
    f.Tag1_Genre->setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    QCoreApplication::sendEvent(f.Tag1_Genre, &key);
    EXPECT_EQ(f.Tag1_Genre->currentIndex(), before);
}

namespace {

struct UpdateCase {
    const char* name;
    const char* file;
    std::function<void(audiotags::TMPEGFileInfoForm&)> change;
    // Frames and ID3v1 fields expected to differ, with what mutagen must then show.
    std::function<void(const QJsonObject& before, const QJsonObject& after)> check;
    QStringList changedFrames;
};

// Frames of one ID as a sorted list of their JSON texts: their order carries nothing.
QStringList framesOf(const QJsonObject& dump, const QString& id)
{
    QStringList out;
    for (const QJsonValue v : dump[QStringLiteral("id3")][QStringLiteral("frames")][id].toArray())
        out << QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    out.sort();
    return out;
}

void sameExcept(const QJsonObject& before, const QJsonObject& after, const QStringList& changed)
{
    const QJsonObject a = before[QStringLiteral("id3")][QStringLiteral("frames")].toObject();
    const QJsonObject b = after[QStringLiteral("id3")][QStringLiteral("frames")].toObject();
    for (const QString& id : a.keys() + b.keys())
        if (!changed.contains(id)) {
            EXPECT_EQ(framesOf(before, id), framesOf(after, id)) << id.toStdString();
        }
}

} // namespace

TEST_F(MpegDialog, UpdateWritesTheChangeAndKeepsEverythingElse)
{
    auto frames = [](const QJsonObject& m) { return m[QStringLiteral("id3")][QStringLiteral("frames")].toObject(); };
    auto v1 = [](const QJsonObject& m) { return m[QStringLiteral("id3v1")].toObject(); };
    const std::vector<UpdateCase> cases = {
        {"v2 title", "full.mp3", [](auto& f) { f.Tag2_Title->setText(QStringLiteral("Neuer Titel ü")); },
         [&](const QJsonObject& b, const QJsonObject& a) {
             EXPECT_EQ(first(frames(a), "TIT2"), QStringLiteral("Neuer Titel ü"));
             EXPECT_EQ(v1(a), v1(b));
         },
         {QStringLiteral("TIT2")}},
        {"v1 artist", "full.mp3", [](auto& f) { f.Tag1_Artist->setText(QStringLiteral("Other")); },
         [&](const QJsonObject&, const QJsonObject& a) {
             EXPECT_EQ(v1(a)[QStringLiteral("TPE1")][0].toString(), QStringLiteral("Other"));
         },
         {}},
        {"v2 genre", "lame.mp3", [](auto& f) { f.Tag2_Genre->setEditText(QStringLiteral("Jazz")); },
         [&](const QJsonObject&, const QJsonObject& a) { EXPECT_EQ(first(frames(a), "TCON"), QStringLiteral("Jazz")); },
         {QStringLiteral("TCON")}},
        {"v1 no genre", "lame.mp3", [](auto& f) { f.Tag1_Genre->setCurrentIndex(0); },
         [&](const QJsonObject&, const QJsonObject& a) { EXPECT_EQ(v1(a)[QStringLiteral("genre_byte")].toInt(), 255); },
         {}},
        {"untouched 5/12 and (13)", "ref.mp3", [](auto&) {},
         [&](const QJsonObject& b, const QJsonObject& a) {
             EXPECT_EQ(first(frames(a), "TRCK"), QStringLiteral("5/12"));
             EXPECT_EQ(a[QStringLiteral("id3")][QStringLiteral("genre_raw")], b[QStringLiteral("id3")][QStringLiteral("genre_raw")]);
         },
         {}},
        {"untouched (13)Pop", "refpop.mp3", [](auto&) {},
         [&](const QJsonObject& b, const QJsonObject& a) {
             EXPECT_EQ(a[QStringLiteral("id3")][QStringLiteral("genre_raw")].toString(), QStringLiteral("(13)Pop"));
             EXPECT_EQ(a[QStringLiteral("id3")][QStringLiteral("genre_raw")], b[QStringLiteral("id3")][QStringLiteral("genre_raw")]);
         },
         {}},
        {"untouched genre byte 200", "genre200.mp3", [](auto&) {},
         [&](const QJsonObject&, const QJsonObject& a) { EXPECT_EQ(v1(a)[QStringLiteral("genre_byte")].toInt(), 200); },
         {}},
        {"both unchecked", "full.mp3",
         [](auto& f) {
             f.cbID3v1Tag->click();
             f.cbID3v2Tag->click();
         },
         [&](const QJsonObject&, const QJsonObject& a) {
             EXPECT_TRUE(a[QStringLiteral("id3")].isNull());
             EXPECT_FALSE(a.contains(QStringLiteral("id3v1")));
         },
         {QStringLiteral("*")}},
        {"v2 added from v1", "v1.mp3", [](auto& f) { f.btnCopyFrom->click(); },
         [&](const QJsonObject&, const QJsonObject& a) {
             EXPECT_EQ(first(frames(a), "TIT2"), QStringLiteral("Only v1"));
             EXPECT_EQ(first(frames(a), "TCON"), QStringLiteral("Jazz"));
         },
         {QStringLiteral("*")}},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = g_corpus.copyOf(QString::fromLatin1(c.file));
        const QJsonObject before = mutagenDump(path);
        const QString md5 = decodedMd5(path);
        {
            tagtest::ShownMpeg d(path);
            c.change(d.form);
            d.form.btnUpdate->click();
            EXPECT_FALSE(d.form.isVisible()) << "Update closes the dialog";
            EXPECT_EQ(d.messages.texts, QStringList());
        }
        const QJsonObject after = mutagenDump(path);
        c.check(before, after);
        if (!c.changedFrames.contains(QStringLiteral("*")))
            sameExcept(before, after, c.changedFrames);
        EXPECT_EQ(decodedMd5(path), md5);
        const testsupport::ProcessResult listed = testsupport::runProcess(QStringLiteral("mid3v2"), {QStringLiteral("-l"), path});
        EXPECT_TRUE(listed.ok()) << listed.err.toStdString();
    }
}

TEST_F(MpegDialog, AFailedWriteLeavesTheFileAsItWasAndSaysSo)
{
    struct FailCase {
        const char* name;
        const char* file;
        std::function<void(audiotags::TMPEGFileInfoForm&)> change;
        QStringList messages;
        // Where the writes start to fail: this many bytes past the start of the file written,
        // or (when negative) past the old file's end, so that a same-size write at its end goes through.
        std::int64_t failAfter = 100;
    };
    const std::vector<FailCase> cases = {
        {"v2 grows past its room", "full.mp3",
         [](auto& f) { f.Tag2_Comment->setPlainText(QString(5000, u'x')); },
         {QStringLiteral("Can't update ID3v1 tag of an opened MPEG file."),
          QStringLiteral("Can't reconstruct ID3v2 tag of an opened MPEG file.")},
         100},
        {"v2 added", "v1.mp3",
         [](auto& f) {
             f.cbID3v1Tag->click();
             f.cbID3v2Tag->click();
             f.Tag2_Title->setText(QStringLiteral("new"));
         },
         {QStringLiteral("Can't remove ID3v1 tag of an opened MPEG file."),
          QStringLiteral("Can't add ID3v2 tag to an opened MPEG file.")},
         100},
        {"v2 removed", "full.mp3",
         [](auto& f) {
             f.cbID3v1Tag->click();
             f.cbID3v2Tag->click();
         },
         {QStringLiteral("Can't remove ID3v1 tag of an opened MPEG file."),
          QStringLiteral("Can't remove ID3v2 tag of an opened MPEG file.")},
         100},
        // ID3v1 alone would be rewritten in place and the grown ID3v2 through a new file: the
        // failure in the new file leaves neither tag changed.
        {"v1 fits, v2 grows, the write fails part-way", "full.mp3",
         [](auto& f) {
             f.Tag1_Title->setText(QStringLiteral("new v1 title"));
             f.Tag2_Comment->setPlainText(QString(5000, u'x'));
         },
         {QStringLiteral("Can't update ID3v1 tag of an opened MPEG file."),
          QStringLiteral("Can't reconstruct ID3v2 tag of an opened MPEG file.")},
         -200},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = g_corpus.copyOf(QString::fromLatin1(c.file));
        const QByteArray before = readFile(path);
        {
            tagtest::ShownMpeg d(path);
            c.change(d.form);
            gui::testhooks::failWritesAfter(c.failAfter >= 0 ? c.failAfter : before.size() - c.failAfter);
            d.form.btnUpdate->click();
            gui::testhooks::failWritesAfter(-1);
            EXPECT_EQ(d.messages.texts, c.messages);
        }
        EXPECT_TRUE(readFile(path) == before) << "the file changed";
    }
}
