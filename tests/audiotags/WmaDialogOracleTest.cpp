// The WMA information dialog over files ffmpeg made (and mutagen retyped): what it shows
// against mutagen, Update round trips, and Update held back until the attributes loaded.
#include "platform/gui/core/FileIO.h"
#include "tests/audiotags/DialogSupport.h"
#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QPushButton>

#include <functional>

using namespace tagtest;

namespace {

Corpus g_corpus;

// mutagen's attributes as "name type value" lines, sorted.
QStringList attributes(const QString& path)
{
    QStringList out;
    for (const QJsonValue a : mutagenDump(path)[QStringLiteral("asf")].toArray())
        out << a[0].toString() + u' ' + a[1].toString() + u' ' + a[2].toString();
    out.sort();
    return out;
}

QString attribute(const QString& path, const QString& name)
{
    for (const QString& line : attributes(path))
        if (line.section(u' ', 0, 0) == name)
            return line.section(u' ', 2);
    return {};
}

// The length line of a file of these seconds.
QString lengthText(double seconds)
{
    return QStringLiteral("Length: 0:%1").arg(qRound(seconds), 2, 10, QLatin1Char('0'));
}

class WmaDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_corpus.make(QStringLiteral("wma corpus"));
        QStringList args{QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("128k")};
        for (const char* m : {"title=Title", "artist=Artist", "album=Album", "genre=Genre X", "track=7",
                              "comment=A comment", "composer=Composer", "copyright=2001 Maker"})
            args << QStringLiteral("-metadata") << QString::fromLatin1(m);
        ASSERT_FALSE(makeWithFfmpeg(g_corpus.dir, QStringLiteral("tagged.wma"), args, 3.0).isEmpty());
        // Attributes as other programs type them: a numeric track, a year, lyrics.
        ASSERT_TRUE(QFile::copy(g_corpus.path(QStringLiteral("tagged.wma")), g_corpus.path(QStringLiteral("typed.wma"))));
        const testsupport::ProcessResult r = testsupport::runProcess(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, mutagen.asf as a\n"
                            "f = a.ASF(sys.argv[1])\n"
                            "f['WM/TrackNumber'] = [a.ASFDWordAttribute(9)]\n"
                            "f['WM/Year'] = ['1999']\n"
                            "f['WM/Lyrics'] = ['la la\\nla']\n"
                            "f.save()\n"),
             g_corpus.path(QStringLiteral("typed.wma"))});
        ASSERT_TRUE(r.ok()) << r.err.toStdString();
    }
};

} // namespace

TEST_F(WmaDialog, ShowsWhatMutagenReads)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString path = g_corpus.path(QStringLiteral("typed.wma"));
    const QJsonObject info = mutagenDump(path)[QStringLiteral("info")].toObject();
    ShownWma d(path);
    ASSERT_TRUE(d.reader.Valid());
    EXPECT_EQ(d.messages.texts, QStringList());
    const std::vector<std::pair<const char*, QString>> rows = {
        {"fTitle", attribute(path, QStringLiteral("Title"))},
        {"fArtist", attribute(path, QStringLiteral("Author"))},
        {"fAlbum", attribute(path, QStringLiteral("WM/AlbumTitle"))},
        {"fGenre", attribute(path, QStringLiteral("WM/Genre"))},
        {"fComposer", attribute(path, QStringLiteral("WM/Composer"))},
        {"fCopyright", attribute(path, QStringLiteral("Copyright"))},
        {"fComments", attribute(path, QStringLiteral("Description"))},
        {"fYear", QStringLiteral("1999")},
        {"fTrack", QStringLiteral("9")},
        {"fLyrics", QStringLiteral("la la\nla")},
        {"lbSamplingrate", QStringLiteral("Samplingrate: %1 Hz").arg(info[QStringLiteral("sample_rate")].toInt())},
        {"lbChannels", QStringLiteral("Channels: %1").arg(info[QStringLiteral("channels")].toInt())},
        {"lbBitrate", QStringLiteral("Bitrate: 128 KBPS")},
        {"lbLength", lengthText(info[QStringLiteral("length")].toDouble())},
        {"lbSize", QStringLiteral("File Size: %1 bytes").arg(QLocale().toString(QFileInfo(path).size()))},
        {"lbVBR", QStringLiteral("VBR: No")},
    };
    for (const auto& [control, expected] : rows)
        EXPECT_EQ(shownText(d.form, QString::fromLatin1(control)), expected) << control;
    EXPECT_TRUE(d.form.btnUpdate->isEnabled());
    QLocale::setDefault(QLocale::system());
}

TEST_F(WmaDialog, TheLengthIsThePlayTimeAndTheLibraryVersionShowsOnlyWhereTheFileNamesIt)
{
    const struct {
        const char* name;
        double seconds;
        const char* version;  // WMFSDKVersion stored by mutagen; none when empty
    } cases[] = {{"long.wma", 16.02, ""}, {"versioned.wma", 3.0, "12.0.1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString path = makeWithFfmpeg(g_corpus.dir, name, {QStringLiteral("-c:a"), QStringLiteral("wmav2"),
                                                                 QStringLiteral("-b:a"), QStringLiteral("128k")},
                                            c.seconds);
        ASSERT_FALSE(path.isEmpty());
        if (*c.version) {
            ASSERT_TRUE(runTool(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys, mutagen.asf as a\nf = a.ASF(sys.argv[1])\n"
                                                "f['WMFSDKVersion'] = [sys.argv[2]]\nf.save()\n"),
                                 path, QString::fromLatin1(c.version)}));
        }
        const double length = mutagenDump(path)[QStringLiteral("info")].toObject()[QStringLiteral("length")].toDouble();
        ASSERT_NEAR(length, c.seconds, 0.1);
        ShownWma d(path);
        EXPECT_EQ(d.messages.texts, QStringList());
        EXPECT_EQ(shownText(d.form, QStringLiteral("lbLength")), lengthText(length));
        EXPECT_EQ(d.form.lbVersion->isHidden(), !*c.version);
        if (*c.version) {
            EXPECT_EQ(d.form.lbVersion->text(), QStringLiteral("WMFSDK Version: ") + QString::fromLatin1(c.version));
        }
    }
}

TEST_F(WmaDialog, UpdateWritesTheChangeAndKeepsEveryOtherAttributeAsStored)
{
    struct Case {
        const char* name;
        std::function<void(audiotags::TWMAInfoForm&)> change;
        QStringList gone, added;  // mutagen lines "name type value"
    };
    const QString longText(300, u'x');
    const std::vector<Case> cases = {
        {"title", [](auto& f) { f.fTitle->setText(QStringLiteral("Neuer Titel ü")); },
         {QStringLiteral("Title ASFUnicodeAttribute Title")}, {QStringLiteral("Title ASFUnicodeAttribute Neuer Titel ü")}},
        {"untouched", [](auto&) {}, {}, {}},
        {"a genre longer than 255 characters goes whole", [&](auto& f) { f.fGenre->setText(longText); },
         {QStringLiteral("WM/Genre ASFUnicodeAttribute Genre X")}, {QStringLiteral("WM/Genre ASFUnicodeAttribute ") + longText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = g_corpus.copyOf(QStringLiteral("typed.wma"));
        const QStringList before = attributes(path);
        const QString md5 = decodedMd5(path);
        {
            ShownWma d(path);
            c.change(d.form);
            d.form.btnUpdate->click();
            EXPECT_FALSE(d.form.isVisible());
            EXPECT_EQ(d.messages.texts, QStringList());
        }
        EXPECT_EQ(attributes(path), changedLines(before, c.gone, c.added));
        EXPECT_EQ(decodedMd5(path), md5);
    }
}

TEST_F(WmaDialog, UpdateWaitsForALoadThatWorkedAndAFailedSaveLeavesTheFile)
{
    // The file changed between the header read and the attribute load: nothing to save over.
    {
        const QString path = g_corpus.copyOf(QStringLiteral("tagged.wma"));
        audiotags::TWMAfile reader;
        ASSERT_TRUE(reader.LoadStreamFile(path));
        writeFile(QFileInfo(path).path(), QFileInfo(path).fileName(), QByteArray(4096, 'j'));
        Messages messages;
        audiotags::TWMAInfoForm form;
        form.SetSource(path, reader);
        form.show();
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Could Not Load Tags!")});
        EXPECT_FALSE(form.btnUpdate->isEnabled());
        EXPECT_EQ(form.fTitle->text(), QString());
        form.hide();
    }
    const QString path = g_corpus.copyOf(QStringLiteral("tagged.wma"));
    const QByteArray before = readFile(path);
    {
        ShownWma d(path);
        d.form.fTitle->setText(QStringLiteral("changed"));
        gui::testhooks::failWritesAfter(100);
        d.form.btnUpdate->click();
        gui::testhooks::failWritesAfter(-1);
        ASSERT_EQ(d.messages.texts.size(), 1);
        EXPECT_TRUE(d.messages.texts[0].startsWith(QStringLiteral("Could not save Tags ! ("))) << d.messages.texts[0].toStdString();
        EXPECT_FALSE(d.form.isVisible()) << "the dialog closes after a failure too";
    }
    EXPECT_TRUE(readFile(path) == before);
}
