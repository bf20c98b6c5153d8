#include "recorder/frmhrl.h"

#include "DialogTestSupport.h"
#include "recorder/core/RecordFormat.h"
#include "recorder/core/RecordingInfo.h"
#include "recorder/core/Settings.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTreeWidget>

#include <cmath>
#include <vector>

using namespace recorder;
using dialogtest::DialogTest;

namespace {

// The channel mode an MPEG file's frames carry, by mutagen.
QString mpegModeByMutagen(const QString& path)
{
    const auto r = testsupport::mutagen(
        QStringLiteral("import sys, mutagen.mp3 as m\nprint(m.MP3(sys.argv[1]).info.mode)\n"), path);
    static const char* const names[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono"};
    const int mode = QString::fromUtf8(r.out).trimmed().toInt();
    return r.ok() && mode >= 0 && mode < 4 ? QString::fromLatin1(names[mode]) : QStringLiteral("<mutagen failed>");
}

// Checks one history row against ffprobe (and mutagen for the MPEG channel mode).
void expectRowMatchesOracles(const QTreeWidgetItem* item, const QString& path, const QString& type)
{
    SCOPED_TRACE(path.toStdString());
    const QJsonObject probe = testsupport::ffprobe(path);
    const QJsonObject format = probe.value(QStringLiteral("format")).toObject();
    const QJsonObject stream = probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
    const double duration = format.value(QStringLiteral("duration")).toString().toDouble();
    const int rate = stream.value(QStringLiteral("sample_rate")).toString().toInt();
    const int channels = stream.value(QStringLiteral("channels")).toInt();
    QString channelMode = channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo");
    if (type == QStringLiteral("MP3"))
        channelMode = mpegModeByMutagen(path);

    EXPECT_EQ(item->text(Tfrmhrl::colFileName), QFileInfo(path).fileName());
    EXPECT_EQ(item->text(Tfrmhrl::colType), type);
    EXPECT_EQ(item->text(Tfrmhrl::colLength), DurationText(duration));
    EXPECT_EQ(item->text(Tfrmhrl::colSize), FileSizeText(QFileInfo(path).size()));

    const QStringList parts = item->text(Tfrmhrl::colInfo).split(QLatin1Char(' '));
    ASSERT_GE(parts.size(), 5) << item->text(Tfrmhrl::colInfo).toStdString();
    EXPECT_EQ(parts[0], QString::number(rate));
    EXPECT_EQ(parts[1], QStringLiteral("Hz"));
    EXPECT_EQ(parts.mid(4).join(QLatin1Char(' ')), channelMode);
    if (type == QStringLiteral("WAV")) {
        EXPECT_EQ(parts[2], QString::number(stream.value(QStringLiteral("bits_per_sample")).toInt()));
        EXPECT_EQ(parts[3], QStringLiteral("bit"));
        return;
    }
    // Vorbis files tell their average rate, the others their stream's.
    const bool average = type == QStringLiteral("OGG");
    const double kbps = (average ? format : stream).value(QStringLiteral("bit_rate")).toString().toDouble() / 1000.0;
    EXPECT_NEAR(parts[2].toDouble(), kbps, average ? 1.0 : 0.0);
    EXPECT_EQ(parts[3], QStringLiteral("kbps"));
}

// Interleaved PCM of a 440 Hz tone in the writer's format.
QByteArray tone(const TPcmFormat& f, double seconds)
{
    const int frames = int(seconds * f.sampleRate);
    QByteArray pcm;
    pcm.reserve(frames * f.blockAlign);
    for (int i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * M_PI * 440.0 * i / f.sampleRate);
        for (int c = 0; c < f.channels; ++c) {
            if (f.bitsPerSample == 8) {
                pcm.append(char(std::uint8_t(128 + std::lround(v * 127))));
            } else {
                const auto s = std::int16_t(std::lround(v * 32767));
                pcm.append(char(s & 0xFF));
                pcm.append(char((s >> 8) & 0xFF));
            }
        }
    }
    return pcm;
}

class HistoryOracle : public DialogTest {};

TEST_F(HistoryOracle, RowsOfFilesMadeByOtherToolsMatchFfprobe)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg")));
    const QString dir = testsupport::makeTempDir(QStringLiteral("formats"));
    struct Fixture {
        const char* name;
        QStringList codec;
        const char* type;
    };
    const Fixture fixtures[] = {
        {"voice.wav", {}, "WAV"},
        {"talk.mp3", {"-ac", "1", "-c:a", "libmp3lame", "-b:a", "64k"}, "MP3"},
        {"tune.ogg", {"-ac", "2", "-c:a", "libvorbis", "-b:a", "128k"}, "OGG"},
        {"song.wma", {"-ac", "2", "-c:a", "wmav2", "-b:a", "128k"}, "WMA"},
        // 24-bit and float come as WAVE_FORMAT_EXTENSIBLE.
        {"deep.wav", {"-ac", "2", "-c:a", "pcm_s24le"}, "WAV"},
        {"float.wav", {"-ac", "1", "-ar", "96000", "-c:a", "pcm_f32le"}, "WAV"},
    };
    const int count = int(std::size(fixtures));
    gui::IniFile ini = SettingsFile();
    for (const Fixture& f : fixtures) {
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(f.name);
        bool made = false;
        if (f.codec.isEmpty()) {
            made = testsupport::makeSound(path, {"synth", "3.5", "sine", "440"}, 22050, 1);
        } else {
            QStringList args{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "sine=frequency=440:duration=3.5:sample_rate=44100"};
            made = testsupport::runProcess(QStringLiteral("ffmpeg"), args + f.codec + QStringList{path}).ok();
        }
        ASSERT_TRUE(made) << f.name;
        AddToHistory(ini, path, false);
    }

    Tfrmhrl list;
    list.show();
    ASSERT_EQ(list.audiolist->topLevelItemCount(), count);
    for (int row = 0; row < count; ++row) {
        const Fixture& f = fixtures[count - 1 - row]; // newest first
        expectRowMatchesOracles(list.audiolist->topLevelItem(row), dir + QLatin1Char('/') + QString::fromLatin1(f.name),
                                QString::fromLatin1(f.type));
    }
}

TEST_F(HistoryOracle, RowsOfOurOwnRecordingsMatchFfprobe)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("recordings"));
    TRecorderSettings settings;
    settings.option.wavhz = 2;      // 22050 Hz
    settings.option.mp3mode = 3;    // Mono
    settings.option.mp3bit = 9;     // 96 kbps
    settings.option.oggchannel = 0; // Mono
    settings.wma.bit = 320000;      // the highest rate: valid for the recorder's reader
    TFormatRegistry formats;
    InstallStandardFormats(formats);
    gui::IniFile ini = SettingsFile();
    QStringList paths;
    for (int format : {rfWav, rfMp3, rfWma, rfOgg}) {
        const QString path = dir + QStringLiteral("/take") + lists::formatExtensions().at(format);
        std::unique_ptr<TRecordWriter> writer = formats.Create(format, settings);
        ASSERT_NE(writer, nullptr) << format;
        ASSERT_TRUE(writer->Open(path)) << writer->ErrorText().toStdString();
        const QByteArray pcm = tone(writer->Target(), 2.3);
        // In capture-sized pieces, as the capture thread hands them over.
        const int piece = int(writer->Target().byteRate / 10);
        for (int at = 0; at < pcm.size(); at += piece)
            ASSERT_TRUE(writer->Write(reinterpret_cast<const std::uint8_t*>(pcm.constData()) + at,
                                      std::min<int>(piece, pcm.size() - at)));
        ASSERT_TRUE(writer->Close()) << writer->ErrorText().toStdString();
        AddToHistory(ini, path, false);
        paths << path;
    }

    Tfrmhrl list;
    list.show();
    ASSERT_EQ(list.audiolist->topLevelItemCount(), 4);
    const QStringList types{"WAV", "MP3", "WMA", "OGG"};
    for (int row = 0; row < 4; ++row)
        expectRowMatchesOracles(list.audiolist->topLevelItem(row), paths[3 - row], types[3 - row]);
    EXPECT_TRUE(list.audiolist->topLevelItem(1)->text(Tfrmhrl::colInfo).contains(QStringLiteral(" 320 kbps ")));
}

} // namespace
