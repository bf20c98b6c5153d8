// A few rows per encoder recorded by the engine from a private PulseAudio daemon: a tone
// played into a null sink, captured from its monitor in real time.
#include "platform/audio/Bass.h"
#include "platform/audio/PulseBackend.h"
#include "recorder/core/Engine.h"
#include "recorder/core/Settings.h"
#include "recorder/core/VorbisDll.h"
#include "tests/recorder/EncoderTestSupport.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace recorder;
using namespace std::chrono_literals;

namespace {

class Host final : public TEngineHost {
public:
    QStringList errors;
    TAnswer AskOverwrite(const QString&) override { return anYes; }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInformation(const QString&) override {}
    void OpenFolder(const QString&) override {}
};

// Serves the event loop for a stretch of real time.
void serve(std::chrono::milliseconds length)
{
    const auto until = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
}

struct PulseRow {
    const char* name;
    int format;
    std::function<void(TRecorderSettings&)> set;
    const char* codec;
    int rate, channels;
};

const PulseRow kRows[] = {
    {"mp3_cbr_defaults", rfMp3, [](auto&) {}, "mp3", 44100, 2},
    {"mp3_vbr_mono_22050", rfMp3, [](auto& s) { s.option.encodemode = 2; s.option.mp3mode = 3; s.option.mp3rate = 4; },
     "mp3", 22050, 1},
    {"ogg_defaults", rfOgg, [](auto&) {}, "vorbis", 44100, 2},
    {"ogg_mono_48000", rfOgg, [](auto& s) { s.option.oggrate = 0; s.option.oggchannel = 0; }, "vorbis", 48000, 1},
    {"wma_defaults", rfWma, [](auto&) {}, "wmav2", 44100, 2},
    {"wma_mono_32000", rfWma, [](auto& s) { s.wma.rate = 2; s.wma.channel = 0; s.wma.bit = 32000; }, "wmav2", 32000, 1},
};

void PrintTo(const PulseRow& c, std::ostream* os) { *os << c.name; }

class EncoderPulse : public testing::TestWithParam<PulseRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::sharedPulse().running()) << "apt-get install pulseaudio pulseaudio-utils";
        FModule = testsupport::sharedPulse().loadModule(
            QStringLiteral("module-null-sink"), QStringLiteral("sink_name=enc_sink sink_properties=device.description=EncSink"));
        audio::setBackend(std::make_unique<audio::PulseBackend>());
        ASSERT_TRUE(LoadVorbisDll());
    }
    void TearDown() override
    {
        audio::setBackend(nullptr);
        testsupport::sharedPulse().unloadModule(FModule);
    }
    // Switches the monitor of our sink on, once the layer has seen it.
    bool selectMonitor()
    {
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < until) {
            if (audio::BASS_RecordInit(0))
                for (int i = 0; auto n = audio::BASS_RecordGetInputName(i); ++i)
                    if (*n == QStringLiteral("Monitor of EncSink"))
                        return audio::BASS_RecordSetInput(i, audio::kInputOn);
            serve(50ms);
        }
        return false;
    }
    int FModule = -1;
};

TEST_P(EncoderPulse, RecordsTheMonitoredTone)
{
    const PulseRow& k = GetParam();
    ASSERT_TRUE(selectMonitor());
    const QString dir = testsupport::makeTempDir();
    const QString tone = dir + QStringLiteral("/tone.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("30"), QStringLiteral("sine"),
                                              QStringLiteral("880"), QStringLiteral("vol"), QStringLiteral("0.5")}));

    TRecorderSettings settings;
    settings.option.output = dir + QStringLiteral("/out/");
    k.set(settings);
    settings.fresh.format = k.format;
    const char* ext[] = {"wav", "mp3", "wma", "ogg"};
    settings.fresh.name = QStringLiteral("pulse.") + QLatin1String(ext[k.format]);
    QFile::remove(SettingsFileName());
    Host host;
    TRecorderEngine engine(settings, host);

    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=enc_sink"), tone});
    ASSERT_TRUE(player.waitForStarted());
    engine.btnrecordClick();
    ASSERT_TRUE(engine.Recording()) << host.errors.join(u'|').toStdString();
    // The server delivers when it can (a loaded machine is slow): record until the file
    // grows past what it holds at the start (an OGG file its headers), then a second more.
    const auto started = std::chrono::steady_clock::now();
    const qint64 atStart = QFileInfo(engine.LastFile()).size();
    for (int i = 0; i < 300 && QFileInfo(engine.LastFile()).size() == atStart; ++i)
        serve(50ms);
    serve(1000ms);
    engine.btnstopClick();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    player.kill();
    player.waitForFinished(5000);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();

    const enctest::Probe p = enctest::probe(engine.LastFile());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, QLatin1String(k.codec));
    EXPECT_EQ(p.rate, k.rate);
    EXPECT_EQ(p.channels, k.channels);
    // No more than the time we recorded, and at least some of it.
    EXPECT_GT(p.duration, 0.1);
    EXPECT_LT(p.duration, wall + 0.5);
    // The tone is in the file: sox measures its level after decoding it with ffmpeg.
    const QString decoded = dir + QStringLiteral("/decoded.wav");
    ASSERT_TRUE(testsupport::runProcess(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                                   QStringLiteral("-i"), engine.LastFile(), decoded})
                    .ok());
    const auto stats = testsupport::soxStats(decoded);
    const QString text = QString::fromUtf8(stats.out + stats.err);
    const qsizetype at = text.indexOf(QStringLiteral("Pk lev dB"));
    ASSERT_GE(at, 0) << text.toStdString();
    const double peakDb = text.mid(at + 9).simplified().section(u' ', 0, 0).toDouble();
    EXPECT_GT(peakDb, -12.0) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, EncoderPulse, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<PulseRow>& i) { return std::string(i.param.name); });

} // namespace
