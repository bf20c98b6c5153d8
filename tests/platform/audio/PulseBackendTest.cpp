#include "platform/audio/Analyzer.h"
#include "platform/audio/Bass.h"
#include "platform/audio/PulseBackend.h"
#include "tests/platform/audio/AudioFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <chrono>
#include <mutex>
#include <thread>

using namespace audio;
using namespace audiotest;
using namespace std::chrono_literals;
using testsupport::sharedPulse;

namespace {

// Polls a condition for up to the given real time, serving the event loop meanwhile.
template <typename F>
bool eventually(F&& condition, std::chrono::milliseconds limit = 5000ms)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class PulseAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sharedPulse().running()) << "apt-get install pulseaudio pulseaudio-utils";
        setBackend(std::make_unique<PulseBackend>());
    }
    void TearDown() override
    {
        setBackend(nullptr);
        for (int module : FModules)
            sharedPulse().unloadModule(module);
    }

    // A null sink or source with a description of its own; its inputs show under these names.
    void addSink(const QString& name, const QString& description)
    {
        FModules.push_back(sharedPulse().loadModule(
            QStringLiteral("module-null-sink"),
            QStringLiteral("sink_name=%1 sink_properties=device.description=%2").arg(name, description)));
    }
    void addSource(const QString& name, const QString& description)
    {
        FModules.push_back(sharedPulse().loadModule(
            QStringLiteral("module-null-source"),
            QStringLiteral("source_name=%1 description=%2").arg(name, description)));
    }
    // The index of the input of that name on device 0, once the layer has seen it.
    int inputNamed(const QString& name)
    {
        int found = -1;
        eventually([&] {
            EXPECT_TRUE(BASS_RecordInit(0));
            for (int i = 0; auto n = BASS_RecordGetInputName(i); ++i)
                if (*n == name)
                    found = i;
            return found >= 0;
        });
        return found;
    }

    std::vector<int> FModules;
};

// Collects what a capture hands on until a frame count is reached.
struct Collector {
    std::mutex lock;
    std::vector<std::int16_t> samples;
    std::int64_t wanted = 0;
    std::atomic<bool> full{false};
    std::atomic<int> calls{0};
    std::function<void(HRECORD, const std::int16_t*, std::size_t)> inspect;

    RECORDPROC proc()
    {
        return [this](HRECORD h, const void* buffer, DWORD length, void*) -> BOOL {
            const auto* s = static_cast<const std::int16_t*>(buffer);
            if (inspect)
                inspect(h, s, length / 4);
            std::lock_guard guard(lock);
            samples.insert(samples.end(), s, s + length / 2);
            ++calls;
            if (std::int64_t(samples.size() / 2) >= wanted)
                full = true;
            return kTrue;
        };
    }
};

TEST_F(PulseAudio, ToneFromASinkMonitorHasItsLevelAndItsFftBin)
{
    addSink(QStringLiteral("tone_sink"), QStringLiteral("ToneSink"));
    const int monitor = inputNamed(QStringLiteral("Monitor of ToneSink"));
    ASSERT_GE(monitor, 0);
    EXPECT_EQ(BASS_RecordGetInput(monitor) >> 24, DWORD(itWave));
    ASSERT_TRUE(BASS_RecordSetInput(monitor, kInputOn));

    // Bin 20 of a 512-point transform at 44100 Hz, at half of full scale.
    const QString tone = testsupport::makeTempDir() + QStringLiteral("/tone.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("3"), QStringLiteral("sine"),
                                              QString::number(44100.0 * 20 / 512, 'f', 4), QStringLiteral("vol"),
                                              QStringLiteral("0.5")}));
    Collector c;
    c.wanted = 44100 * 5;
    std::atomic<DWORD> loudLevel{0};
    c.inspect = [&](HRECORD h, const std::int16_t* s, std::size_t frames) {
        // Inside the procedure the level is the buffer's own; take a buffer that is all tone.
        if (frames < 1024 || peakLevel(s, 64, 2) < 15000 || peakLevel(s + 2 * (frames - 64), 64, 2) < 15000)
            return;
        loudLevel = BASS_ChannelGetLevel(h);
    };
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, c.proc(), nullptr);
    ASSERT_NE(ch, 0u) << lastErrorText().toStdString();
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=tone_sink"), tone});
    ASSERT_TRUE(player.waitForStarted());
    // The display's view, read as the window reads it while the tone plays.
    int loudBin = -1;
    float loudMagnitude = 0;
    EXPECT_TRUE(eventually(
        [&] {
            float bins[kFftBins];
            if (BASS_ChannelGetData(ch, bins, kDataFft512) == kError)
                return false;
            loudBin = int(std::max_element(bins, bins + kFftBins) - bins);
            loudMagnitude = bins[loudBin];
            return loudBin == 20 && std::abs(loudMagnitude - 0.25f) < 0.02f;
        },
        10000ms));
    player.waitForFinished(10000);
    EXPECT_TRUE(BASS_ChannelStop(ch));
    const DWORD level = loudLevel;
    EXPECT_NEAR(double(level & 0xFFFF), 16384, 300);
    EXPECT_NEAR(double(level >> 16), 16384, 300);
    EXPECT_EQ(loudBin, 20);
    EXPECT_NEAR(loudMagnitude, 0.25, 0.02);
}

TEST_F(PulseAudio, NullSourceGivesZerosCountedInFrames)
{
    addSource(QStringLiteral("quiet_src"), QStringLiteral("QuietSource"));
    const int input = inputNamed(QStringLiteral("QuietSource"));
    ASSERT_GE(input, 0);
    ASSERT_TRUE(BASS_RecordSetInput(input, kInputOn));
    Collector c;
    c.wanted = 44100;
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, c.proc(), nullptr);
    ASSERT_NE(ch, 0u) << lastErrorText().toStdString();
    EXPECT_TRUE(eventually([&] { return c.full.load(); }, 10000ms));
    EXPECT_TRUE(BASS_ChannelStop(ch));
    std::lock_guard guard(c.lock);
    EXPECT_GE(c.samples.size(), 88200u);
    EXPECT_TRUE(std::all_of(c.samples.begin(), c.samples.end(), [](std::int16_t v) { return v == 0; }));
}

TEST_F(PulseAudio, StopReturnsOnlyAfterTheLastCallbackAndNoneFollows)
{
    addSource(QStringLiteral("busy_src"), QStringLiteral("BusySource"));
    const int input = inputNamed(QStringLiteral("BusySource"));
    ASSERT_TRUE(BASS_RecordSetInput(input, kInputOn));
    std::atomic<bool> inside{false};
    std::atomic<int> calls{0};
    const HRECORD ch = BASS_RecordStart(
        44100, 2, 0,
        [&](HRECORD, const void*, DWORD, void*) -> BOOL {
            inside = true;
            std::this_thread::sleep_for(30ms);
            ++calls;
            inside = false;
            return kTrue;
        },
        nullptr);
    ASSERT_NE(ch, 0u);
    ASSERT_TRUE(eventually([&] { return inside.load(); }));
    EXPECT_TRUE(BASS_ChannelStop(ch));
    EXPECT_FALSE(inside);
    const int after = calls;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls, after);
}

// A source that hands audio over after the fact, as a sound card does, holds up to a long
// buffer's length when the capture stops: the stop still delivers it.
TEST_F(PulseAudio, AStopDeliversWhatALongBufferStillHeld)
{
    addSource(QStringLiteral("slow_src"), QStringLiteral("SlowSource"));
    const int input = inputNamed(QStringLiteral("SlowSource"));
    ASSERT_TRUE(BASS_RecordSetInput(input, kInputOn));
    Collector c;
    QElapsedTimer since;
    since.start();
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, c.proc(), nullptr);
    ASSERT_NE(ch, 0u) << lastErrorText().toStdString();
    ASSERT_TRUE(backend().setCaptureBuffer(ch, 1000, false));
    // Once a long buffer has come, stop half way into the next one.
    ASSERT_TRUE(eventually([&] { return c.calls.load() > 0 && since.elapsed() > 1500; }, 10000ms));
    const int calls = c.calls;
    ASSERT_TRUE(eventually([&] { return c.calls.load() > calls; }, 10000ms));
    QElapsedTimer half;
    half.start();
    eventually([&] { return half.elapsed() >= 500; }, 1000ms);
    const double elapsed = since.elapsed() / 1000.0;
    EXPECT_TRUE(BASS_ChannelStop(ch));
    std::lock_guard guard(c.lock);
    const double captured = double(c.samples.size() / 2) / 44100.0;
    EXPECT_GT(captured, elapsed - 0.1) << "the rest of the buffer was lost";
    EXPECT_LT(captured, elapsed + 0.1);
}

TEST_F(PulseAudio, PauseCorksTheCaptureAndPlayUncorksIt)
{
    addSource(QStringLiteral("cork_src"), QStringLiteral("CorkSource"));
    const int input = inputNamed(QStringLiteral("CorkSource"));
    ASSERT_TRUE(BASS_RecordSetInput(input, kInputOn));
    Collector c;
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, c.proc(), nullptr);
    ASSERT_NE(ch, 0u);
    ASSERT_TRUE(eventually([&] { return c.calls > 2; }));
    ASSERT_TRUE(BASS_ChannelPause(ch));
    std::this_thread::sleep_for(300ms);  // what was on its way drains
    const int paused = c.calls;
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(c.calls, paused);
    ASSERT_TRUE(BASS_ChannelPlay(ch, kFalse));
    EXPECT_TRUE(eventually([&] { return c.calls > paused + 2; }));
    EXPECT_TRUE(BASS_ChannelStop(ch));
    EXPECT_FALSE(BASS_ChannelPause(ch)) << "stopped channels are gone";
}

TEST_F(PulseAudio, InputsOfSeveralSinksAndSourcesSwitchAndSetVolumeOnTheServer)
{
    addSink(QStringLiteral("sink_a"), QStringLiteral("SinkA"));
    addSink(QStringLiteral("sink_b"), QStringLiteral("SinkB"));
    addSource(QStringLiteral("src_a"), QStringLiteral("SourceA"));
    addSource(QStringLiteral("src_b"), QStringLiteral("SourceB"));
    ASSERT_GE(inputNamed(QStringLiteral("Monitor of SinkB")), 0);
    ASSERT_GE(inputNamed(QStringLiteral("SourceB")), 0);
    EXPECT_EQ(BASS_RecordGetDeviceDescription(0), QStringLiteral("Virtual inputs"));
    EXPECT_FALSE(BASS_RecordGetDeviceDescription(1));
    BassInfo info;
    ASSERT_TRUE(BASS_GetInfo(&info));
    EXPECT_EQ(info.flags, kInfoContinuousRate);
    EXPECT_EQ(info.minrate, 1u);
    EXPECT_EQ(info.maxrate, 384000u);
    EXPECT_EQ(info.speakers, 2u);
    EXPECT_EQ(info.hwsize + info.hwfree + info.freesam + info.free3d + info.dsver, 0u);
    EXPECT_FALSE(info.eax);

    // Sources first, then the monitors; exactly one input is on.
    QStringList names;
    int on = 0;
    for (int i = 0; auto n = BASS_RecordGetInputName(i); ++i) {
        names << *n;
        if (!(BASS_RecordGetInput(i) & kInputOff))
            ++on;
    }
    EXPECT_EQ(on, 1);
    const auto firstMonitor = std::find_if(names.begin(), names.end(), [](const QString& n) { return n.startsWith(QStringLiteral("Monitor of")); });
    EXPECT_TRUE(std::all_of(firstMonitor, names.end(), [](const QString& n) { return n.startsWith(QStringLiteral("Monitor of")); }))
        << names.join(QLatin1Char(',')).toStdString();

    const int sourceA = int(names.indexOf(QStringLiteral("SourceA")));
    const int monitorB = int(names.indexOf(QStringLiteral("Monitor of SinkB")));
    for (int target : {sourceA, monitorB}) {
        ASSERT_TRUE(BASS_RecordSetInput(target, kInputOn | kInputVolume | 50));
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ((BASS_RecordGetInput(i) & kInputOff) == 0, i == target) << names[i].toStdString();
        EXPECT_EQ(BASS_RecordGetInput(target) & kInputVolumeMask, 50u);
        EXPECT_EQ(BASS_RecordGetInput(kMasterInput) & kInputVolumeMask, 50u);
    }
    const auto volumeOnServer = [](const char* source) {
        return sharedPulse().pactl({QStringLiteral("get-source-volume"), QLatin1String(source)});
    };
    EXPECT_TRUE(eventually([&] { return volumeOnServer("src_a").contains(QStringLiteral("50%")); }))
        << volumeOnServer("src_a").toStdString();
    EXPECT_TRUE(eventually([&] { return volumeOnServer("sink_b.monitor").contains(QStringLiteral("50%")); }));
    EXPECT_TRUE(volumeOnServer("src_b").contains(QStringLiteral("100%")));

    // A change made elsewhere reaches the snapshot.
    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("src_a"), QStringLiteral("25%")});
    EXPECT_TRUE(eventually([&] { return (BASS_RecordGetInput(sourceA) & kInputVolumeMask) == 25; }));
}

TEST_F(PulseAudio, SwitchingTheInputChangesWhatIsCaptured)
{
    addSink(QStringLiteral("loud_sink"), QStringLiteral("LoudSink"));
    addSource(QStringLiteral("still_src"), QStringLiteral("StillSource"));
    const int still = inputNamed(QStringLiteral("StillSource"));
    const int monitor = inputNamed(QStringLiteral("Monitor of LoudSink"));
    ASSERT_GE(still, 0);
    ASSERT_GE(monitor, 0);
    const QString tone = testsupport::makeTempDir() + QStringLiteral("/t.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("sine"),
                                              QStringLiteral("1000")}));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=loud_sink"), tone});
    ASSERT_TRUE(player.waitForStarted());
    for (const auto& [input, expectLoud] : {std::pair{still, false}, std::pair{monitor, true}}) {
        ASSERT_TRUE(BASS_RecordSetInput(input, kInputOn));
        std::atomic<DWORD> maxLevel{0};
        Collector c;
        c.wanted = 22050;
        c.inspect = [&](HRECORD, const std::int16_t* s, std::size_t frames) {
            maxLevel = std::max<DWORD>(maxLevel, peakLevel(s, frames, 2) & 0xFFFF);
        };
        const HRECORD ch = BASS_RecordStart(44100, 2, 0, c.proc(), nullptr);
        ASSERT_NE(ch, 0u);
        EXPECT_TRUE(eventually([&] { return c.full.load(); }, 10000ms));
        BASS_ChannelStop(ch);
        EXPECT_EQ(maxLevel > 1000, expectLoud) << maxLevel;
    }
    player.kill();
    player.waitForFinished();
}

TEST_F(PulseAudio, SwitchingTheInputDuringACaptureMovesTheRunningRecording)
{
    addSink(QStringLiteral("run_sink"), QStringLiteral("RunSink"));
    addSource(QStringLiteral("quiet_src"), QStringLiteral("QuietSource"));
    const int quiet = inputNamed(QStringLiteral("QuietSource"));
    const int monitor = inputNamed(QStringLiteral("Monitor of RunSink"));
    ASSERT_GE(quiet, 0);
    ASSERT_GE(monitor, 0);
    const QString tone = testsupport::makeTempDir() + QStringLiteral("/t.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("8"), QStringLiteral("sine"),
                                              QStringLiteral("1000")}));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=run_sink"), tone});
    ASSERT_TRUE(player.waitForStarted());
    ASSERT_TRUE(BASS_RecordSetInput(quiet, kInputOn));
    std::atomic<bool> switched{false};
    std::atomic<DWORD> loudBefore{0}, loudAfter{0};
    Collector c;
    c.wanted = 44100 * 3;
    c.inspect = [&](HRECORD, const std::int16_t* s, std::size_t frames) {
        const DWORD level = peakLevel(s, frames, 2) & 0xFFFF;
        (switched ? loudAfter : loudBefore) = std::max<DWORD>(switched ? loudAfter : loudBefore, level);
    };
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, c.proc(), nullptr);
    ASSERT_NE(ch, 0u);
    EXPECT_TRUE(eventually([&] {
        std::lock_guard guard(c.lock);
        return c.samples.size() / 2 > 22050;
    }, 10000ms));
    switched = true;
    ASSERT_TRUE(BASS_RecordSetInput(monitor, kInputOn));
    EXPECT_TRUE(eventually([&] { return loudAfter.load() > 1000; }, 10000ms)) << "the capture did not follow the input";
    BASS_ChannelStop(ch);
    EXPECT_LT(loudBefore.load(), 100u);
    player.kill();
    player.waitForFinished();
}

TEST_F(PulseAudio, LostServerEndsTheCaptureAndIsReportedOnTheGuiThread)
{
    // A daemon of this test's own, so the shared one stays up.
    testsupport::PulseDaemon own;
    ASSERT_TRUE(own.start());
    setBackend(std::make_unique<PulseBackend>());
    ASSERT_TRUE(BASS_RecordInit(0));
    HRECORD reported = 0;
    QObject::connect(&events(), &AudioEvents::captureLost, &events(), [&](HRECORD h, const QString&) { reported = h; });
    std::atomic<int> calls{0};
    const HRECORD ch = BASS_RecordStart(
        44100, 2, 0, [&](HRECORD, const void*, DWORD, void*) -> BOOL { return ++calls, kTrue; }, nullptr);
    ASSERT_NE(ch, 0u) << lastErrorText().toStdString();
    own.stop();
    EXPECT_TRUE(eventually([&] { return reported == ch; }));
    EXPECT_TRUE(BASS_ChannelStop(ch));
    QObject::disconnect(&events(), &AudioEvents::captureLost, &events(), nullptr);
    EXPECT_FALSE(BASS_RecordInit(0)) << "no server is there";

    // A server that comes back is found by the next open at once, not after the back-off of
    // the reconnects meanwhile, and what the open sees is that server's inputs, not the old ones.
    testsupport::PulseDaemon next;
    ASSERT_TRUE(next.start());
    next.loadModule(QStringLiteral("module-null-source"), QStringLiteral("source_name=back_src description=BackSource"));
    ASSERT_TRUE(BASS_RecordInit(0)) << lastErrorText().toStdString();
    QStringList inputs;
    for (int i = 0; auto n = BASS_RecordGetInputName(i); ++i)
        inputs << *n;
    EXPECT_TRUE(inputs.contains(QStringLiteral("BackSource"))) << inputs.join(u',').toStdString();
    calls = 0;
    const HRECORD again = BASS_RecordStart(
        44100, 2, 0, [&](HRECORD, const void*, DWORD, void*) -> BOOL { return ++calls, kTrue; }, nullptr);
    ASSERT_NE(again, 0u) << lastErrorText().toStdString();
    BASS_ChannelStop(again);
    setBackend(nullptr);
    next.stop();
    qputenv("PULSE_SERVER", sharedPulse().server().toLocal8Bit());
}

// A record procedure that stalls (a disk that hangs for seconds) loses no audio: what the input
// gave meanwhile waits at the server and comes after the stall, and no loss is reported.
TEST_F(PulseAudio, ACaptureWhoseProcedureStallsLosesNoAudio)
{
    addSource(QStringLiteral("flood_src"), QStringLiteral("FloodSource"));
    ASSERT_TRUE(BASS_RecordSetInput(inputNamed(QStringLiteral("FloodSource")), kInputOn));
    std::vector<qint64> reports;
    QObject::connect(&events(), &AudioEvents::captureOverflow, &events(),
                     [&](HRECORD, qint64 dropped) { reports.push_back(dropped); });
    std::atomic<int> calls{0};
    std::atomic<qint64> bytes{0};
    const auto started = std::chrono::steady_clock::now();
    const HRECORD ch = BASS_RecordStart(
        44100, 2, 0,
        [&](HRECORD, const void*, DWORD length, void*) -> BOOL {
            if (calls++ == 0)
                std::this_thread::sleep_for(7s);  // longer than the capture's own ring holds
            bytes += length;
            return kTrue;
        },
        nullptr);
    ASSERT_NE(ch, 0u);
    constexpr qint64 kSecond = 44100 * 4;
    EXPECT_TRUE(eventually([&] { return bytes >= 8 * kSecond; }, 20000ms));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    BASS_ChannelStop(ch);
    QCoreApplication::processEvents();
    QObject::disconnect(&events(), &AudioEvents::captureOverflow, &events(), nullptr);
    EXPECT_TRUE(reports.empty()) << reports.front();
    // All the time the capture ran is in the audio but its start, whatever the stall held up.
    EXPECT_GE(double(bytes) / double(kSecond), elapsed - 1.0);
}

// --- playback ----------------------------------------------------------------------------

class PulsePlayback : public PulseAudio, public ::testing::WithParamInterface<Format> {};

std::string formatCaseName(const ::testing::TestParamInfo<Format>& info)
{
    std::string name = formatName(info.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

TEST_P(PulsePlayback, PlaysToPositionEqualsLength)
{
    const QString file = makeNoiseFile(testsupport::makeTempDir(), GetParam(), 1.5);
    const auto reference = referenceDecode(file);
    ASSERT_TRUE(BASS_Init(1, 44100, 0));
    const HSTREAM s = BASS_StreamCreateFile(kFalse, file, 0, 0, 0);
    ASSERT_NE(s, 0u) << lastErrorText().toStdString();
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(s, BASS_ChannelGetLength(s)), 1.5, 0.06);
    ASSERT_TRUE(BASS_ChannelPlay(s, kFalse));
    QWORD last = 0;
    bool monotonic = true;
    bool spectrum = false;
    DWORD level = 0;
    EXPECT_TRUE(eventually(
        [&] {
            const QWORD pos = BASS_ChannelGetPosition(s);
            monotonic = monotonic && pos >= last;
            last = pos;
            float bins[kFftBins];
            spectrum = spectrum || BASS_ChannelGetData(s, bins, kDataFft512) != kError;
            level = std::max(level, BASS_ChannelGetLevel(s) & 0xFFFF);
            return pos == BASS_ChannelGetLength(s);
        },
        8000ms));
    EXPECT_TRUE(monotonic);
    EXPECT_TRUE(spectrum) << "the playing stream has a spectrum";
    EXPECT_GT(level, 1000u);
    EXPECT_EQ(BASS_ChannelGetLength(s), QWORD(reference.size() * 2)) << "exact once played";
    EXPECT_TRUE(BASS_StreamFree(s));
    BASS_Free();
}

TEST_P(PulsePlayback, SeekToHalfWayIsHeardWithin20Ms)
{
    const QString file = makeNoiseFile(testsupport::makeTempDir(), GetParam(), 4.0);
    const auto reference = referenceDecode(file);
    ASSERT_TRUE(BASS_Init(1, 44100, 0));
    // The default sink of the test daemon is "testsink"; record what reaches it.
    const int monitor = inputNamed(QStringLiteral("Monitor of Null Output"));
    ASSERT_GE(monitor, 0);
    ASSERT_TRUE(BASS_RecordSetInput(monitor, kInputOn));
    // A monitor starts late on a sink that was idle: keep the sink busy with silence first.
    QProcess silence;
    silence.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=testsink"),
                                           QStringLiteral("--raw"), QStringLiteral("/dev/zero")});
    ASSERT_TRUE(silence.waitForStarted());
    Collector c;
    c.wanted = 44100 * 30;
    const HRECORD rec = BASS_RecordStart(44100, 2, 0, c.proc(), nullptr);
    ASSERT_NE(rec, 0u);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard guard(c.lock);
        return c.samples.size() > 44100;
    }));

    const HSTREAM s = BASS_StreamCreateFile(kFalse, file, 0, 0, 0);
    ASSERT_NE(s, 0u);
    const QWORD half = BASS_ChannelSeconds2Bytes(s, BASS_ChannelBytes2Seconds(s, BASS_ChannelGetLength(s)) / 2);
    ASSERT_TRUE(BASS_ChannelSetPosition(s, half));
    ASSERT_TRUE(BASS_ChannelPlay(s, kFalse));
    // 0.3 s of what was heard, from its first sound on.
    std::int64_t first = -1;
    EXPECT_TRUE(eventually(
        [&] {
            std::lock_guard guard(c.lock);
            for (std::size_t i = first < 0 ? 0 : std::size_t(first) * 2; first < 0 && i < c.samples.size(); ++i)
                if (std::abs(c.samples[i]) > 100)
                    first = std::int64_t(i / 2);
            return first >= 0 && std::int64_t(c.samples.size() / 2) > first + 13230;
        },
        8000ms));
    BASS_ChannelStop(rec);
    BASS_StreamFree(s);
    BASS_Free();
    silence.kill();
    silence.waitForFinished();
    ASSERT_GE(first, 0);
    std::vector<std::int16_t> heard(c.samples.begin() + first * 2, c.samples.begin() + (first + 8192) * 2);
    const std::int64_t target = half / 4;
    double correlation = 0;
    const std::int64_t found = bestOffset(reference, heard.data(), 8192, target - 22050, target + 22050, &correlation);
    ASSERT_GE(found, 0) << "correlation " << correlation;
    EXPECT_LE(std::abs(found - target), 882) << "heard " << found << " for " << target;
}

INSTANTIATE_TEST_SUITE_P(Formats, PulsePlayback, ::testing::ValuesIn(allFormats()), formatCaseName);

class PulseOddFiles : public PulseAudio, public ::testing::WithParamInterface<OddFile> {
protected:
    // Plays a stream until its position reaches its length, as the recorder's position clock waits for.
    bool playsToItsEnd(HSTREAM s, std::chrono::milliseconds limit)
    {
        if (!BASS_ChannelPlay(s, kFalse))
            return true;  // refused cleanly
        return eventually([&] { return BASS_ChannelGetPosition(s) >= BASS_ChannelGetLength(s); }, limit);
    }
};

std::string oddCaseName(const ::testing::TestParamInfo<OddFile>& info)
{
    return info.param.name;
}

TEST_P(PulseOddFiles, ValidFilesPlayToTheirEndAndDamagedCopiesEndOrFail)
{
    const QString file = makeOddFile(testsupport::makeTempDir(), GetParam(), 0.6);
    ASSERT_TRUE(BASS_Init(1, 44100, 0));
    // A null sink renders in blocks of the latency its clients ask for, 2 s when idle, and a
    // new stream waits for the current block: keep it busy at a short latency.
    QProcess silence;
    silence.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=testsink"),
                                           QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"),
                                           QStringLiteral("/dev/zero")});
    ASSERT_TRUE(silence.waitForStarted());
    const HSTREAM s = BASS_StreamCreateFile(kFalse, file, 0, 0, 0);
    ASSERT_NE(s, 0u) << lastErrorText().toStdString();
    EXPECT_TRUE(playsToItsEnd(s, 8000ms));
    const double seconds = testsupport::ffprobe(file)[QStringLiteral("format")].toObject()[QStringLiteral("duration")]
                               .toString()
                               .toDouble();
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(s, BASS_ChannelGetLength(s)), seconds, 0.1);
    EXPECT_TRUE(BASS_StreamFree(s));
    for (const QString& damaged : makeDamagedCopies(file)) {
        const HSTREAM d = BASS_StreamCreateFile(kFalse, damaged, 0, 0, 0);
        if (d == 0)
            continue;
        EXPECT_TRUE(playsToItsEnd(d, 8000ms)) << damaged.toStdString() << " stays short of its length "
                                              << BASS_ChannelGetPosition(d) << " / " << BASS_ChannelGetLength(d);
        EXPECT_TRUE(BASS_StreamFree(d));
    }
    BASS_Free();
    silence.kill();
    silence.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(Formats, PulseOddFiles, ::testing::ValuesIn(oddFiles()), oddCaseName);

// Pause answers false for a stream that is not playing, so a pause button can tell resume from pause.
TEST_F(PulseAudio, PauseOfAStreamThatIsNotPlayingFailsAndStopStillHoldsIt)
{
    const QString file = makeNoiseFile(testsupport::makeTempDir(), Format::Wav, 3.0);
    ASSERT_TRUE(BASS_Init(1, 44100, 0));
    const HSTREAM s = BASS_StreamCreateFile(kFalse, file, 0, 0, 0);
    ASSERT_NE(s, 0u) << lastErrorText().toStdString();
    EXPECT_FALSE(BASS_ChannelPause(s)) << "never started";
    ASSERT_TRUE(BASS_ChannelPlay(s, kFalse));
    ASSERT_TRUE(eventually([&] { return BASS_ChannelGetPosition(s) > 0; }));
    ASSERT_TRUE(BASS_ChannelPause(s));
    EXPECT_FALSE(BASS_ChannelPause(s)) << "already paused";
    std::this_thread::sleep_for(200ms);  // the server takes the cork a moment later
    const QWORD held = BASS_ChannelGetPosition(s);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(BASS_ChannelGetPosition(s), held);
    ASSERT_TRUE(BASS_ChannelPlay(s, kFalse));
    EXPECT_TRUE(eventually([&] { return BASS_ChannelGetPosition(s) > held; }));
    EXPECT_TRUE(BASS_ChannelStop(s));
    EXPECT_TRUE(BASS_ChannelStop(s)) << "stopping a held stream succeeds";
    EXPECT_FALSE(BASS_ChannelPause(s));
    EXPECT_TRUE(BASS_StreamFree(s));
    BASS_Free();
}

TEST_F(PulseAudio, OutputVolumeIsOurStreamsAndKeptForLaterStreams)
{
    const QString file = makeNoiseFile(testsupport::makeTempDir(), Format::Wav, 3.0);
    ASSERT_TRUE(BASS_Init(1, 44100, 0));
    EXPECT_TRUE(BASS_SetVolume(40));
    EXPECT_EQ(BASS_GetVolume(), 40u);
    const HSTREAM s = BASS_StreamCreateFile(kFalse, file, 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(s, kFalse));
    const auto sinkInputs = [] { return sharedPulse().pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}); };
    EXPECT_TRUE(eventually([&] { return sinkInputs().contains(QStringLiteral("40%")); })) << sinkInputs().toStdString();
    EXPECT_TRUE(BASS_SetVolume(70));
    EXPECT_TRUE(eventually([&] { return sinkInputs().contains(QStringLiteral("70%")); })) << sinkInputs().toStdString();
    EXPECT_TRUE(sharedPulse().pactl({QStringLiteral("get-sink-volume"), QStringLiteral("testsink")}).contains(QStringLiteral("100%")));

    // Stopping the output holds the stream; starting it lets it go on.
    ASSERT_TRUE(BASS_Stop());
    std::this_thread::sleep_for(200ms);
    const QWORD held = BASS_ChannelGetPosition(s);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(BASS_ChannelGetPosition(s), held);
    ASSERT_TRUE(BASS_Start());
    EXPECT_TRUE(eventually([&] { return BASS_ChannelGetPosition(s) > held; }));
    BASS_StreamFree(s);
    EXPECT_FALSE(BASS_SetVolume(101));
    BASS_Free();
}

// --- streams over any source, chosen devices, mixer ---------------------------------------

// A sine of a whole number of frames per period, counted in frames.
class SineSource final : public FrameSource {
public:
    SineSource(double frequency, std::int64_t frames, int channels = 2) : FFrequency(frequency), FFrames(frames), FChannels(channels) {}
    int rate() const override { return 44100; }
    int channels() const override { return FChannels; }
    std::int64_t length() const override { return FFrames; }
    std::int64_t read(std::int16_t* out, std::int64_t frames) override
    {
        const std::int64_t n = std::min(frames, FFrames - FPos);
        for (std::int64_t i = 0; i < n; ++i, ++FPos) {
            const auto v = std::int16_t(std::lround(16000 * std::sin(2 * M_PI * FFrequency * double(FPos) / 44100)));
            for (int c = 0; c < FChannels; ++c)
                out[i * FChannels + c] = v;
        }
        return n;
    }
    std::int64_t position() const override { return FPos; }
    bool seek(std::int64_t frame) override
    {
        FPos = std::clamp<std::int64_t>(frame, 0, FFrames);
        return true;
    }

private:
    double FFrequency;
    std::int64_t FFrames;
    int FChannels;
    std::int64_t FPos = 0;
};

// The frames from the first to the last sample above the threshold, left channel.
struct Heard {
    std::int64_t first = -1;
    std::int64_t last = -1;
    int crossings = 0;       // upward zero crossings between them
    std::int64_t gaps = 0;   // frames between them in silences longer than a few frames
};

Heard heardIn(const std::vector<std::int16_t>& stereo, int threshold = 2000)
{
    Heard h;
    const auto frames = std::int64_t(stereo.size() / 2);
    for (std::int64_t i = 0; i < frames; ++i)
        if (std::abs(stereo[std::size_t(i) * 2]) > threshold) {
            if (h.first < 0)
                h.first = i;
            h.last = i;
        }
    std::int64_t quiet = 0;
    for (std::int64_t i = std::max<std::int64_t>(h.first, 1); h.first >= 0 && i <= h.last; ++i) {
        if (stereo[std::size_t(i - 1) * 2] < 0 && stereo[std::size_t(i) * 2] >= 0)
            ++h.crossings;
        quiet = std::abs(stereo[std::size_t(i) * 2]) > 100 ? 0 : quiet + 1;
        if (quiet == 20)
            h.gaps += 19;
        else if (quiet > 20)
            ++h.gaps;
    }
    return h;
}

std::optional<ServerSnapshot> snapshotWhen(const std::function<bool(const ServerSnapshot&)>& ready)
{
    std::optional<ServerSnapshot> snap;
    eventually([&] {
        snap = backend().serverSnapshot();
        return snap && ready(*snap);
    });
    return snap;
}

class BusySink {
public:
    // A null sink renders in blocks of the latency its clients ask for: keep it busy at a short one.
    explicit BusySink(const QString& sink)
    {
        FProcess.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=") + sink,
                                                 QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"),
                                                 QStringLiteral("/dev/zero")});
        FProcess.waitForStarted();
    }
    ~BusySink()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }

private:
    QProcess FProcess;
};

TEST_F(PulseAudio, AStreamOverASourcePlaysOnTheChosenSinkWholeAndListedAsOurs)
{
    addSink(QStringLiteral("edit_sink"), QStringLiteral("EditSink"));
    const auto snap = snapshotWhen([](const ServerSnapshot& s) {
        return std::any_of(s.sinks.begin(), s.sinks.end(), [](const ServerSink& k) { return k.name == "edit_sink"; });
    });
    ASSERT_TRUE(snap);
    const auto sink = std::find_if(snap->sinks.begin(), snap->sinks.end(), [](const ServerSink& k) { return k.name == "edit_sink"; });
    EXPECT_EQ(sink->description, QStringLiteral("EditSink"));
    EXPECT_EQ(snap->defaultSink, QByteArray("testsink"));
    BusySink busy(QStringLiteral("edit_sink"));
    Collector c;
    c.wanted = 44100 * 30;
    const HRECORD rec = backend().recordStartFrom({sink->monitorSource}, 44100, 2, c.proc(), nullptr);
    ASSERT_NE(rec, 0u) << lastErrorText().toStdString();
    ASSERT_TRUE(eventually([&] { return c.calls > 2; }));

    // 441 Hz: 100 frames a period, one second.
    const HSTREAM s = backend().streamCreate(std::make_unique<SineSource>(441.0, 44100), {"edit_sink", 200});
    ASSERT_NE(s, 0u) << lastErrorText().toStdString();
    EXPECT_EQ(BASS_ChannelGetLength(s), QWORD(44100 * 4));
    ASSERT_TRUE(BASS_ChannelPlay(s, kFalse));
    const auto ours = snapshotWhen([&](const ServerSnapshot& x) {
        return std::any_of(x.sinkInputs.begin(), x.sinkInputs.end(),
                           [&](const ServerSinkInput& in) { return in.ownStream == s && in.sink == sink->index; });
    });
    EXPECT_TRUE(ours) << "our stream is listed on the chosen sink";
    EXPECT_TRUE(eventually([&] { return BASS_ChannelGetPosition(s) == BASS_ChannelGetLength(s); }, 8000ms));
    // Half a second of silence after the tone ends.
    EXPECT_TRUE(eventually(
        [&] {
            std::lock_guard guard(c.lock);
            const Heard h = heardIn(c.samples);
            return h.last >= 0 && std::int64_t(c.samples.size() / 2) > h.last + 22050;
        },
        8000ms));
    EXPECT_TRUE(BASS_ChannelStop(rec));
    EXPECT_TRUE(BASS_StreamFree(s));
    std::lock_guard guard(c.lock);
    const Heard h = heardIn(c.samples);
    // The sink mixes a new stream in by rewinding what it had rendered ahead (20 ms here), which
    // its monitor has already passed on: up to that much of the start may be missing there.
    // A loaded machine may starve the stream now and then; the server plays silence meanwhile.
    const std::int64_t heard = h.last - h.first + 1 - h.gaps;
    EXPECT_GE(heard, 44100 - 882);
    EXPECT_LE(heard, 44100 + 5);
    EXPECT_GE(h.crossings, 441 - 21);
    EXPECT_LE(h.crossings, 441);
}

// While the output is open a corked stream keeps the default sink at a short latency, so a Play
// is heard at once; a recording, of that sink's monitor above all, must not pay for it: while
// one runs the stream is gone and the recording is handed over at its own buffer's pace.
TEST_F(PulseAudio, ARecordingOfTheSinksMonitorComesAtItsOwnPaceWhileTheOutputIsOpen)
{
    ASSERT_TRUE(BASS_Init(1, 44100, 0));
    const auto held = [] {
        return sharedPulse().pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}).contains(QStringLiteral("mureld output standby"));
    };
    EXPECT_TRUE(eventually(held)) << "the output holds the sink's latency while nothing records";
    Collector c;
    c.wanted = 44100 * 60;
    const HRECORD rec = backend().recordStartFrom({"testsink.monitor", 500}, 44100, 2, c.proc(), nullptr);
    ASSERT_NE(rec, 0u) << lastErrorText().toStdString();
    EXPECT_TRUE(eventually([&] { return !held(); }));
    // The sink's latency, which its monitor's hand-overs follow, is the recording's.
    const auto configuredMs = [] {
        const QString sinks = sharedPulse().pactl({QStringLiteral("list"), QStringLiteral("sinks")});
        const QString mine = sinks.mid(sinks.indexOf(QStringLiteral("Name: testsink")));
        static const QRegularExpression configured(QStringLiteral("configured (\\d+) usec"));
        const auto m = configured.match(mine);
        return m.hasMatch() ? m.captured(1).toLongLong() / 1000 : -1;
    };
    ASSERT_TRUE(eventually([&] { return c.calls >= 2; }));
    std::int64_t latency = -1;
    EXPECT_TRUE(eventually([&] { return (latency = configuredMs()) >= 400; })) << "the sink runs at " << latency << " ms";
    EXPECT_TRUE(BASS_ChannelStop(rec));
    EXPECT_TRUE(eventually(held)) << "held again once the recording ended";
    BASS_Free();
}

TEST_F(PulseAudio, CaptureFromAChosenSourceGivesItsSignalForTheFramesAsked)
{
    FModules.push_back(sharedPulse().loadModule(QStringLiteral("module-sine-source"),
                                                QStringLiteral("source_name=sine_src frequency=1000 rate=44100")));
    ASSERT_TRUE(snapshotWhen([](const ServerSnapshot& s) {
        return std::any_of(s.sources.begin(), s.sources.end(), [](const ServerSource& x) { return x.name == "sine_src"; });
    }));
    Collector c;
    c.wanted = 2 * 44100;
    const HRECORD rec = backend().recordStartFrom({"sine_src"}, 44100, 2, c.proc(), nullptr);
    ASSERT_NE(rec, 0u) << lastErrorText().toStdString();
    EXPECT_TRUE(eventually([&] { return c.full.load(); }, 10000ms));
    EXPECT_TRUE(BASS_ChannelStop(rec));
    std::lock_guard guard(c.lock);
    const std::vector<std::int16_t> twoSeconds(c.samples.begin(), c.samples.begin() + 2 * 88200);
    const Heard h = heardIn(twoSeconds, 1000);
    EXPECT_LE(h.first, 100);
    EXPECT_GE(h.last, 88100);
    EXPECT_NEAR(h.crossings, 2000, 3);

    EXPECT_EQ(backend().recordStartFrom({"no_such_source"}, 44100, 2, c.proc(), nullptr), 0u);
    EXPECT_EQ(backend().recordStartFrom({"sine_src"}, 44100, 0, c.proc(), nullptr), 0u) << "no channels";

    // At another rate the server converts the source: a second of it holds a second of the tone.
    Collector other;
    other.wanted = 22050;
    const HRECORD at22k = backend().recordStartFrom({"sine_src"}, 22050, 2, other.proc(), nullptr);
    ASSERT_NE(at22k, 0u) << lastErrorText().toStdString();
    DWORD rate = 0, channels = 0;
    EXPECT_TRUE(backend().channelFormat(at22k, rate, channels));
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(channels, 2u);
    EXPECT_TRUE(eventually([&] { return other.full.load(); }, 10000ms));
    EXPECT_TRUE(BASS_ChannelStop(at22k));
    std::lock_guard otherGuard(other.lock);
    const std::vector<std::int16_t> oneSecond(other.samples.begin(), other.samples.begin() + 2 * 22050);
    EXPECT_NEAR(heardIn(oneSecond, 1000).crossings, 1000, 3);
}

TEST_F(PulseAudio, MixerChangesReachTheServerAndTheDefaultsStay)
{
    addSink(QStringLiteral("mix_sink"), QStringLiteral("MixSink"));
    addSource(QStringLiteral("mix_src"), QStringLiteral("MixSource"));
    ASSERT_TRUE(snapshotWhen([](const ServerSnapshot& s) {
        return std::any_of(s.sinks.begin(), s.sinks.end(), [](const ServerSink& k) { return k.name == "mix_sink"; }) &&
               std::any_of(s.sources.begin(), s.sources.end(), [](const ServerSource& k) { return k.name == "mix_src"; });
    }));
    const auto pactl = [](std::initializer_list<const char*> args) {
        QStringList list;
        for (const char* a : args)
            list << QString::fromLatin1(a);
        return sharedPulse().pactl(list);
    };
    MixerSetting half;
    half.volume = 0.5;
    ASSERT_TRUE(backend().setMixer(MixerTarget::Sink, "mix_sink", half));
    EXPECT_TRUE(eventually([&] { return pactl({"get-sink-volume", "mix_sink"}).contains(QStringLiteral("50%")); }));
    MixerSetting left;
    left.balance = -1.0;
    ASSERT_TRUE(backend().setMixer(MixerTarget::Sink, "mix_sink", left));
    const auto sinkOf = [](const ServerSnapshot& s) {
        return *std::find_if(s.sinks.begin(), s.sinks.end(), [](const ServerSink& k) { return k.name == "mix_sink"; });
    };
    EXPECT_NEAR(sinkOf(*backend().serverSnapshot()).level.balance, -1.0, 0.01) << "seen at once";
    EXPECT_NEAR(sinkOf(*backend().serverSnapshot()).level.volume, 0.5, 0.01) << "balance keeps the volume";
    EXPECT_TRUE(eventually([&] {
        const QString v = pactl({"get-sink-volume", "mix_sink"});
        return v.contains(QStringLiteral("50%")) && v.contains(QStringLiteral(" 0%"));
    })) << pactl({"get-sink-volume", "mix_sink"}).toStdString();
    MixerSetting mute;
    mute.muted = true;
    ASSERT_TRUE(backend().setMixer(MixerTarget::Sink, "mix_sink", mute));
    EXPECT_TRUE(eventually([&] { return pactl({"get-sink-mute", "mix_sink"}).contains(QStringLiteral("yes")); }));
    MixerSetting quiet;
    quiet.volume = 0.3;
    ASSERT_TRUE(backend().setMixer(MixerTarget::Source, "mix_src", quiet));
    EXPECT_TRUE(eventually([&] { return pactl({"get-source-volume", "mix_src"}).contains(QStringLiteral("30%")); }));
    EXPECT_FALSE(backend().setMixer(MixerTarget::Sink, "no_such_sink", half));

    // Our own stream's level, set before it plays and changed while it does.
    const HSTREAM s = backend().streamCreate(std::make_unique<SineSource>(441.0, 44100 * 20), {"mix_sink", 0});
    ASSERT_NE(s, 0u);
    MixerSetting quarter;
    quarter.volume = 0.25;
    ASSERT_TRUE(backend().setStreamLevel(s, quarter));
    ASSERT_TRUE(BASS_ChannelPlay(s, kFalse));
    const auto sinkInputs = [&] { return pactl({"list", "sink-inputs"}); };
    EXPECT_TRUE(eventually([&] { return sinkInputs().contains(QStringLiteral("25%")); })) << sinkInputs().toStdString();
    ASSERT_TRUE(backend().setStreamLevel(s, mute));
    EXPECT_TRUE(eventually([&] { return sinkInputs().contains(QStringLiteral("Mute: yes")); })) << sinkInputs().toStdString();
    EXPECT_TRUE(BASS_StreamFree(s));

    EXPECT_EQ(pactl({"get-default-sink"}).trimmed(), QStringLiteral("testsink"));
    EXPECT_EQ(backend().serverSnapshot()->defaultSink, QByteArray("testsink"));
}

} // namespace
