// The recorder's engine on a PipeWire desktop: a private, headless PipeWire with its pulse
// server; a tone played into a null sink is recorded from its monitor as WAV and MP3, and the
// input switch and the volume act on PipeWire's own sources.
#include "platform/audio/Bass.h"
#include "platform/audio/PulseBackend.h"
#include "recorder/core/Engine.h"
#include "recorder/core/Settings.h"
#include "tests/recorder/EncoderTestSupport.h"
#include "tests/support/Oracle.h"
#include "tests/support/PipeWireDaemon.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace recorder;
using namespace std::chrono_literals;
using testsupport::sharedPipeWire;

namespace {

class Host final : public TEngineHost {
public:
    QStringList errors;
    TAnswer AskOverwrite(const QString&) override { return anYes; }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInformation(const QString&) override {}
    void OpenFolder(const QString&) override {}
};

void serve(std::chrono::milliseconds length)
{
    const auto until = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
}

// The peak level sox measures in a recording (decoded by ffmpeg), in dB.
double peakDb(const QString& file)
{
    const QString decoded = file + QStringLiteral(".decoded.wav");
    if (!testsupport::runProcess(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                            QStringLiteral("-i"), file, decoded})
             .ok())
        return -200;
    const auto stats = testsupport::soxStats(decoded);
    const QString text = QString::fromUtf8(stats.out + stats.err);
    const qsizetype at = text.indexOf(QStringLiteral("Pk lev dB"));
    return at < 0 ? -200 : text.mid(at + 9).simplified().section(u' ', 0, 0).toDouble();
}

class EnginePipeWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString why = sharedPipeWire().start();
        if (!why.isEmpty())
            GTEST_SKIP() << "PipeWire cannot run here: " << why.toStdString();
        FSinks << sharedPipeWire().loadModule(QStringLiteral("module-null-sink"),
                                              QStringLiteral("sink_name=pw_a sink_properties=device.description=PwA"))
               << sharedPipeWire().loadModule(QStringLiteral("module-null-sink"),
                                              QStringLiteral("sink_name=pw_b sink_properties=device.description=PwB"));
        ASSERT_GE(FSinks[0], 0);
        ASSERT_GE(FSinks[1], 0);
        audio::setBackend(std::make_unique<audio::PulseBackend>());
        FDir = testsupport::makeTempDir();
        FTone = FDir + QStringLiteral("/tone.wav");
        ASSERT_TRUE(testsupport::makeSound(FTone, {QStringLiteral("synth"), QStringLiteral("30"), QStringLiteral("sine"),
                                                   QStringLiteral("880"), QStringLiteral("vol"), QStringLiteral("0.5")}));
        QFile::remove(SettingsFileName());
    }
    void TearDown() override
    {
        if (FPlayer.state() != QProcess::NotRunning) {
            FPlayer.kill();
            FPlayer.waitForFinished(5000);
        }
        audio::setBackend(nullptr);
        for (int m : FSinks)
            sharedPipeWire().unloadModule(m);
    }
    // The layer's index of a source, once it has seen it (-1 if it never does).
    int inputNamed(const QString& name)
    {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < until) {
            if (audio::BASS_RecordInit(0))
                for (int i = 0; auto n = audio::BASS_RecordGetInputName(i); ++i)
                    if (*n == name)
                        return i;
            serve(50ms);
        }
        return -1;
    }
    void play(const QString& sink)
    {
        FPlayer.start(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink, FTone});
        ASSERT_TRUE(FPlayer.waitForStarted(5000));
    }
    // Records until the file grows, then a second more; the file.
    QString record(int format, const QString& name)
    {
        TRecorderSettings settings;
        settings.option.output = FDir + QStringLiteral("/out/");
        settings.fresh.format = format;
        settings.fresh.name = name;
        Host host;
        TRecorderEngine engine(settings, host);
        engine.btnrecordClick();
        EXPECT_TRUE(engine.Recording()) << host.errors.join(u'|').toStdString();
        for (int i = 0; i < 300 && QFileInfo(engine.LastFile()).size() == 0; ++i)
            serve(50ms);
        serve(1000ms);
        engine.btnstopClick();
        EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
        return engine.LastFile();
    }
    QString sourceVolume(const QString& source)
    {
        return sharedPipeWire().pactl({QStringLiteral("get-source-volume"), source});
    }
    QList<int> FSinks;
    QString FDir, FTone;
    QProcess FPlayer;
};

TEST_F(EnginePipeWire, RecordsWavAndMp3FromASinksMonitor)
{
    const int monitor = inputNamed(QStringLiteral("Monitor of PwA"));
    ASSERT_GE(monitor, 0);
    ASSERT_TRUE(audio::BASS_RecordSetInput(monitor, audio::kInputOn));
    play(QStringLiteral("pw_a"));
    const struct {
        int format;
        const char* name;
        const char* codec;
    } rows[] = {{rfWav, "pw.wav", "pcm_s16le"}, {rfMp3, "pw.mp3", "mp3"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString file = record(r.format, QLatin1String(r.name));
        const enctest::Probe p = enctest::probe(file);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.codec, QLatin1String(r.codec));
        EXPECT_GT(p.duration, 0.5);
        EXPECT_GT(peakDb(file), -12.0) << "the tone is not in the recording";
    }
}

TEST_F(EnginePipeWire, SwitchingTheInputAndItsVolumeActOnPipeWiresSources)
{
    const int a = inputNamed(QStringLiteral("Monitor of PwA"));
    const int b = inputNamed(QStringLiteral("Monitor of PwB"));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The tone plays into B only: a recording from A is silent, from B it holds the tone.
    play(QStringLiteral("pw_b"));
    ASSERT_TRUE(audio::BASS_RecordSetInput(a, audio::kInputOn));
    EXPECT_LT(peakDb(record(rfWav, QStringLiteral("from_a.wav"))), -60.0);
    ASSERT_TRUE(audio::BASS_RecordSetInput(b, audio::kInputOn));
    EXPECT_EQ(audio::BASS_RecordGetInput(b) & audio::kInputOff, 0u);
    EXPECT_NE(audio::BASS_RecordGetInput(a) & audio::kInputOff, 0u);
    EXPECT_GT(peakDb(record(rfWav, QStringLiteral("from_b.wav"))), -12.0);

    // The volume buttons' setting reaches the server's source, and only that one.
    ASSERT_TRUE(audio::BASS_RecordSetInput(b, audio::kInputVolume | 55));
    EXPECT_TRUE(testsupport::waitUntil([&] { return sourceVolume(QStringLiteral("pw_b.monitor")).contains(QStringLiteral("55%")); },
                                       5000))
        << sourceVolume(QStringLiteral("pw_b.monitor")).toStdString();
    EXPECT_TRUE(sourceVolume(QStringLiteral("pw_a.monitor")).contains(QStringLiteral("100%")));
    EXPECT_EQ(audio::BASS_RecordGetInput(b) & audio::kInputVolumeMask, 55u);
}

} // namespace
