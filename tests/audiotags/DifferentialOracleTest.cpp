// The differential table: a corpus made by public tools and by our builders, read by
// tagdump and by mutagen and ffprobe. Every field both report must agree, except rows the
// table marks as expected quirks, where the reading rule differs on purpose and the row
// checks the rule's own value instead.
#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include "audiotags/ID3v2.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace tagtest;

namespace {

struct Row {
    QString file, field, ours, oracle, verdict;
};

class Table {
public:
    // Ours must equal the oracle (within tolerance for numbers).
    void agree(const QString& file, const QString& field, const QJsonValue& ours, const QJsonValue& oracle,
               double tolerance = 0)
    {
        bool ok = false;
        if (ours.isDouble() || oracle.isDouble())
            ok = std::abs(ours.toDouble() - oracle.toDouble()) <= tolerance + 1e-9;
        else
            ok = ours.toString() == oracle.toString();
        add(file, field, ours, oracle, ok ? QStringLiteral("agree") : QStringLiteral("DIFFERS"));
    }
    // A rule of ours differs on purpose: ours must equal the rule's value; the oracle is shown.
    void quirk(const QString& file, const QString& field, const QJsonValue& ours, const QJsonValue& ruleValue,
               const QJsonValue& oracle, const QString& why)
    {
        const bool ok = ours.isDouble() ? std::abs(ours.toDouble() - ruleValue.toDouble()) < 1e-6 : ours == ruleValue;
        add(file, field, ours, oracle, ok ? QStringLiteral("quirk: ") + why : QStringLiteral("DIFFERS from rule ") + text(ruleValue));
    }
    void print() const
    {
        std::printf("%-22s %-22s %-28s %-28s %s\n", "file", "field", "ours", "oracle", "verdict");
        for (const Row& r : FRows)
            std::printf("%-22s %-22s %-28s %-28s %s\n", qPrintable(r.file), qPrintable(r.field), qPrintable(r.ours.left(28)),
                        qPrintable(r.oracle.left(28)), qPrintable(r.verdict));
    }
    int size() const { return static_cast<int>(FRows.size()); }

private:
    static QString text(const QJsonValue& v)
    {
        return v.isDouble() ? QString::number(v.toDouble(), 'g', 8) : v.toString();
    }
    void add(const QString& file, const QString& field, const QJsonValue& ours, const QJsonValue& oracle, const QString& verdict)
    {
        FRows.push_back({file, field, text(ours), text(oracle), verdict});
        if (verdict.startsWith(QLatin1String("DIFF")))
            ADD_FAILURE() << file.toStdString() << " " << field.toStdString() << ": ours " << text(ours).toStdString()
                          << ", oracle " << text(oracle).toStdString() << " (" << verdict.toStdString() << ")";
    }
    std::vector<Row> FRows;
};

QString firstText(const QJsonObject& frames, const char* id)
{
    return frames.value(QLatin1String(id)).toArray().at(0).toArray().at(0).toString();
}

QString firstComment(const QJsonObject& frames)
{
    for (const QJsonValue& v : frames.value(QStringLiteral("COMM")).toArray())
        if (v.toObject().value(QStringLiteral("desc")).toString().isEmpty())
            return v.toObject().value(QStringLiteral("text")).toString();
    return {};
}

QString vorbisFirst(const QJsonObject& dump, const QString& name)
{
    for (const QJsonValue& v : dump.value(QStringLiteral("vorbis")).toObject().value(QStringLiteral("comments")).toArray())
        if (v.toArray().at(0).toString().toUpper() == name)
            return v.toArray().at(1).toString().trimmed();
    return {};
}

QString asfFirst(const QJsonObject& dump, const QString& name)
{
    for (const QJsonValue& v : dump.value(QStringLiteral("asf")).toArray())
        if (v.toArray().at(0).toString() == name)
            return v.toArray().at(2).toString();
    return {};
}

bool run(const QString& program, const QStringList& args)
{
    const testsupport::ProcessResult r = testsupport::runProcess(program, args);
    EXPECT_TRUE(r.ok()) << program.toStdString() << ": " << r.err.toStdString();
    return r.ok();
}

} // namespace

TEST(Differential, CorpusAgreesWithMutagenAndFfprobe)
{
    const QString dir = testsupport::makeTempDir();
    const auto at = [&](const char* name) { return QDir(dir).filePath(QLatin1String(name)); };
    QStringList files;
    // MP3 by lame, tagged by mid3v2 (ID3v2.4, UTF-8) and by id3lib's id3v2 (ID3v2.3 and ID3v1).
    files << makeMp3(dir, QStringLiteral("cbr.mp3"), {"-b", "128"}, 3.0);
    ASSERT_TRUE(run(QStringLiteral("mid3v2"), {"-t", QString::fromUtf8("Tïtle ☃"), "-a", "Artist", "-A", "Album", "-T", "3/9",
                                               "-y", "2001", "-g", "Rock", "-c", "Comment text", files.last()}));
    files << makeMp3(dir, QStringLiteral("vbr.mp3"), {"-V", "4"}, 3.0);
    ASSERT_TRUE(run(QStringLiteral("id3v2"), {"-t", "Old Title", "-a", "Old Artist", "-A", "Old Album", "-y", "1999",
                                              "-T", "4", "-g", "13", "-c", "id3lib comment", files.last()}));
    files << makeMp3(dir, QStringLiteral("abr-mono.mp3"), {"--abr", "96", "-m", "m"}, 3.0);
    files << makeMp3(dir, QStringLiteral("notag.mp3"), {"-t", "-b", "192"}, 3.0);
    files << makeWithFfmpeg(dir, QStringLiteral("layer2.mp2"), {"-c:a", "mp2", "-b:a", "160k", "-f", "mp2"}, 3.0);
    // What no tool makes: Layer I, VBRI, ID3v2.2 and unsynchronised tags.
    files << writeFile(dir, QStringLiteral("layer1.mp1"), mpegFrames(FrameSpec{3, 3, 12, 0, 0, false}, 300));
    const FrameSpec mono{3, 1, 9, 0, 3, false};
    files << writeFile(dir, QStringLiteral("vbri.mp3"), vbriFrame(mono, 120, 120 * 417) + mpegFrames(mono, 120));
    files << writeFile(dir, QStringLiteral("v22.mp3"),
                       id3v2Raw(2, 0, id3Frame(2, "TT2", QByteArray("\0Two", 4)) + id3Frame(2, "TP1", QByteArray("\0Ar", 3)) +
                                          id3Frame(2, "TCO", QByteArray("\0(13)", 5)), 300) + mpegFrames({}, 150));
    files << writeFile(dir, QStringLiteral("unsync.mp3"),
                       id3v2Raw(3, 0x80, audiotags::id3v2::Unsynchronise(id3Frame(3, "TIT2", QByteArray("\0\xFF\xFF\xE0", 4)) +
                                                                         id3Frame(3, "TALB", QByteArray("\0Unsync", 7)) +
                                                                         QByteArray(40, '\0'))) +
                           mpegFrames({}, 150));
    // Ogg Vorbis by oggenc and vorbiscomment.
    const QString wav = at("src.wav");
    ASSERT_TRUE(testsupport::makeSound(wav, {"synth", "3", "sine", "300-900"}, 44100, 2));
    files << at("tagged.ogg");
    ASSERT_TRUE(run(QStringLiteral("oggenc"), {"-Q", "-t", "Ogg title", "-a", "Ogg artist", "-l", "Ogg album", "-d", "2010",
                                               "-G", "Jazz", "-c", "TRACKNUMBER=300", "-c", "COMMENT=ogg comment", wav, "-o", files.last()}));
    ASSERT_TRUE(testsupport::makeSound(wav, {"synth", "2", "sine", "500"}, 22050, 1));
    files << at("mono.ogg");
    ASSERT_TRUE(run(QStringLiteral("oggenc"), {"-Q", "-q", "1", wav, "-o", files.last()}));
    ASSERT_TRUE(run(QStringLiteral("vorbiscomment"), {"-a", "-t", "TITLE=" + QString(70000, QLatin1Char('x')), files.last()}));
    // WMA by ffmpeg, one enriched by mutagen.
    files << makeWithFfmpeg(dir, QStringLiteral("v2.wma"), {"-c:a", "wmav2", "-b:a", "128k", "-metadata", "title=Wma title",
                                                            "-metadata", "artist=Wma artist"}, 3.0);
    ASSERT_TRUE(testsupport::mutagen(QStringLiteral("import sys\nfrom mutagen.asf import ASF, ASFDWordAttribute\n"
                                                    "f = ASF(sys.argv[1]); f.tags['WM/TrackNumber'] = [ASFDWordAttribute(5)]; f.save()"),
                                     files.last()).ok());
    files << makeWithFfmpeg(dir, QStringLiteral("v1-mono.wma"), {"-c:a", "wmav1", "-b:a", "48k"}, 3.0, 22050, 1);
    // A broken file is listed as not valid.
    files << writeFile(dir, QStringLiteral("broken.mp3"), QByteArray("ID3\x04\0\0\x7F\x7F\x7F\x7F", 10) + QByteArray(500, '\xFF'));

    const testsupport::ProcessResult dump = testsupport::runProcess(QStringLiteral(TAGDUMP_PATH), files);
    ASSERT_TRUE(dump.ok()) << dump.err.toStdString();
    QMap<QString, QJsonObject> ours;
    for (const QByteArray& line : dump.out.split('\n'))
        if (!line.isEmpty())
            ours.insert(QJsonDocument::fromJson(line).object().value(QStringLiteral("path")).toString(),
                        QJsonDocument::fromJson(line).object());
    ASSERT_EQ(ours.size(), files.size());

    Table t;
    for (const QString& path : files) {
        const QString file = QFileInfo(path).fileName();
        const QJsonObject o = ours.value(path);
        const QJsonObject probe = testsupport::ffprobe(path);
        const QJsonObject stream = probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
        const double ffDuration = probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
        const QJsonObject mut = file.endsWith(QLatin1String(".mp1")) ? QJsonObject() : mutagenDump(path);
        if (file == QLatin1String("broken.mp3")) {
            t.agree(file, QStringLiteral("valid"), QJsonValue(o.value(QStringLiteral("valid")).toBool() ? "true" : "false"),
                    QJsonValue(probe.isEmpty() ? "false" : "true"));
            continue;
        }
        if (o.contains(QStringLiteral("mpeg"))) {
            for (const char* profile : {"editor", "recorder"}) {
                const QJsonObject m = o.value(QStringLiteral("mpeg")).toObject().value(QLatin1String(profile)).toObject();
                const QString f = QLatin1String(profile) + QLatin1Char('.');
                t.agree(file, f + "SampleRate", m.value(QStringLiteral("SampleRate")), stream.value(QStringLiteral("sample_rate")).toString().toInt());
                t.agree(file, f + "Channels", m.value(QStringLiteral("ChannelModeName")).toString() == QLatin1String("Mono") ? 1 : 2,
                        stream.value(QStringLiteral("channels")));
                const QJsonObject vbr = m.value(QStringLiteral("VBR")).toObject();
                if (vbr.value(QStringLiteral("Found")).toBool()) {
                    t.agree(file, f + "Duration", m.value(QStringLiteral("Duration")), ffDuration, 0.1);
                } else {
                    const double span = m.value(QStringLiteral("AudioEnd")).toDouble() - m.value(QStringLiteral("AudioStart")).toDouble();
                    const int kbps = m.value(QStringLiteral("BitRate")).toInt();
                    t.quirk(file, f + "Duration", m.value(QStringLiteral("Duration")), span * 8 / (kbps * 1000.0), ffDuration,
                            QStringLiteral("CBR duration from the byte span"));
                }
            }
            const QJsonObject m = o.value(QStringLiteral("mpeg")).toObject().value(QStringLiteral("editor")).toObject();
            const QJsonObject info = mut.value(QStringLiteral("info")).toObject();
            if (!info.isEmpty()) {
                const double kbps = info.value(QStringLiteral("bitrate")).toDouble() / 1000;
                t.agree(file, QStringLiteral("BitRate"), m.value(QStringLiteral("BitRate")), kbps,
                        m.value(QStringLiteral("VBR")).toObject().value(QStringLiteral("Found")).toBool() ? std::max(2.0, 0.03 * kbps) : 0.5);
            }
            const QJsonObject v2 = m.value(QStringLiteral("ID3v2")).toObject();
            const QJsonObject frames = mut.value(QStringLiteral("id3")).toObject().value(QStringLiteral("frames")).toObject();
            if (v2.value(QStringLiteral("Exists")).toBool()) {
                t.agree(file, QStringLiteral("ID3v2.Title"), v2.value(QStringLiteral("Title")), firstText(frames, "TIT2"));
                t.agree(file, QStringLiteral("ID3v2.Artist"), v2.value(QStringLiteral("Artist")), firstText(frames, "TPE1"));
                t.agree(file, QStringLiteral("ID3v2.Album"), v2.value(QStringLiteral("Album")), firstText(frames, "TALB"));
                t.agree(file, QStringLiteral("ID3v2.Year"), v2.value(QStringLiteral("Year")), firstText(frames, "TDRC").left(4));
                t.agree(file, QStringLiteral("ID3v2.Track"), v2.value(QStringLiteral("Track")),
                        audiotags::ParseLeadingNumber(firstText(frames, "TRCK")));
                t.agree(file, QStringLiteral("ID3v2.Comment"), v2.value(QStringLiteral("Comment")), firstComment(frames));
                t.agree(file, QStringLiteral("ID3v2.Genre"), v2.value(QStringLiteral("Genre")), firstText(frames, "TCON"));
            }
            const QJsonObject v1 = m.value(QStringLiteral("ID3v1")).toObject();
            const QJsonObject mv1 = mut.value(QStringLiteral("id3v1")).toObject();
            if (v1.value(QStringLiteral("Exists")).toBool()) {
                t.agree(file, QStringLiteral("ID3v1.Title"), v1.value(QStringLiteral("Title")), mv1.value(QStringLiteral("TIT2")).toArray().at(0));
                t.agree(file, QStringLiteral("ID3v1.Artist"), v1.value(QStringLiteral("Artist")), mv1.value(QStringLiteral("TPE1")).toArray().at(0));
                t.agree(file, QStringLiteral("ID3v1.GenreID"), v1.value(QStringLiteral("GenreID")), mv1.value(QStringLiteral("genre_byte")));
            }
        }
        if (o.contains(QStringLiteral("ogg"))) {
            const QJsonObject g = o.value(QStringLiteral("ogg")).toObject().value(QStringLiteral("editor")).toObject();
            const QJsonObject info = mut.value(QStringLiteral("info")).toObject();
            t.agree(file, QStringLiteral("Channels"), g.value(QStringLiteral("Channels")), info.value(QStringLiteral("channels")));
            t.agree(file, QStringLiteral("SampleRate"), g.value(QStringLiteral("SampleRate")), info.value(QStringLiteral("sample_rate")));
            t.agree(file, QStringLiteral("BitRateNominal"), g.value(QStringLiteral("BitRateNominal")),
                    std::round(info.value(QStringLiteral("bitrate")).toDouble() / 1000));
            t.agree(file, QStringLiteral("Duration"), g.value(QStringLiteral("Duration")), info.value(QStringLiteral("length")), 1e-3);
            t.agree(file, QStringLiteral("Duration(ffprobe)"), g.value(QStringLiteral("Duration")), ffDuration, 0.01);
            for (const char* name : {"Title", "Artist", "Album", "Date", "Genre", "Comment"})
                t.agree(file, QLatin1String(name), g.value(QLatin1String(name)), vorbisFirst(mut, QString::fromLatin1(name).toUpper()));
            const int track = vorbisFirst(mut, QStringLiteral("TRACKNUMBER")).toInt();
            if (track > 255)
                t.quirk(file, QStringLiteral("Track"), g.value(QStringLiteral("Track")), track & 0xFF, track,
                        QStringLiteral("track number kept in 8 bits"));
            else
                t.agree(file, QStringLiteral("Track"), g.value(QStringLiteral("Track")), track);
        }
        if (o.contains(QStringLiteral("wma"))) {
            const QJsonObject w = o.value(QStringLiteral("wma")).toObject().value(QStringLiteral("editor")).toObject();
            t.agree(file, QStringLiteral("Channels"), w.value(QStringLiteral("Channels")), stream.value(QStringLiteral("channels")));
            t.agree(file, QStringLiteral("SampleRate"), w.value(QStringLiteral("SampleRate")), stream.value(QStringLiteral("sample_rate")).toString().toInt());
            t.agree(file, QStringLiteral("BitRate"), w.value(QStringLiteral("BitRate")), stream.value(QStringLiteral("bit_rate")).toString().toInt() / 1000);
            const QJsonObject a = w.value(QStringLiteral("Attributes")).toObject();
            t.agree(file, QStringLiteral("Duration"), w.value(QStringLiteral("Duration")), ffDuration, 0.002);
            t.agree(file, QStringLiteral("Duration(mutagen)"), w.value(QStringLiteral("Duration")),
                    mut.value(QStringLiteral("info")).toObject().value(QStringLiteral("length")), 0.002);
            t.agree(file, QStringLiteral("Title"), w.value(QStringLiteral("Title")), asfFirst(mut, QStringLiteral("Title")));
            t.agree(file, QStringLiteral("Artist"), w.value(QStringLiteral("Artist")), asfFirst(mut, QStringLiteral("Author")));
            t.agree(file, QStringLiteral("Attributes.TrackNumber"), a.value(QStringLiteral("TrackNumber")), asfFirst(mut, QStringLiteral("WM/TrackNumber")));
            t.agree(file, QStringLiteral("Attributes.FileSizeBytes"), a.value(QStringLiteral("FileSizeBytes")),
                    probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("size")).toString().toDouble());
        }
    }
    t.print();
    EXPECT_GT(t.size(), 80);
}
