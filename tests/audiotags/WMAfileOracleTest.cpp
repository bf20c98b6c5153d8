// WMA files made by ffmpeg and enriched by mutagen: TWMAfile against ffprobe, and the
// attribute module's load and save checked by mutagen, the audio left alone.
#include "audiotags/WMAfile.h"
#include "audiotags/WmaAttributes.h"

#include "platform/asf/AsfHeader.h"
#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/Result.h"
#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace audiotags;
using namespace tagtest;

namespace {

QString makeWma(const QString& dir, const QString& codec, int rate, int channels, const QString& bitrate)
{
    return makeWithFfmpeg(dir, QStringLiteral("f.wma"),
                          {QStringLiteral("-c:a"), codec, QStringLiteral("-b:a"), bitrate, QStringLiteral("-metadata"),
                           QStringLiteral("title=Fftitle"), QStringLiteral("-metadata"), QStringLiteral("artist=Ffartist")},
                          2.0, rate, channels);
}

const char* kEnrich = R"(
import sys
from mutagen.asf import ASF, ASFDWordAttribute, ASFBoolAttribute, ASFQWordAttribute, ASFByteArrayAttribute
f = ASF(sys.argv[1])
f.tags['WM/TrackNumber'] = [ASFDWordAttribute(7)]
f.tags['WM/Lyrics'] = ['ly ' * 13400]
f.tags['WM/Composer'] = ['Cömposer ☃']
f.tags['WM/Year'] = ['2004']
f.tags['WM/ENCODEDBY'] = ['first', 'second']
f.tags['WM/Flag'] = [ASFBoolAttribute(True)]
f.tags['WM/Big'] = [ASFQWordAttribute(1 << 40)]
f.tags['WM/Blob'] = [ASFByteArrayAttribute(b'\x00\x01\x02')]
f.tags['WMFSDKVersion'] = ['12.0.1']
f.save()
)";

QJsonArray asfAttributes(const QString& path)
{
    return mutagenDump(path).value(QStringLiteral("asf")).toArray();
}

QStringList valuesOf(const QJsonArray& attrs, const QString& name)
{
    QStringList out;
    for (const QJsonValue& v : attrs)
        if (v.toArray().at(0).toString() == name)
            out << v.toArray().at(1).toString() + QLatin1Char(':') + v.toArray().at(2).toString();
    return out;
}

} // namespace

struct WmaCase {
    const char* codec;
    int rate;
    int channels;
    const char* bitrate;
};

class WMAfileOracle : public ::testing::TestWithParam<WmaCase> {};

TEST_P(WMAfileOracle, StreamFactsEqualFfprobes)
{
    const WmaCase& c = GetParam();
    const QString path = makeWma(testsupport::makeTempDir(), QLatin1String(c.codec), c.rate, c.channels,
                                 QLatin1String(c.bitrate));
    TWMAfile w;
    ASSERT_TRUE(w.LoadStreamFile(path));
    ASSERT_TRUE(w.Valid());
    const QJsonObject probe = testsupport::ffprobe(path);
    const QJsonObject stream = probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
    EXPECT_EQ(w.Channels(), stream.value(QStringLiteral("channels")).toInt());
    EXPECT_EQ(w.SampleRate(), stream.value(QStringLiteral("sample_rate")).toString().toInt());
    EXPECT_EQ(w.BitRate(), stream.value(QStringLiteral("bit_rate")).toString().toInt() / 1000);
    EXPECT_EQ(w.Title(), QStringLiteral("Fftitle"));
    EXPECT_EQ(w.Artist(), QStringLiteral("Ffartist"));
    // The header's play duration less its preroll, as ffprobe and mutagen read it (the estimate
    // from the size at the maximum bit rate ran 8-37 % long on short files).
    const double ffDuration = probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    EXPECT_NEAR(w.Duration(), ffDuration, 0.002);
    EXPECT_NEAR(w.Duration(), tagtest::mutagenDump(path).value(QStringLiteral("info")).toObject().value(QStringLiteral("length")).toDouble(),
                0.002);
}

INSTANTIATE_TEST_SUITE_P(Files, WMAfileOracle,
                         ::testing::Values(WmaCase{"wmav2", 44100, 2, "128k"}, WmaCase{"wmav2", 22050, 1, "32k"},
                                           WmaCase{"wmav1", 48000, 2, "96k"}, WmaCase{"wmav2", 8000, 1, "24k"}));

TEST(WmaAttributesOracle, LoadShowsEveryTypeAndSaveKeepsWhatItDidNotChange)
{
    const QString path = makeWma(testsupport::makeTempDir(), QStringLiteral("wmav2"), 44100, 2, QStringLiteral("64k"));
    ASSERT_TRUE(testsupport::mutagen(QString::fromUtf8(kEnrich), path).ok());
    const QString md5 = decodedMd5(path);
    QStringList messages;
    SetWmaMessageHandler([&](const QString& m) { messages << m; });

    TTagsData d;
    ASSERT_TRUE(LoadWmaAttributes(path, d));
    EXPECT_EQ(d.Title, QStringLiteral("Fftitle"));
    EXPECT_EQ(d.Author, QStringLiteral("Ffartist"));
    EXPECT_EQ(d.TrackNumber, QStringLiteral("7")) << "a DWORD track number is shown";
    EXPECT_EQ(d.Lyrics.size(), 3 * 13400);
    EXPECT_EQ(d.Composer, QString::fromUtf8("Cömposer ☃"));
    EXPECT_EQ(d.EncodedBy, QStringLiteral("first"));
    EXPECT_EQ(d.SdkVersion, QStringLiteral("12.0.1"));
    EXPECT_EQ(d.FileSizeBytes, QFileInfo(path).size());
    EXPECT_GT(d.BitRateBps, 0);
    // The header's play time less the preroll, as mutagen reads it; not size over bit rate,
    // which counts the 40 KB of lyrics as audio.
    const testsupport::ProcessResult length =
        testsupport::mutagen(QStringLiteral("import sys, mutagen\nprint(mutagen.File(sys.argv[1]).info.length)"), path);
    ASSERT_TRUE(length.ok()) << length.err.toStdString();
    EXPECT_EQ(d.DurationSeconds, qRound(length.out.trimmed().toDouble())) << length.out.toStdString();

    const QJsonArray before = asfAttributes(path);
    d.Title = QString(300, QLatin1Char('T'));  // no 255-character cut
    d.Lyrics.clear();                         // empty deletes
    d.Url.clear();                            // absent and empty adds nothing
    d.Genre = QStringLiteral("Jazz");         // absent and set adds
    ASSERT_TRUE(SaveWmaAttributes(d));
    EXPECT_TRUE(messages.isEmpty());

    const QJsonArray after = asfAttributes(path);
    EXPECT_EQ(valuesOf(after, QStringLiteral("Title")), QStringList({QStringLiteral("ASFUnicodeAttribute:") + QString(300, QLatin1Char('T'))}));
    EXPECT_TRUE(valuesOf(after, QStringLiteral("WM/Lyrics")).isEmpty());
    EXPECT_TRUE(valuesOf(after, QStringLiteral("WM/URL")).isEmpty());
    EXPECT_EQ(valuesOf(after, QStringLiteral("WM/Genre")), QStringList({QStringLiteral("ASFUnicodeAttribute:Jazz")}));
    for (const char* name : {"WM/TrackNumber", "WM/Flag", "WM/Big", "WM/Blob", "WM/ENCODEDBY", "WM/Composer", "WM/Year",
                             "WMFSDKVersion", "WM/EncodingSettings"})
        EXPECT_EQ(valuesOf(after, QLatin1String(name)), valuesOf(before, QLatin1String(name))) << name;
    EXPECT_EQ(decodedMd5(path), md5);
    const std::optional<asf::Header> h = asf::readHeader(path);
    ASSERT_TRUE(h);
    EXPECT_EQ(static_cast<qint64>(*gui::ByteView(h->find(asf::guids::FileProperties)->bytes).u64le(40)), QFileInfo(path).size());

    // A changed numeric value is written as the string the dialog holds.
    d.TrackNumber = QStringLiteral("8");
    ASSERT_TRUE(SaveWmaAttributes(d));
    EXPECT_EQ(valuesOf(asfAttributes(path), QStringLiteral("WM/TrackNumber")), QStringList({QStringLiteral("ASFUnicodeAttribute:8")}));
    SetWmaMessageHandler({});
}

TEST(WmaAttributesOracle, FailuresAreReportedAndChangeNothing)
{
    const QString dir = testsupport::makeTempDir();
    QStringList messages;
    SetWmaMessageHandler([&](const QString& m) { messages << m; });
    const QString foreign = writeFile(dir, QStringLiteral("x.wma"), QByteArray(3000, 'x'));
    TTagsData d;
    EXPECT_FALSE(LoadWmaAttributes(foreign, d));
    EXPECT_EQ(messages, QStringList({QStringLiteral("Could Not Load Tags!")}));
    d.Title = QStringLiteral("t");
    EXPECT_FALSE(SaveWmaAttributes(d));
    EXPECT_EQ(messages.last(), QStringLiteral("Could not save Tags ! (Check if the file is opened for other purpose.)"));
    EXPECT_EQ(readFile(foreign), QByteArray(3000, 'x'));
    // A file whose load failed is never written, even once it has become a good WMA file:
    // the empty fields would delete its attributes.
    const QString wma = makeWma(dir, QStringLiteral("wmav2"), 22050, 1, QStringLiteral("32k"));
    const QByteArray good = readFile(wma);
    EXPECT_FALSE(LoadWmaAttributes(foreign, d));
    QFile::remove(foreign);
    ASSERT_TRUE(QFile::rename(wma, foreign));
    EXPECT_FALSE(SaveWmaAttributes(TTagsData{}));
    EXPECT_EQ(readFile(foreign), good);
    QFile::remove(foreign);
    try {
        SaveWmaAttributes(d);
        ADD_FAILURE() << "no error raised";
    } catch (const gui::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The file\r\n") + foreign + QStringLiteral("\r\ndoes'nt exists!"));
    }
    SetWmaMessageHandler({});
}
