// The Ogg Vorbis information dialog over files oggenc and vorbiscomment made (and a few built
// here for lengths and vendors): what it shows, Add New's refusals, and Update round trips.
#include "platform/gui/core/FileIO.h"
#include "tests/audiotags/DialogSupport.h"
#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace tagtest;

namespace {

Corpus g_corpus;

// vorbiscomment -l: the comments as NAME=value lines, names upper-cased, sorted.
QStringList listed(const QString& path)
{
    const testsupport::ProcessResult r =
        testsupport::runProcess(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), path});
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    QStringList lines;
    for (const QString& line : QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts))
        lines << line.section(u'=', 0, 0).toUpper() + u'=' + line.section(u'=', 1);
    lines.sort();
    return lines;
}

class OggDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("oggenc"), QStringLiteral("vorbis-tools")));
        g_corpus.make(QStringLiteral("ogg corpus"));
        const QString wav = g_corpus.path(QStringLiteral("tone.wav"));
        ASSERT_TRUE(testsupport::makeSound(wav, {QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"),
                                                 QStringLiteral("440")}));
        ASSERT_TRUE(runTool(QStringLiteral("oggenc"),
                        {QStringLiteral("-Q"), QStringLiteral("-t"), QStringLiteral("Title"), QStringLiteral("-a"),
                         QStringLiteral("Artist"), QStringLiteral("-l"), QStringLiteral("Album"), QStringLiteral("-N"),
                         QStringLiteral("7"), QStringLiteral("-G"), QStringLiteral("Genre X"), QStringLiteral("-d"),
                         QStringLiteral("2001"), QStringLiteral("-c"), QStringLiteral("COMMENT=A comment"),
                         QStringLiteral("-c"), QStringLiteral("MOOD=calm"), QStringLiteral("-c"),
                         QStringLiteral("MOOD=happy"), QStringLiteral("-c"), QStringLiteral("PERFORMER=Band"), wav,
                         QStringLiteral("-o"), g_corpus.path(QStringLiteral("tagged.ogg"))}));
        // Track texts other programs write: a number past 255, a number with its total.
        for (const auto& [name, track] : {std::pair{"track300.ogg", "300"}, {"track3of12.ogg", "3/12"}}) {
            ASSERT_TRUE(QFile::copy(g_corpus.path(QStringLiteral("tagged.ogg")), g_corpus.path(QString::fromLatin1(name))));
            ASSERT_TRUE(runTool(QStringLiteral("vorbiscomment"),
                            {QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("TITLE=T"), QStringLiteral("-t"),
                             QStringLiteral("TRACKNUMBER=") + QString::fromLatin1(track), QStringLiteral("-t"),
                             QStringLiteral("MOOD=calm"), g_corpus.path(QString::fromLatin1(name))}));
        }
    }
};

} // namespace

TEST_F(OggDialog, ShowsWhatMutagenReads)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString path = g_corpus.path(QStringLiteral("tagged.ogg"));
    const QJsonObject m = mutagenDump(path);
    const QJsonObject info = m[QStringLiteral("info")].toObject();
    auto comment = [&](const char* name) {
        QStringList values;
        for (const QJsonValue c : m[QStringLiteral("vorbis")][QStringLiteral("comments")].toArray())
            if (c[0].toString().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                values << c[1].toString();
        return values;
    };
    ShownOgg d(path);
    ASSERT_TRUE(d.reader.IsValidStream());
    const std::vector<std::pair<const char*, QString>> rows = {
        {"Tag_Title", comment("title").value(0)},
        {"Tag_Artist", comment("artist").value(0)},
        {"Tag_Album", comment("album").value(0)},
        {"Tag_Date", comment("date").value(0)},
        {"Tag_Genre", comment("genre").value(0)},
        {"Tag_TrackNo", comment("tracknumber").value(0)},
        {"Tag_Comment", comment("comment").value(0)},
        {"lbSamplingRate", QStringLiteral("Sampling rate: %1 Hz").arg(info[QStringLiteral("sample_rate")].toInt())},
        {"lbChannels", QStringLiteral("Channels: %1").arg(info[QStringLiteral("channels")].toInt())},
        {"lbNominalBitrate", QStringLiteral("Nominal bitrate: %1 kbps").arg(info[QStringLiteral("bitrate")].toInt() / 1000)},
        {"lbSerialNo", QStringLiteral("Serial number: %1").arg(qint64(info[QStringLiteral("serial")].toDouble()))},
        {"lbLength", QStringLiteral("Length: 0:%1").arg(int(info[QStringLiteral("length")].toDouble()), 2, 10, QLatin1Char('0'))},
        {"lbFileSize", QStringLiteral("File size: %1 bytes").arg(QLocale().toString(QFileInfo(path).size()))},
        {"lbVersion", QStringLiteral("Version: 0")},
        {"lbVendor", QStringLiteral("Vendor:")},
    };
    for (const auto& [control, expected] : rows)
        EXPECT_EQ(shownText(d.form, QString::fromLatin1(control)), expected) << control;
    // Every comment of another name is listed, repeats included; PERFORMER, kept apart from
    // ARTIST by the reader and writer, is not (Add New refuses it as predefined).
    QStringList extra;
    for (int i = 0; i < d.form.ExtraTagList->count(); ++i)
        extra << d.form.ExtraTagList->item(i)->text();
    EXPECT_EQ(extra, (QStringList{QStringLiteral("MOOD=calm"), QStringLiteral("MOOD=happy")}));
    QLocale::setDefault(QLocale::system());
}

TEST_F(OggDialog, LengthsAndVendorLines)
{
    struct Case {
        qint64 seconds;
        QByteArray vendor;
        QString length, vendor1, vendor2;
    };
    const std::vector<Case> cases = {
        {75, "short vendor", QStringLiteral("Length: 1:15"), QStringLiteral("short vendor"), QString()},
        {754, "abcdefgh ijklmnopq r tuvwxyzA", QStringLiteral("Length: 12:34"), QStringLiteral("abcdefgh ijklmnopq r"),
         QStringLiteral("tuvwxyzA")},
        // An hour or more: whole minutes, no wrap at the hour.
        {3700, "Xiph.Org libVorbis I 20200704 (Reducing Environment)", QStringLiteral("Length: 61:40"),
         QStringLiteral("Xiph.Org libVorbis I"), QStringLiteral("20200704 (Reducing Enviro")},
        {9, "abcdefghijklmnopqrstuvwxyz0123", QStringLiteral("Length: 0:09"), QString(),
         QStringLiteral("abcdefghijklmnopqrstuvwxy")},
    };
    const QString dir = testsupport::makeTempDir(QStringLiteral("built"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const QString path = writeFile(dir, QStringLiteral("%1.ogg").arg(c.seconds),
                                       oggFile(commentPacket(c.vendor, {"TITLE=x"}), c.seconds * 44100));
        ShownOgg d(path);  // a header-only file: its length comes from the last granule
        EXPECT_EQ(d.form.lbLength->text(), c.length);
        EXPECT_EQ(d.form.lbVendor1->text(), c.vendor1);
        EXPECT_EQ(d.form.lbVendor2->text(), c.vendor2);
    }
}

TEST_F(OggDialog, AddNewRefusesNamesTheListCannotTake)
{
    struct Case {
        const char* name;
        const char* value;
        QStringList messages;
        bool added;
    };
    const QString predefined = QStringLiteral("Can't add predefined TAG ID.");
    const QString duplicate = QStringLiteral("Duplicate TAG ID.");
    const QString invalid = QStringLiteral("Invalid TAG ID: use letters, digits and signs from space to \"}\", without \"=\".");
    const std::vector<Case> cases = {
        {"artist", "x", {predefined}, false},
        {"Performer", "x", {predefined}, false},
        {"description", "x", {predefined}, false},
        {"mood", "x", {duplicate}, false},  // the file has MOOD already
        {"A=B", "x", {invalid}, false},
        {"CAF\xc3\x89", "x", {invalid}, false},
        {"tab\there", "x", {invalid}, false},
        {"", "x", {}, false},
        {"EMPTY", "   ", {}, false},
        {"label", "Some Label", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownOgg d(g_corpus.copyOf(QStringLiteral("tagged.ogg")));
        const int before = d.form.ExtraTagList->count();
        QStringList captions;
        gui::MessageBoxAnswerer errors([&](const gui::MessageBoxRequest& r) {
            captions << r.caption;
            d.messages.texts << r.text;
            return gui::mrOk;
        });
        QTimer::singleShot(0, &d.form, [&] {
            d.form.TAGEditForm->TAGName->setText(QString::fromUtf8(c.name));
            d.form.TAGEditForm->TAGMemo->setPlainText(QString::fromUtf8(c.value));
            d.form.TAGEditForm->btnOK->click();
        });
        d.form.btnAddNew->click();
        EXPECT_EQ(d.messages.texts, c.messages);
        for (const QString& caption : captions) {
            EXPECT_EQ(caption, QStringLiteral("Error"));
        }
        EXPECT_EQ(d.form.ExtraTagList->count(), before + (c.added ? 1 : 0));
        if (c.added) {
            EXPECT_EQ(d.form.ExtraTagList->item(before)->text(), QStringLiteral("LABEL=Some Label"));
        }
    }
    // Cancel adds nothing; the editor keeps what was typed last.
    ShownOgg d(g_corpus.copyOf(QStringLiteral("tagged.ogg")));
    const int before = d.form.ExtraTagList->count();
    QTimer::singleShot(0, &d.form, [&] {
        d.form.TAGEditForm->TAGName->setText(QStringLiteral("label"));
        d.form.TAGEditForm->btnCancel->click();
    });
    d.form.btnAddNew->click();
    QTimer::singleShot(0, &d.form, [&] { d.form.TAGEditForm->btnCancel->click(); });
    d.form.btnAddNew->click();
    EXPECT_EQ(d.form.ExtraTagList->count(), before);
    EXPECT_EQ(d.form.TAGEditForm->TAGName->text(), QStringLiteral("label"));
}

TEST_F(OggDialog, UpdateWritesTheChangeAndKeepsEverythingElse)
{
    struct Case {
        const char* name;
        const char* file;
        std::function<void(audiotags::TOggVorbisInfoForm&)> change;
        QStringList gone, added;  // comment lines, NAME=value
    };
    const std::vector<Case> cases = {
        {"title", "tagged.ogg", [](auto& f) { f.Tag_Title->setText(QStringLiteral("Neuer Titel ü")); },
         {QStringLiteral("TITLE=Title")}, {QStringLiteral("TITLE=Neuer Titel ü")}},
        {"genre", "tagged.ogg", [](auto& f) { f.Tag_Genre->setEditText(QStringLiteral("Jazz")); },
         {QStringLiteral("GENRE=Genre X")}, {QStringLiteral("GENRE=Jazz")}},
        {"track", "tagged.ogg", [](auto& f) { f.Tag_TrackNo->setText(QStringLiteral("8")); },
         {QStringLiteral("TRACKNUMBER=7")}, {QStringLiteral("TRACKNUMBER=8")}},
        {"one deleted", "tagged.ogg",
         [](auto& f) {
             f.ExtraTagList->setCurrentRow(1);
             f.btnDelete->click();
         },
         {QStringLiteral("MOOD=happy")}, {}},
        {"all", "tagged.ogg", [](auto& f) { f.btnDeleteAll->click(); },
         {QStringLiteral("MOOD=calm"), QStringLiteral("MOOD=happy")}, {}},
        {"added", "tagged.ogg",
         [](auto& f) {
             QTimer::singleShot(0, &f, [&f] {
                 f.TAGEditForm->TAGName->setText(QStringLiteral("Label"));
                 f.TAGEditForm->TAGMemo->setPlainText(QStringLiteral("Tiny Records"));
                 f.TAGEditForm->btnOK->click();
             });
             f.btnAddNew->click();
         },
         {}, {QStringLiteral("LABEL=Tiny Records")}},
        {"untouched 300", "track300.ogg", [](auto&) {}, {}, {}},
        {"untouched 3/12", "track3of12.ogg", [](auto&) {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = g_corpus.copyOf(QString::fromLatin1(c.file));
        const QStringList before = listed(path);
        const QString md5 = decodedMd5(path);
        {
            ShownOgg d(path);
            c.change(d.form);
            d.form.btnUpdate->click();
            EXPECT_FALSE(d.form.isVisible());
            EXPECT_EQ(d.messages.texts, QStringList());
        }
        EXPECT_EQ(listed(path), changedLines(before, c.gone, c.added));
        EXPECT_EQ(decodedMd5(path), md5);
    }
}

TEST_F(OggDialog, AFailedWriteLeavesTheFileAsItWasAndSaysSo)
{
    const QString path = g_corpus.copyOf(QStringLiteral("tagged.ogg"));
    const QByteArray before = readFile(path);
    {
        ShownOgg d(path);
        d.form.Tag_Title->setText(QStringLiteral("changed"));
        gui::testhooks::failWritesAfter(100);
        d.form.btnUpdate->click();
        gui::testhooks::failWritesAfter(-1);
        EXPECT_EQ(d.messages.texts, QStringList{QStringLiteral("Can't update the tag of an opened OGG file.")});
        EXPECT_FALSE(d.form.isVisible());
    }
    EXPECT_TRUE(readFile(path) == before);
}
