#include "recorder/frmhrl.h"

#include "DialogTestSupport.h"
#include "recorder/core/RecordingInfo.h"
#include "recorder/core/Settings.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTreeWidget>

#include <cmath>

using namespace recorder;
using dialogtest::DialogTest;

namespace {

struct Fixture {
    const char* name;
    QStringList ffmpegArgs; // codec options
    const char* type;
    bool pcm;
};

// One file per format, made by ffmpeg (WAV by sox), 3.5 s of tone so whole seconds are clear.
bool make(const QString& path, const Fixture& f)
{
    if (f.pcm)
        return testsupport::makeSound(path, {QStringLiteral("synth"), QStringLiteral("3.5"), QStringLiteral("sine"),
                                             QStringLiteral("440")},
                                      22050, 1);
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:duration=3.5:sample_rate=44100")};
    args << f.ffmpegArgs << path;
    return testsupport::runProcess(QStringLiteral("ffmpeg"), args).ok();
}

class HistoryOracle : public DialogTest {};

TEST_F(HistoryOracle, RowsOfEveryFormatMatchFfprobe)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg")));
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("sox"), QStringLiteral("sox")));
    const QString dir = testsupport::makeTempDir(QStringLiteral("formats"));
    const Fixture fixtures[] = {
        {"voice.wav", {}, "WAV", true},
        {"talk.mp3", {"-ac", "1", "-c:a", "libmp3lame", "-b:a", "64k"}, "MP3", false},
        {"tune.ogg", {"-ac", "2", "-c:a", "libvorbis", "-b:a", "128k"}, "OGG", false},
        {"song.wma", {"-ac", "2", "-c:a", "wmav2", "-b:a", "128k"}, "WMA", false},
    };
    gui::IniFile ini = SettingsFile();
    for (const Fixture& f : fixtures) {
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(f.name);
        ASSERT_TRUE(make(path, f)) << f.name;
        AddToHistory(ini, path, false);
    }

    Tfrmhrl list;
    list.show();
    ASSERT_EQ(list.audiolist->topLevelItemCount(), 4);
    for (int row = 0; row < 4; ++row) {
        const Fixture& f = fixtures[3 - row]; // newest first
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(f.name);
        QTreeWidgetItem* item = list.audiolist->topLevelItem(row);
        SCOPED_TRACE(f.name);
        const QJsonObject probe = testsupport::ffprobe(path);
        const QJsonObject stream = probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
        const double duration = probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration"))
                                    .toString().toDouble();
        const int rate = stream.value(QStringLiteral("sample_rate")).toString().toInt();
        const int channels = stream.value(QStringLiteral("channels")).toInt();
        const QString channelMode = channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo");
        EXPECT_EQ(item->text(Tfrmhrl::colFileName), QString::fromLatin1(f.name));
        EXPECT_EQ(item->text(Tfrmhrl::colType), QString::fromLatin1(f.type));
        EXPECT_EQ(item->text(Tfrmhrl::colLength), DurationText(duration));
        EXPECT_EQ(item->text(Tfrmhrl::colSize), FileSizeText(QFileInfo(path).size()));
        const QString info = item->text(Tfrmhrl::colInfo);
        if (f.pcm) {
            EXPECT_EQ(info, QString::number(rate) + QStringLiteral(" Hz ") +
                                QString::number(stream.value(QStringLiteral("bits_per_sample")).toInt()) +
                                QStringLiteral(" bit ") + channelMode);
            continue;
        }
        // Vorbis files tell their average rate, the others their stream's.
        const bool average = QString::fromLatin1(f.type) == QStringLiteral("OGG");
        const QJsonObject rateSource = average ? probe.value(QStringLiteral("format")).toObject() : stream;
        const double kbps = rateSource.value(QStringLiteral("bit_rate")).toString().toDouble() / 1000.0;
        const QStringList parts = info.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 5) << info.toStdString();
        EXPECT_EQ(parts[0], QString::number(rate));
        EXPECT_EQ(parts[1], QStringLiteral("Hz"));
        EXPECT_NEAR(parts[2].toDouble(), kbps, average ? 1.0 : 0.0);
        EXPECT_EQ(parts[3], QStringLiteral("kbps"));
        EXPECT_EQ(parts[4], channelMode);
    }
}

} // namespace
