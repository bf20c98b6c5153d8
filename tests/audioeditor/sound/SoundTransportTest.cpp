// Play, record and the device lines of the editor's engine, on a private sound server.
#include "platform/audio/PulseBackend.h"
#include "audioeditor/EditorEngine.h"
#include "audioeditor/sound/SoundTransport.h"
#include "tests/audioeditor/EngineFiles.h"
#include "tests/audioeditor/sound/PulseFixture.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>

using namespace audioeditor;
using testsupport::sharedPulse;
using testsupport::waitUntil;

namespace {

class EngineSound : public audioeditor::testing::PulseFixture {
protected:
    void SetUp() override
    {
        PulseFixture::SetUp();
        if (HasFatalFailure())
            return;
        engine = std::make_unique<Engine>();
        auto t = std::make_unique<SoundTransport>(*engine);
        sound = t.get();
        engine->SetTransport(std::move(t));
        engine->SetTempDirectory(testsupport::makeTempDir());
        engine->OnMeter = [this](int l, int r) {
            meters.emplace_back(l, r);
        };
    }
    void TearDown() override
    {
        engine.reset();
        PulseFixture::TearDown();
    }

    std::unique_ptr<Engine> engine;
    SoundTransport* sound = nullptr;
    std::vector<std::pair<int, int>> meters;
};

// Left channel: first and last frame above a threshold, upward zero crossings, frames in gaps.
struct Heard {
    std::int64_t first = -1, last = -1, gaps = 0;
    int crossings = 0;
    std::int64_t frames() const { return first < 0 ? 0 : last - first + 1 - gaps; }
};

Heard heardIn(const std::vector<std::int16_t>& stereo)
{
    Heard h;
    for (std::size_t i = 0; i < stereo.size() / 2; ++i)
        if (std::abs(stereo[i * 2]) > 2000) {
            if (h.first < 0)
                h.first = std::int64_t(i);
            h.last = std::int64_t(i);
        }
    std::int64_t quiet = 0;
    for (std::int64_t i = std::max<std::int64_t>(h.first, 1); h.first >= 0 && i <= h.last; ++i) {
        if (stereo[std::size_t(i - 1) * 2] < 0 && stereo[std::size_t(i) * 2] >= 0)
            ++h.crossings;
        quiet = std::abs(stereo[std::size_t(i) * 2]) > 100 ? 0 : quiet + 1;
        h.gaps += quiet == 20 ? 19 : quiet > 20 ? 1 : 0;
    }
    return h;
}

struct Capture {
    std::mutex lock;
    std::vector<std::int16_t> samples;
    audio::RECORDPROC proc()
    {
        return [this](audio::HRECORD, const void* b, audio::DWORD bytes, void*) -> audio::BOOL {
            const auto* s = static_cast<const std::int16_t*>(b);
            std::lock_guard guard(lock);
            samples.insert(samples.end(), s, s + bytes / 2);
            return audio::kTrue;
        };
    }
    std::size_t frames()
    {
        std::lock_guard guard(lock);
        return samples.size() / 2;
    }
};

TEST_F(EngineSound, PlayReachesTheChosenSinkWithTheDocumentsToneAndLength)
{
    load(QStringLiteral("module-null-sink"), QStringLiteral("sink_name=play_sink sink_properties=device.description=PlaySink"));
    const QString file = testsupport::makeTempDir() + QStringLiteral("/tone.wav");
    ASSERT_TRUE(testsupport::makeSound(file, {QStringLiteral("synth"), QStringLiteral("1.5"), QStringLiteral("sine"),
                                              QStringLiteral("441"), QStringLiteral("vol"), QStringLiteral("0.5")}));
    engine->OpenFile(file);
    selectDevice(engine->OutputDevice(), QStringLiteral("PlaySink"));
    QProcess busy;  // a null sink renders in blocks of its clients' latency: keep it short
    busy.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=play_sink"),
                                         QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"), QStringLiteral("/dev/zero")});
    ASSERT_TRUE(busy.waitForStarted());
    Capture heard;
    const audio::HRECORD rec = audio::backend().recordStartFrom({"play_sink.monitor"}, 44100, 2, heard.proc(), nullptr);
    ASSERT_NE(rec, 0u) << audio::lastErrorText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return heard.frames() > 4410; }));

    engine->Play(1);
    EXPECT_TRUE(sound->Busy());
    EXPECT_NE(engine->CloseGuard(), 0);
    ASSERT_TRUE(waitUntil([&] { return !sound->Busy(); }, 10000));
    EXPECT_EQ(engine->CloseGuard(), 0);
    ASSERT_TRUE(waitUntil([&] { return heard.frames() > std::size_t(heardIn(heard.samples).last + 22050); }));
    audio::backend().stop(rec);
    busy.kill();
    busy.waitForFinished();

    const Heard h = heardIn(heard.samples);
    // Up to the busy stream's 20 ms may be missing at the start (the sink rewinds to mix us in).
    EXPECT_GE(h.frames(), 66150 - 882);
    EXPECT_LE(h.frames(), 66150 + 5);
    EXPECT_GE(h.crossings, 661 - 21);
    EXPECT_LE(h.crossings, 662);
    // Meters from the frames heard: half of full scale while playing, zero at the end.
    ASSERT_FALSE(meters.empty());
    const auto loudest = *std::max_element(meters.begin(), meters.end());
    EXPECT_NEAR(loudest.first, 50, 2);
    EXPECT_NEAR(loudest.second, 50, 2);
    EXPECT_EQ(meters.back(), std::make_pair(0, 0));
}

TEST_F(EngineSound, PauseHoldsThePlayAndResumeGoesOnLoopPlaysUntilStopped)
{
    const QString file = testsupport::makeTempDir() + QStringLiteral("/short.wav");
    ASSERT_TRUE(testsupport::makeSound(file, {QStringLiteral("synth"), QStringLiteral("0.3"), QStringLiteral("sine"),
                                              QStringLiteral("1000")}));
    engine->OpenFile(file);
    engine->Play(3);
    ASSERT_TRUE(waitUntil([&] { return sound->playFrame() && *sound->playFrame() > 0; }));
    engine->Pause();
    EXPECT_EQ(sound->state(), SoundTransport::State::PlayPaused);
    EXPECT_TRUE(sound->Busy());
    engine->Resume();
    EXPECT_EQ(sound->state(), SoundTransport::State::Playing);
    // Three times round a 0.3 s loop: still playing, position inside the document.
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(waitUntil([&] { return t.elapsed() > 1000; }));
    EXPECT_TRUE(sound->Busy());
    ASSERT_TRUE(sound->playFrame());
    EXPECT_LT(*sound->playFrame(), 13230);
    engine->Stop();
    EXPECT_FALSE(sound->Busy());
    EXPECT_THROW(engine->Play(4), gui::Exception);
}

TEST_F(EngineSound, TwoSecondsOfRecordingGiveTwoSecondsOfTheInputsTone)
{
    // A sink's monitor fed at low latency: the server's sine source hands out 2 s blocks, which
    // would hide how long the capture ran.
    load(QStringLiteral("module-null-sink"), QStringLiteral("sink_name=rec_sink sink_properties=device.description=RecSink"));
    const QString tone = testsupport::makeTempDir() + QStringLiteral("/tone.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("20"), QStringLiteral("sine"),
                                              QStringLiteral("1000"), QStringLiteral("vol"), QStringLiteral("0.5")}));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=rec_sink"), QStringLiteral("--latency-msec=20"), tone});
    ASSERT_TRUE(player.waitForStarted());
    engine->NewFile(44100, 2);
    selectDevice(engine->InputDevice(), QStringLiteral("Monitor of RecSink"));
    {
        // The freshly woken sink may first render one long block: start once the tone flows.
        Capture probe;
        const audio::HRECORD rec = audio::backend().recordStartFrom({"rec_sink.monitor"}, 44100, 2, probe.proc(), nullptr);
        ASSERT_NE(rec, 0u) << audio::lastErrorText().toStdString();
        ASSERT_TRUE(waitUntil([&] {
            std::lock_guard guard(probe.lock);
            return heardIn(probe.samples).first >= 0;
        }));
        audio::backend().stop(rec);
    }
    engine->Record(1);
    EXPECT_NE(engine->CloseGuard(), 0);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(waitUntil([&] { return t.elapsed() >= 2000; }, 5000));
    engine->Stop();
    EXPECT_FALSE(sound->Busy());
    const DocumentPtr doc = engine->document();
    EXPECT_NEAR(double(doc->frames()) / 44100, 2.0, 0.3);
    std::vector<float> left(std::size_t(doc->frames()));
    doc->read(0, 0, doc->frames(), left.data());
    // The tone's pitch over the frames that carry it (a loaded machine may starve the player).
    std::vector<float> right(left.size());
    doc->read(1, 0, doc->frames(), right.data());
    std::vector<std::int16_t> stereo;
    for (std::size_t i = 0; i < left.size(); ++i) {
        stereo.push_back(std::int16_t(std::lround(left[i] * 32767)));
        stereo.push_back(std::int16_t(std::lround(right[i] * 32767)));
    }
    const Heard h = heardIn(stereo);
    ASSERT_GT(h.frames(), 44100);
    EXPECT_NEAR(double(h.crossings) / (double(h.frames()) / 44100), 1000.0, 5.0);
    EXPECT_FALSE(meters.empty());
    player.kill();
    player.waitForFinished();
}

TEST_F(EngineSound, TheCheckProgramPlaysAnMp3PrintingTheMeterAndSavesItWhole)
{
    const QString dir = testsupport::makeTempDir();
    const QString wav = dir + QStringLiteral("/in.wav");
    ASSERT_TRUE(testsupport::makeSound(wav, {QStringLiteral("synth"), QStringLiteral("1.2"), QStringLiteral("sine"),
                                             QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")}));
    const QString mp3 = audioeditortest::makeMp3(dir, wav);
    const QString out = dir + QStringLiteral("/out.wav");
    const auto r = testsupport::runProcess(QStringLiteral(TARNIX_ENGINECHECK), {QStringLiteral("--play"), mp3, out});
    ASSERT_TRUE(r.ok()) << r.err.constData();
    // The tone at half of full scale reaches the meter while it plays; the meter ends at zero.
    std::vector<std::pair<int, int>> meter;
    for (const QByteArray& line : r.out.split('\n'))
        if (line.startsWith("meter ")) {
            const QList<QByteArray> v = line.split(' ');
            meter.emplace_back(v.value(1).toInt(), v.value(2).toInt());
        }
    ASSERT_FALSE(meter.empty()) << r.out.constData();
    EXPECT_NEAR(std::max_element(meter.begin(), meter.end())->first, 50, 3);
    EXPECT_EQ(meter.back(), std::make_pair(0, 0));
    // What ffmpeg decodes of the mp3 (its encoder delay and padding dropped) is what was saved.
    const auto decoded = testsupport::runProcess(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                                           QStringLiteral("-i"), mp3, QStringLiteral("-f"),
                                                                           QStringLiteral("s16le"), QStringLiteral("-")});
    ASSERT_TRUE(decoded.ok());
    const QJsonObject stream =
        testsupport::ffprobe(out).value(QStringLiteral("streams")).toArray().at(0).toObject();
    EXPECT_NEAR(stream.value(QStringLiteral("duration_ts")).toVariant().toDouble(), double(decoded.out.size() / 4), 1.0);
}

} // namespace
